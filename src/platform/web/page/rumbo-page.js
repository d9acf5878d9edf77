// The page around the browser build of Rumbo: what the page knows and the game cannot (the URL,
// the page's storage, the gestures that unlock fullscreen and sound, the safe area, the other
// tabs of the same game), handed to the module before and while it runs. It loads the game itself
// (rumbo.js and rumbo.wasm) so that the player sees how far the download is and can try again
// when it fails.
'use strict';
(function () {
  const statusBox = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const progressBar = document.getElementById('progress');
  const progressFill = document.getElementById('progress-fill');
  const actionButton = document.getElementById('status-action');
  const canvas = document.getElementById('canvas');
  // What the player waits for, in bytes as the browser hands them over (decoded): the build writes
  // the sizes of rumbo.js and rumbo.wasm here.
  const GAME_FILES = { 'rumbo.js': @RUMBO_JS_BYTES@, 'rumbo.wasm': @RUMBO_WASM_BYTES@ };
  // Parameters that name a file: fetched from this site into the module's memory first, so the
  // game reads them as it reads files on the desktop. Fixed paths: a URL never picks one.
  const FILE_PARAMS = ['input', 'remote-config', 'sdk-config'];
  // The save's folder in the module's memory; IndexedDB keeps its lasting copy in the database
  // Emscripten's IDBFS names after it (which loads it back at start).
  const SAVE_DIR = '/rumbo';

  // ---- What the player reads while the game is not on screen

  function show(text, { error = false, progress = null, action = null } = {}) {
    statusBox.classList.remove('hidden');
    statusText.className = error ? 'error' : '';
    statusText.textContent = text;
    progressBar.hidden = progress === null;
    if (progress !== null) progressFill.style.width = `${Math.round(Math.min(1, progress) * 100)}%`;
    actionButton.hidden = !action;
    if (action) {
      actionButton.textContent = action.label;
      actionButton.onclick = action.run;
    }
  }

  function fail(message, action = null) {
    console.error(message);
    show(message, { error: true, action });
  }

  // URL parameters -> the command line's `--name=value`, under the same names.
  const args = [];
  const files = [];
  let badParams = null;
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (!/^[a-z][a-z0-9-]*$/.test(name)) {
      badParams = `rumbo: '${name}' is not a parameter of the game`;
      break;
    }
    if (FILE_PARAMS.includes(name)) {
      let url;
      try {
        url = new URL(value, location.href);
      } catch (e) {
        badParams = `rumbo: ${name}=${value} is not a URL`;
        break;
      }
      if (url.origin !== location.origin) {
        badParams = `rumbo: ${name} must be a file of this site, not ${url.origin}`;
        break;
      }
      const path = `/params/${name}`;
      files.push({ name, url: url.href, path });
      args.push(`--${name}=${path}`);
    } else {
      args.push(value === '' ? `--${name}` : `--${name}=${value}`);
    }
  }

  // ---- One game writes the save: the tab that holds the lock
  //
  // Each tab's game keeps the whole save in its own memory and copies it over the lasting one, so
  // two running tabs would each put back what the other had won. The first tab holds a lock; a
  // second one says the game is open elsewhere and, when asked to play there, asks the first to
  // copy its save out and step aside (or takes the lock from a tab too frozen to answer), then
  // loads the save the first one left.
  const LOCK = 'rumbo-save';
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('rumbo') : null;
  const TAKE_OVER = 'rumbo-take-over'; // sessionStorage: this tab was asked to play here on reload
  let writer = !(navigator.locks && navigator.locks.request); // no locks to share: a tab is alone
  let releaseLock = null;
  let stopped = false;

  // Resolves true once this tab holds the lock, false when `how` says not to wait for it.
  function requestLock(how) {
    return new Promise((resolve) => {
      navigator.locks.request(LOCK, how, (lock) => {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        writer = true;
        resolve(true);
        return new Promise((release) => { releaseLock = release; });
      }).catch((e) => {
        // Taken from us (steal) or never granted (a timeout's abort).
        if (writer && e && e.name === 'AbortError' && releaseLock) stepAside('taken');
        resolve(false);
      });
    });
  }
  const lockWithin = (ms) => {
    if (!window.AbortController) return requestLock({ ifAvailable: true });
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), ms);
    return requestLock({ signal: abort.signal }).finally(() => clearTimeout(timer));
  };

  async function takeOver() {
    show('Opening Rumbo here…', { progress: 0 });
    if (channel) channel.postMessage({ type: 'take-over' });
    if (await lockWithin(4000)) return;
    // The other tab did not answer (frozen in the background); its save was copied when it was
    // hidden.
    await requestLock({ steal: true });
  }

  // This tab no longer plays: its save copied out, nothing more of it written.
  async function stepAside(why) {
    if (stopped) return;
    stopped = true;
    if (window.Module && Module.pauseMainLoop) Module.pauseMainLoop();
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.suspend) ctx.suspend().catch(() => {});
    if (why === 'asked') {
      await persistIdle();
      if (dirty || persisting) persist();
      await persistIdle();
    }
    writer = false;
    if (releaseLock) releaseLock();
    releaseLock = null;
    show('Rumbo is playing in another tab.', {
      action: { label: 'Play here', run: () => { sessionStorage.setItem(TAKE_OVER, '1'); location.reload(); } },
    });
  }
  if (channel) {
    channel.onmessage = (e) => {
      if (e.data && e.data.type === 'take-over' && writer && releaseLock) stepAside('asked');
    };
  }

  // ---- The save's lasting copy in IndexedDB
  //
  // After every committed write the game asks for a copy; copies coalesce (while one is under way,
  // any number of writes make one more after it), so the last committed write always lands. A copy
  // reads every file of the save at once, between two frames, so it never holds half of a write
  // nor misses a file the game removed meanwhile. A copy that fails (the site's data cleared
  // while the game runs, the quota) is tried again every few seconds and the game tells the player
  // until one lands.
  const DB_STORE = 'FILE_DATA';
  const RETRY_MS = 3000;
  let db = null;
  let persisting = false;
  let dirty = false;
  let retryTimer = 0;
  let copyProblem = 0; // what the game was last told: 0 none, 1 storage full, 2 storage unavailable
  const written = new Map(); // path -> "mtime size" of the entry IndexedDB holds
  const idleWaiters = [];

  function openDb() {
    if (db) return Promise.resolve(db);
    return new Promise((resolve, reject) => {
      const req = indexedDB.open(SAVE_DIR, 21); // IDBFS's version of its database
      req.onupgradeneeded = () => {
        const store = req.result.objectStoreNames.contains(DB_STORE)
          ? req.transaction.objectStore(DB_STORE) : req.result.createObjectStore(DB_STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = () => {
        const opened = req.result;
        const forget = () => { if (db === opened) db = null; written.clear(); };
        opened.onclose = forget;
        opened.onversionchange = () => { opened.close(); forget(); };
        db = opened;
        resolve(opened);
      };
      req.onerror = () => reject(req.error || new Error('IndexedDB would not open'));
      req.onblocked = () => reject(new Error('IndexedDB is held by another page'));
    });
  }

  // Every file and folder of the save, with the contents of those not copied as they are now.
  function snapshot() {
    const FS = Module.FS;
    const entries = new Map();
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = `${dir}/${name}`;
        const st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          entries.set(path, { stamp: `dir ${st.mtime.getTime()}`, entry: { timestamp: st.mtime, mode: st.mode } });
          walk(path);
        } else if (FS.isFile(st.mode)) {
          const stamp = `${st.mtime.getTime()} ${st.size}`;
          const entry = written.get(path) === stamp ? null
            : { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) };
          entries.set(path, { stamp, entry });
        }
      }
    };
    walk(SAVE_DIR);
    return entries;
  }

  function copyOut() {
    return openDb().then((opened) => new Promise((resolve, reject) => {
      const entries = snapshot();
      const tx = opened.transaction([DB_STORE], 'readwrite');
      const store = tx.objectStore(DB_STORE);
      const keys = store.getAllKeys();
      keys.onsuccess = () => {
        for (const key of keys.result) if (!entries.has(key)) store.delete(key);
      };
      for (const [path, e] of entries) if (e.entry && written.get(path) !== e.stamp) store.put(e.entry, path);
      tx.oncomplete = () => {
        written.clear();
        for (const [path, e] of entries) written.set(path, e.stamp);
        resolve();
      };
      tx.onerror = (ev) => ev.preventDefault(); // the abort that follows says why
      tx.onabort = () => reject(tx.error || new Error('the copy was cut short'));
    }));
  }

  function tellGame(problem) {
    if (problem === copyProblem || !window.Module || !Module._rumbo_set_storage_problem) return;
    copyProblem = problem;
    Module._rumbo_set_storage_problem(problem);
  }

  function persist() {
    if (!writer || !window.Module || !Module.FS || !Module.calledRun) return;
    if (persisting) {
      dirty = true;
      return;
    }
    persisting = true;
    dirty = false;
    copyOut().then(() => {
      persisting = false;
      clearTimeout(retryTimer);
      retryTimer = 0;
      tellGame(0);
      Module.rumboPersisted = (Module.rumboPersisted || 0) + 1;
    }, (err) => {
      persisting = false;
      // Opened again, and everything written again, on the next try.
      if (db) db.close();
      db = null;
      written.clear();
      const full = err && (err.name === 'QuotaExceededError' || /quota/i.test(err.message || ''));
      if (copyProblem === 0) console.warn(`rumbo: the save could not be copied to the browser's storage: ${err && (err.name || err)} ${err && err.message}`);
      tellGame(full ? 1 : 2);
      Module.rumboCopyFailures = (Module.rumboCopyFailures || 0) + 1;
      if (!retryTimer) retryTimer = setTimeout(() => { retryTimer = 0; persist(); }, RETRY_MS);
    }).finally(() => {
      if (dirty && !retryTimer) {
        persist();
        return;
      }
      if (!persisting) idleWaiters.splice(0).forEach((resolve) => resolve());
    });
  }
  const persistIdle = () => (persisting ? new Promise((resolve) => idleWaiters.push(resolve)) : Promise.resolve());

  // ---- The safe area, gestures, the page never scrolling

  // Safe-area insets in CSS pixels, measured on an element laid out with env(safe-area-inset-*).
  function reportSafeArea() {
    if (!window.Module || !Module.calledRun || !Module._rumbo_set_safe_area) return;
    const r = document.getElementById('safe-area').getBoundingClientRect();
    Module._rumbo_set_safe_area(Math.max(0, r.left), Math.max(0, r.top),
      Math.max(0, window.innerWidth - r.right), Math.max(0, window.innerHeight - r.bottom));
  }

  // Browsers hold sound until a gesture, and grant fullscreen and an orientation lock only inside
  // one: the first touch asks for all three (each may be refused; the game plays on regardless).
  let askedFullscreen = false;
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running' && !stopped) ctx.resume().catch(() => {});
  }
  function onGesture(event) {
    resumeAudio();
    if (event.type === 'touchend' && !askedFullscreen && Module.calledRun) {
      askedFullscreen = true;
      const root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement) {
        root.requestFullscreen({ navigationUI: 'hide' })
          .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
          .catch(() => {});
      }
    }
  }
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown']) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  }

  // The page never scrolls or zooms under a thumb: a stick dragged by one finger must not turn
  // into a scroll that makes the next finger's touches uncancellable (and lost to the game).
  for (const type of ['touchstart', 'touchmove']) {
    document.addEventListener(type, (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });
  }
  // A busy page's touches may come uncancellable all the same (the browser scrolls without
  // waiting for it); SDL cancels every touch it reads, which the browser then reports as an error.
  // Its listeners see such a touch with a cancel that does nothing.
  const TOUCH = new Set(['touchstart', 'touchmove', 'touchend', 'touchcancel']);
  const wrappedListeners = new WeakMap();
  const add = EventTarget.prototype.addEventListener;
  const remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, listener, options) {
    if (!TOUCH.has(type) || typeof listener !== 'function') return add.call(this, type, listener, options);
    let wrapped = wrappedListeners.get(listener);
    if (!wrapped) {
      wrapped = function (e) {
        if (!e.cancelable) Object.defineProperty(e, 'preventDefault', { value: () => {}, configurable: true });
        return listener.call(this, e);
      };
      wrappedListeners.set(listener, wrapped);
    }
    return add.call(this, type, wrapped, options);
  };
  EventTarget.prototype.removeEventListener = function (type, listener, options) {
    return remove.call(this, type, (listener && wrappedListeners.get(listener)) || listener, options);
  };

  window.addEventListener('resize', reportSafeArea);
  window.addEventListener('orientationchange', reportSafeArea);
  // A hidden page may never come back (a closed tab, a killed browser): copy the save out now.
  document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);

  // ---- The trace

  const traceLines = [];
  function downloadTrace() {
    const blob = new Blob([traceLines.map((l) => l + '\n').join('')], { type: 'application/x-ndjson' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'rumbo-trace.jsonl';
    a.textContent = 'Download the trace';
    return a;
  }
  const traceMode = new URLSearchParams(location.search).get('trace');

  // ---- The module

  window.Module = {
    canvas,
    arguments: args,
    preRun: [],
    print: (text) => console.log(text),
    // The game's console lines carry their level: errors are errors, the rest are notes.
    printErr: (text) => (/^\[(error|critical)\]/.test(text) ? console.error(text) : console.warn(text)),
    onRuntimeInitialized() {
      if (stopped) {
        if (Module.pauseMainLoop) Module.pauseMainLoop();
        return;
      }
      statusBox.classList.add('hidden');
      reportSafeArea();
    },
    onAbort(what) { if (!loadFailed) fail(`rumbo stopped: ${what}`); },

    // Called by the game (platform/web/BrowserLoop).
    rumboPersist: persist,
    rumboTrace(text, toConsole) {
      for (const line of text.split('\n')) {
        if (!line) continue;
        traceLines.push(line);
        if (toConsole) console.log(line);
      }
    },
    rumboFirstFrame() {
      Module.rumboFirstFrameAt = performance.now();
      if (stopped && Module.pauseMainLoop) Module.pauseMainLoop();
      // Only now the offline copy: its worker asks for each file again, which the browser answers
      // from its own cache once the game has them all (validators: nothing is sent twice).
      registerWorker();
    },
    rumboFailed: fail,
    rumboEnded(status) {
      Module.rumboExitStatus = status;
      show(`The run is over${status ? ` (status ${status})` : ''}. Reload the page to play again.`, { error: status !== 0 });
      if (traceMode === 'download') {
        const a = downloadTrace();
        statusBox.appendChild(a);
        a.click();
      }
    },

    // For people and tests: the trace so far, a download of it, the copies to IndexedDB.
    rumboTraceLines: traceLines,
    rumboDownloadTrace() { downloadTrace().click(); },
    rumboPersistIdle: persistIdle,
    rumboUiLayout() { return JSON.parse(Module.UTF8ToString(Module._rumbo_ui_layout())); },
    rumboObjectPosition(name) {
      return JSON.parse(Module.UTF8ToString(Module.ccall('rumbo_object_position', 'number', ['string'], [name])));
    },
    rumboFrameTimes() { return JSON.parse(Module.UTF8ToString(Module._rumbo_frame_times())); },
    rumboScreenPoint(name) {
      return JSON.parse(Module.UTF8ToString(Module.ccall('rumbo_screen_point', 'number', ['string'], [name])));
    },
    rumboFrameCount() { return Module._rumbo_frame_count(); },
    rumboCameraYaw() { return Module._rumbo_camera_yaw(); },
  };

  Module.preRun.push(() => {
    const FS = Module.FS;
    FS.mkdir(SAVE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, SAVE_DIR);
    Module.addRunDependency('rumbo-storage');
    FS.syncfs(true, (err) => {
      if (err) console.warn('rumbo: no browser storage; progress lasts until the page closes:', err);
      Module.removeRunDependency('rumbo-storage');
    });
    FS.mkdir('/params');
    for (const f of files) {
      const dep = `rumbo-param-${f.name}`;
      Module.addRunDependency(dep);
      fetch(f.url, { cache: 'no-store' })
        .then((r) => {
          if (!r.ok) throw new Error(`${r.status} ${r.statusText}`);
          return r.arrayBuffer();
        })
        .then((buf) => {
          FS.writeFile(f.path, new Uint8Array(buf));
          Module.removeRunDependency(dep);
        })
        .catch((e) => {
          // Started anyway: the game reports the missing file in its own words and exits.
          console.error(`rumbo: cannot fetch ${f.name} from ${f.url}: ${e.message}`);
          Module.removeRunDependency(dep);
        });
    }
  });

  // ---- Loading the game's files, with their progress

  let loadFailed = false;
  const received = { 'rumbo.js': 0, 'rumbo.wasm': 0 };
  const total = GAME_FILES['rumbo.js'] + GAME_FILES['rumbo.wasm'];
  const mb = (n) => (n / 1e6).toFixed(1);
  function showProgress() {
    if (loadFailed) return;
    const got = Math.min(total, received['rumbo.js'] + received['rumbo.wasm']);
    if (got >= total) show('Starting Rumbo…', { progress: 1 });
    else show(`Loading Rumbo… ${mb(got)} of ${mb(total)} MB`, { progress: got / total });
    Module.rumboLoadedBytes = got;
  }
  function loadFailure(what, err) {
    if (loadFailed) return;
    loadFailed = true;
    const reason = err && err.message ? err.message : String(err);
    Module.rumboLoadFailed = `${what}: ${reason}`;
    fail(`Rumbo could not be loaded (${what}: ${reason}). Check the connection and try again.`,
      { label: 'Retry', run: () => location.reload() });
  }

  // Fetches a game file, counting its bytes as they arrive; the body comes back as a stream.
  async function fetchCounted(name) {
    const r = await fetch(name);
    if (!r.ok) throw new Error(`${r.status} ${r.statusText}`);
    if (!r.body || !r.body.tee) return r;
    const [counted, kept] = r.body.tee();
    (async () => {
      const reader = counted.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        received[name] += value.byteLength;
        showProgress();
      }
    })().catch((e) => loadFailure(name, e));
    return new Response(kept, { headers: { 'Content-Type': r.headers.get('Content-Type') || '' } });
  }

  function load() {
    showProgress();
    const wasm = fetchCounted('rumbo.wasm');
    wasm.catch((e) => loadFailure('rumbo.wasm', e));
    // The module asks for its code when its script runs: compiled while it downloads.
    Module.instantiateWasm = (imports, receive) => {
      wasm.then((r) => (WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(r, imports)
        : r.arrayBuffer().then((b) => WebAssembly.instantiate(b, imports))))
        .then((out) => receive(out.instance, out.module))
        .catch((e) => loadFailure('rumbo.wasm', e));
      return {};
    };
    fetchCounted('rumbo.js').then((r) => r.text()).then((code) => {
      if (loadFailed) return;
      const script = document.createElement('script');
      script.text = code;
      document.body.appendChild(script);
    }).catch((e) => loadFailure('rumbo.js', e));
  }

  // Offline play: the service worker keeps the game's files once they have been loaded.
  let workerAsked = false;
  function registerWorker() {
    if (workerAsked || !('serviceWorker' in navigator) || !location.protocol.startsWith('http')) return;
    workerAsked = true;
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('rumbo: no offline copy:', e.message));
  }

  async function start() {
    if (badParams) {
      // The module is not started at all: nothing of the save is touched by a run that cannot be.
      fail(badParams);
      return;
    }
    if (!writer) {
      const asked = sessionStorage.getItem(TAKE_OVER) === '1';
      sessionStorage.removeItem(TAKE_OVER);
      // A reload's previous page may take a moment to let go of the lock.
      let mine = await requestLock({ ifAvailable: true }) || await lockWithin(1500);
      if (!mine && asked) {
        await takeOver();
        mine = writer;
      }
      if (!mine) {
        show('Rumbo is open in another tab.', {
          action: { label: 'Play here', run: () => takeOver().then(() => { if (writer) begin(); }) },
        });
        return;
      }
    }
    begin();
  }
  function begin() {
    // Asked once: the browser may then keep the save when space runs short.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then((granted) => { Module.rumboStoragePersistent = granted; }, () => {});
    }
    load();
  }
  start();
})();

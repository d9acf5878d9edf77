// The page around the browser build of Rumbo: what the page knows and the game cannot (the URL,
// the page's storage, the gestures that unlock fullscreen and sound, the safe area), handed to
// the module before and while it runs. Loaded before rumbo.js, which picks up `Module`.
'use strict';
(function () {
  const statusBox = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const canvas = document.getElementById('canvas');
  // Parameters that name a file: fetched from this site into the module's memory first, so the
  // game reads them as it reads files on the desktop. Fixed paths: a URL never picks one.
  const FILE_PARAMS = ['input', 'remote-config', 'sdk-config'];

  function show(text, isError) {
    statusBox.classList.remove('hidden');
    statusText.className = isError ? 'error' : '';
    statusText.textContent = text;
  }

  function fail(message) {
    console.error(message);
    show(message, true);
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

  // The data directory's lasting copy: IndexedDB. Copies coalesce: while one is under way, any
  // number of writes make one more copy after it, so the last committed write always lands.
  let persisting = false;
  let persistAgain = false;
  const idleWaiters = [];
  function persist() {
    if (!window.Module || !Module.FS) return;
    if (persisting) {
      persistAgain = true;
      return;
    }
    persisting = true;
    Module.FS.syncfs(false, (err) => {
      persisting = false;
      if (err) console.warn('rumbo: the save could not be copied to the browser storage:', err);
      Module.rumboPersisted = (Module.rumboPersisted || 0) + 1;
      if (persistAgain) {
        persistAgain = false;
        persist();
        return;
      }
      idleWaiters.splice(0).forEach((resolve) => resolve());
    });
  }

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
    if (ctx && ctx.state !== 'running') ctx.resume().catch(() => {});
  }
  function onGesture(event) {
    resumeAudio();
    if (event.type === 'touchend' && !askedFullscreen) {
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

  window.addEventListener('resize', reportSafeArea);
  window.addEventListener('orientationchange', reportSafeArea);
  // A hidden page may never come back (a closed tab, a killed browser): copy the save out now.
  document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);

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

  window.Module = {
    canvas,
    arguments: args,
    preRun: [],
    print: (text) => console.log(text),
    // The game's console lines carry their level: errors are errors, the rest are notes.
    printErr: (text) => (/^\[(error|critical)\]/.test(text) ? console.error(text) : console.warn(text)),
    setStatus: (text) => { if (text) show(text.replace(/\(.*\)/, '').trim() || 'Loading Rumbo…'); },
    onRuntimeInitialized() {
      statusBox.classList.add('hidden');
      reportSafeArea();
    },
    onAbort(what) { fail(`rumbo stopped: ${what}`); },

    // Called by the game (platform/web/BrowserLoop).
    rumboPersist: persist,
    rumboTrace(text, toConsole) {
      for (const line of text.split('\n')) {
        if (!line) continue;
        traceLines.push(line);
        if (toConsole) console.log(line);
      }
    },
    rumboFirstFrame() { Module.rumboFirstFrameAt = performance.now(); },
    rumboFailed: fail,
    rumboEnded(status) {
      Module.rumboExitStatus = status;
      show(`The run is over${status ? ` (status ${status})` : ''}. Reload the page to play again.`, status !== 0);
      if (traceMode === 'download') {
        const a = downloadTrace();
        statusBox.appendChild(a);
        a.click();
      }
    },

    // For people and tests: the trace so far, a download of it, the copies to IndexedDB.
    rumboTraceLines: traceLines,
    rumboDownloadTrace() { downloadTrace().click(); },
    rumboPersistIdle() {
      return persisting ? new Promise((resolve) => idleWaiters.push(resolve)) : Promise.resolve();
    },
    rumboUiLayout() { return JSON.parse(Module.UTF8ToString(Module._rumbo_ui_layout())); },
    rumboObjectPosition(name) {
      return JSON.parse(Module.UTF8ToString(Module.ccall('rumbo_object_position', 'number', ['string'], [name])));
    },
    rumboFrameTimes() { return JSON.parse(Module.UTF8ToString(Module._rumbo_frame_times())); },
  };

  if (badParams) {
    // The module is not started at all: nothing of the save is touched by a run that cannot be.
    window.Module.noInitialRun = true;
    window.Module.onRuntimeInitialized = () => fail(badParams);
  }

  Module.preRun.push(() => {
    const FS = Module.FS;
    FS.mkdir('/rumbo');
    FS.mount(FS.filesystems.IDBFS, {}, '/rumbo');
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

  // Offline play: the service worker keeps the game's files once they have been loaded.
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('rumbo: no offline copy:', e.message));
    });
  }
})();

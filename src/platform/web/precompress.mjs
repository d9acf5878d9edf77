// Writes NAME.br and NAME.gz beside each of the page's larger files, at the strongest settings
// (once per build, so a reply costs the server nothing): scripts/web-serve.py, and any static host
// that serves precompressed files, sends the smallest one the browser takes.
//   node precompress.mjs SITE FILE...
import { readFileSync, writeFileSync, statSync, utimesSync } from 'node:fs';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';
import path from 'node:path';

const [site, ...names] = process.argv.slice(2);
for (const name of names) {
  const file = path.join(site, name);
  const data = readFileSync(file);
  const br = brotliCompressSync(data, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      [constants.BROTLI_PARAM_MODE]: name.endsWith('.wasm') ? constants.BROTLI_MODE_GENERIC : constants.BROTLI_MODE_TEXT,
    },
  });
  const gz = gzipSync(data, { level: 9, memLevel: 9 });
  // Not older than the file: the server sends a precompressed copy only when it is as new.
  const { atime, mtime } = statSync(file);
  for (const [suffix, bytes] of [['.br', br], ['.gz', gz]]) {
    writeFileSync(file + suffix, bytes);
    utimesSync(file + suffix, atime, mtime);
  }
}

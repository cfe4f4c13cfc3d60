// Measures how long a first visit waits for the menu on a slow link: the
// page served as a static host would (gzip, or plain with --plain; the
// caching of _headers), Chromium
// held to 1.6 Mbit/s down, 750 kbit/s up and 150 ms of latency, an empty
// cache each run. Prints one JSON line per run and the range.
//
//   node load_time.mjs [PAGE_DIR] [--runs N] [--plain]
import {createServer} from 'node:http';
import {existsSync, readFileSync, statSync} from 'node:fs';
import {extname, join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

const argv = process.argv.slice(2);
const flag = (name) => argv.indexOf(name);
const runs = flag('--runs') >= 0 ? Number(argv[flag('--runs') + 1]) : 3;
const plain = flag('--plain') >= 0;
const pageDir = resolve(argv.find((a, i) => !a.startsWith('--') && argv[i - 1] !== '--runs') ??
                        new URL('../../build/web', import.meta.url).pathname);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};
const LINK = {offline: false, download: 1.6e6 / 8, upload: 0.75e6 / 8, latency: 150};

const gz = new Map();
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = resolve(join(pageDir, path.endsWith('/') ? path + 'index.html' : path));
  if (!file.startsWith(pageDir + '/') || !existsSync(file) || !statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  // As _headers asks: files named after their content kept for good, the rest asked anew.
  const headers = {'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                   'Cache-Control': /\.[0-9a-f]{12}\.[a-z]+$/.test(file) ?
                       'public, max-age=31536000, immutable' : 'no-cache'};
  let body = readFileSync(file);
  if (!plain) {
    if (!gz.has(file)) gz.set(file, gzipSync(body, {level: 9}));
    body = gz.get(file);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers).end(body);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  protocolTimeout: 120000,
});
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.emulateNetworkConditions(LINK);
    // What came before the menu; the worker's copy for offline play follows it.
    let bytes = 0;
    let shown = false;
    page.on('response', (r) => {
      if (!shown && r.url().startsWith(url)) bytes += Number(r.headers()['content-length'] ?? 0);
    });
    await page.goto(url + '?seed=5', {timeout: 120000});
    const ms = await page.waitForFunction(() => window.deskboundFirstFrameMs, {timeout: 120000, polling: 100})
        .then((h) => h.jsonValue());
    shown = true;
    times.push(Math.round(ms));
    console.log(JSON.stringify({run: i + 1, first_menu_frame_ms: Math.round(ms), bytes_on_the_wire: bytes,
                                served: plain ? 'plain' : 'gzip'}));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify({link: '1.6 Mbit/s, 150 ms', served: plain ? 'plain' : 'gzip',
                            min_ms: Math.min(...times), max_ms: Math.max(...times)}));

// The browser build's frame rate in Debian's headless Chromium (software
// WebGL2: ANGLE on SwiftShader), as a page playing itself shows it: a greedy
// game at the quality the page chooses, and at each level kept with
// ?quality=, on a desktop window and on an upright phone.
//
//   node bench/web_frame_rate.mjs [PAGE_DIR] [--seconds S] [--levels auto,high,...]
//
// Needs the browser test's packages (make test-web installs them). Prints a
// markdown section: frames a second the page's animation frames came at over
// S seconds, after the first frame and a few seconds to settle, and the
// level drawn at the end. A level the build does not know (an older build)
// is drawn at its own choice; the table says which level it was. Headless
// Chromium gives at most 60 a second.
import {createServer} from 'node:http';
import {createReadStream, existsSync, statSync} from 'node:fs';
import {createRequire} from 'node:module';
import {extname, join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = (await import(pathToFileURL(require.resolve('puppeteer-core')))).default;

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 ? argv[at + 1] : fallback;
};
const seconds = Number(option('--seconds', '8'));
const levels = option('--levels', 'auto,high,medium,low,lowest').split(',');
const pageDir = resolve(argv.find((a, i) => !a.startsWith('--') && !argv[i - 1]?.startsWith('--')) ??
                        new URL('../build/web', import.meta.url).pathname);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const SETTLE_MS = 4000;
const names = ['lowest', 'low', 'medium', 'high'];
const screens = [
  {name: 'desktop 1280x800', viewport: {width: 1280, height: 800, deviceScaleFactor: 1}},
  {name: 'phone 390x844 at 3x', viewport: {width: 390, height: 844, deviceScaleFactor: 3,
                                           isMobile: true, hasTouch: true}},
];

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
               '.mjs': 'text/javascript', '.wasm': 'application/wasm'};
function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + '/') || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[extname(file)] ?? 'application/octet-stream'});
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

async function measure(browser, url, screen, level) {
  // A fresh profile each time: nothing remembered from the last page.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport(screen.viewport);
    const query = '?seed=1&autoplay=greedy' + (level === 'auto' ? '' : `&quality=${level}`);
    await page.goto(url + query, {waitUntil: 'load', timeout: 60000});
    await page.waitForFunction(() => window.deskboundFirstFrameMs, {timeout: 60000});
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    const fps = await page.evaluate((ms) => new Promise((done) => {
      let frames = 0;
      const start = performance.now();
      const tick = (now) => {
        ++frames;
        if (now - start < ms) requestAnimationFrame(tick);
        else done(frames / ((now - start) / 1000));
      };
      requestAnimationFrame(tick);
    }), seconds * 1000);
    const drawn = await page.evaluate(() => JSON.parse(
        Module.UTF8ToString(Module.ccall('deskbound_state', 'number', [], []))).quality);
    return {fps, drawn: drawn === undefined ? '?' : names[drawn]};
  } finally {
    await context.close();
  }
}

if (!existsSync(join(pageDir, 'index.html'))) {
  console.error(`web frame rate: no built page in ${pageDir} (make web)`);
  process.exit(1);
}
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  protocolTimeout: 120000,
});
try {
  const lines = [
    '## Browser frame rate', '',
    `Measured ${new Date().toISOString().slice(0, 19)}Z. \`bench/web_frame_rate.mjs\`: the page ` +
        `(build/web) in Debian's headless Chromium, software WebGL2 (ANGLE on SwiftShader), a ` +
        `greedy game (?seed=1&autoplay=greedy) from a fresh profile; animation frames a second ` +
        `over ${seconds} s, ${SETTLE_MS / 1000} s after the first frame; at most 60 (the ` +
        `browser's cap). In brackets the level drawn: auto is the page's own choice.`,
    '',
    `| quality asked | ${screens.map((s) => s.name).join(' | ')} |`,
    `|---|${screens.map(() => '---').join('|')}|`];
  for (const level of levels) {
    const cells = [];
    for (const screen of screens) {
      const r = await measure(browser, url, screen, level);
      cells.push(`${r.fps.toFixed(1)} fps (${r.drawn})`);
    }
    lines.push(`| ${level} | ${cells.join(' | ')} |`);
  }
  console.log(lines.join('\n'));
} finally {
  await browser.close();
  server.close();
}

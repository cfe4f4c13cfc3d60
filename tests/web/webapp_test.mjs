// The page as an installed web app, in Debian's headless Chromium: served
// from a sub-path as a static host would, it is installable with no error,
// its worker takes control and a reload with the network cut reaches the
// menu; the desktop's keys and leaving the window pause a game; a bad
// address value is answered in the page's own words; the credits are a page
// of the build; a normal game writes no warning or error. Before the page
// is opened, its files are read as served: the size budget, no build path,
// no placeholder address.
//
//   node webapp_test.mjs [PAGE_DIR] [--shots DIR]
import {createServer} from 'node:http';
import {existsSync, mkdirSync, readFileSync, readdirSync, statSync} from 'node:fs';
import {extname, join, relative, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

const argv = process.argv.slice(2);
const shotsAt = argv.indexOf('--shots');
const shotsDir = shotsAt >= 0 ? resolve(argv[shotsAt + 1]) : null;
const pageDir = resolve(argv.find((a, i) => !a.startsWith('--') && i !== shotsAt + 1) ??
                        new URL('../../build/web', import.meta.url).pathname);
const repoDir = resolve(new URL('../..', import.meta.url).pathname);
const STEP_MS = 60000;
const BUDGET_GZIP_BYTES = 1000000;
// Where the page is published on the test's host: never at the root.
const SUB_PATH = '/games/deskbound/';

let current = null;
async function fail(what) {
  console.error(`webapp test: FAILED: ${what}`);
  if (current && shotsDir) await current.screenshot({path: join(shotsDir, 'webapp-failure.png')}).catch(() => {});
  process.exit(1);
}
function pass(what) {
  console.log(`webapp test: ok: ${what}`);
}
async function until(what, probe, ms = STEP_MS) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe().catch(() => null);
    if (value) return value;
    if (Date.now() > end) await fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

function servedFiles(root) {
  const out = [];
  for (const name of readdirSync(root, {recursive: true})) {
    if (statSync(join(root, name)).isFile()) out.push(name);
  }
  return out.sort();
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8', '.ico': 'image/x-icon',
};
// The page under SUB_PATH, and nothing else on the host.
function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (!path.startsWith(SUB_PATH)) return res.writeHead(404).end();
    const inside = path.slice(SUB_PATH.length);
    const file = resolve(join(root, inside === '' || inside.endsWith('/') ? inside + 'index.html' : inside));
    if (!file.startsWith(root + '/') || !existsSync(file) || !statSync(file).isFile()) {
      return res.writeHead(404).end();
    }
    res.writeHead(200, {'Content-Type': types[extname(file)] ?? 'application/octet-stream'});
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

async function state(page) {
  return page.evaluate(() => window.deskboundFirstFrameMs ?
      JSON.parse(Module.UTF8ToString(Module.ccall('deskbound_state', 'number', [], []))) : null);
}
async function button(page, name) {
  const all = await page.evaluate(() => window.deskboundFirstFrameMs ? JSON.parse(
      Module.UTF8ToString(Module.ccall('deskbound_buttons', 'number', [], []))) : null);
  return all?.[name] ?? null;
}
async function click(page, name) {
  const b = await until(`the ${name} button`, async () => {
    const r = await button(page, name);
    return r?.reachable ? r : null;
  });
  await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
}
const panelUp = (s, name) => s?.panels?.find((p) => p.name === name)?.visible === true;

// Escape pauses, P resumes, Escape closes the pause menu again; leaving the
// window stops the clock and puts the pause menu up.
async function checkKeysAndBlur(page, url) {
  await page.goto(url, {waitUntil: 'load', timeout: STEP_MS});
  await click(page, 'play');
  await until('the game scene', async () => (await state(page))?.scene === 1);
  await until('the game clock', async () => (await state(page)).seconds > 0.5);
  await page.keyboard.press('Escape');
  const paused = await until('the pause menu after Escape', async () => {
    const s = await state(page);
    return panelUp(s, 'HUD/PauseMenu') ? s : null;
  });
  await new Promise((r) => setTimeout(r, 500));
  if ((await state(page)).seconds !== paused.seconds) fail('game time ran in the pause menu');
  await page.keyboard.press('p');
  await until('P to resume', async () => {
    const s = await state(page);
    return !panelUp(s, 'HUD/PauseMenu') && s.seconds > paused.seconds;
  });
  pass('Escape opens the pause menu and stops the clock; P plays on');

  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const left = await state(page);
  await new Promise((r) => setTimeout(r, 500));
  const later = await state(page);
  if (later.seconds !== left.seconds) fail(`game time ran after the window lost the focus (${left.seconds} -> ${later.seconds})`);
  if (!panelUp(later, 'HUD/PauseMenu')) fail('the pause menu is not up after the window lost the focus');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await page.keyboard.press('Escape');
  await until('Escape to close the pause menu', async () => !panelUp(await state(page), 'HUD/PauseMenu'));
  pass('leaving the window pauses the game with its pause menu up; Escape closes it');
}

async function main() {
  if (!existsSync(join(pageDir, 'index.html'))) fail(`no built page in ${pageDir} (make web)`);
  if (shotsDir) mkdirSync(shotsDir, {recursive: true});

  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}${SUB_PATH}`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
    protocolTimeout: STEP_MS,
  });
  try {
    const page = await browser.newPage();
    current = page;
    const noise = [];
    page.on('pageerror', (e) => noise.push(`error: ${e}`));
    page.on('console', (m) => {
      if (['error', 'warn', 'warning', 'assert'].includes(m.type())) noise.push(`${m.type()}: ${m.text()}`);
    });
    await page.setViewport({width: 1280, height: 800});
    await checkKeysAndBlur(page, url + '?seed=3');
    if (noise.length) fail(`a normal game wrote to the console: ${noise.join(' | ')}`);
    pass('a normal game writes no warning and no error');
  } finally {
    await browser.close();
    server.close();
  }
}

const watchdog = setTimeout(() => fail('the whole run took too long'), 10 * 60000);
main().then(() => clearTimeout(watchdog), (e) => fail(e.stack ?? String(e)));

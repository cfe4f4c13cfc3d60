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
import {cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync,
        writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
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
// The page under SUB_PATH, and nothing else on the host. served.root may be
// changed to publish another build.
const served = {root: null};
function serve(first) {
  served.root = first;
  const server = createServer((req, res) => {
    const root = served.root;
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

// The files as a host serves them: within the budget (gzip -9, as a static
// host sends them), no path of the machine that built them, no stand-in
// address. Prints the size of each.
function checkServedFiles() {
  const files = servedFiles(pageDir);
  const machine = [repoDir, pageDir];
  const standIn = /^(?:[^/]*\.)?(?:example\.(?:com|org|net)|[^/]*\.(?:test|invalid|example|localhost)|localhost|127\.\d+\.\d+\.\d+|play\.google\.com|apps\.apple\.com|brickwhistle\.com)(?::\d+)?$/i;
  let total = 0;
  const sizes = [];
  for (const name of files) {
    const bytes = readFileSync(join(pageDir, name));
    const gz = gzipSync(bytes, {level: 9}).length;
    total += gz;
    sizes.push({file: name, bytes: bytes.length, gzip: gz});
    const text = bytes.toString('latin1');
    for (const path of machine) {
      if (text.includes(path)) fail(`${name} holds the build machine's path ${path}`);
    }
    for (const [, host] of text.matchAll(/https?:\/\/([^\/\s"'<>`\\)]+)/g)) {
      if (standIn.test(host)) fail(`${name} holds a stand-in address (${host})`);
    }
  }
  console.log(JSON.stringify({page_files: sizes, total_gzip_bytes: total}));
  if (total > BUDGET_GZIP_BYTES) fail(`the page is ${total} bytes gzip, over the budget of ${BUDGET_GZIP_BYTES}`);
  pass(`${files.length} files, ${(total / 1e6).toFixed(3)} MB gzip (budget 1 MB); no build path, no stand-in address`);
}

async function firstFrame(page) {
  return until('the first frame', () => page.evaluate(() => window.deskboundFirstFrameMs));
}
async function atMenu(page) {
  return until('the menu', async () => (await state(page))?.scene === 0 && (await button(page, 'play'))?.reachable);
}

// Installable with no error: a manifest Chromium reads without complaint, a
// worker in control; then the game starts again with the network cut.
async function checkInstallAndOffline(page, url) {
  const served = [];
  page.on('response', (r) => served.push({url: r.url(), worker: r.fromServiceWorker(), status: r.status()}));
  await page.goto(url, {waitUntil: 'load', timeout: STEP_MS});
  await firstFrame(page);
  await until('a worker in control', () => page.evaluate(() => navigator.serviceWorker.controller !== null));
  const cdp = await page.target().createCDPSession();
  const {url: manifestUrl, errors, data} = await cdp.send('Page.getAppManifest');
  if (!manifestUrl || errors.length) fail(`manifest ${manifestUrl}: ${JSON.stringify(errors)}`);
  const manifest = JSON.parse(data);
  const inScope = (u) => new URL(u, manifestUrl).href.startsWith(url);
  if (!inScope(manifest.start_url) || !inScope(manifest.scope)) {
    fail(`the manifest's start_url ${manifest.start_url} or scope ${manifest.scope} leaves ${SUB_PATH}`);
  }
  // The worker's first install may still be going on: asked again for a while.
  let installabilityErrors = [];
  for (const end = Date.now() + 20000; ;) {
    ({installabilityErrors} = await cdp.send('Page.getInstallabilityErrors'));
    if (installabilityErrors.length === 0) break;
    if (Date.now() > end) fail(`not installable: ${JSON.stringify(installabilityErrors)}`);
    await new Promise((r) => setTimeout(r, 250));
  }
  for (const [size, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
    const icon = manifest.icons.find((i) => i.sizes === size && (i.purpose ?? 'any').includes(purpose));
    if (!icon) fail(`no ${purpose} icon of ${size}`);
    const png = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      return `${img.naturalWidth}x${img.naturalHeight}`;
    }, new URL(icon.src, manifestUrl).href);
    if (png !== size) fail(`the ${purpose} icon ${icon.src} is ${png}, not ${size}`);
  }
  pass(`installable with no error (${installabilityErrors.length} errors), ` +
       `start_url and scope within ${SUB_PATH}, icons 192, 512 and maskable; a worker in control`);

  served.length = 0;
  await page.setOfflineMode(true);
  await page.reload({waitUntil: 'load', timeout: STEP_MS});
  await firstFrame(page);
  await atMenu(page);
  const fromNetwork = served.filter((r) => r.url.startsWith(url) && !r.worker);
  if (fromNetwork.length) fail(`offline, these came from elsewhere than the worker: ${fromNetwork.map((r) => r.url)}`);
  pass(`with the network cut, a reload reaches the menu (${served.length} files from the worker)`);
  await page.setOfflineMode(false);
}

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

// A bad value in the address is told in the page's words, cut and wrapped,
// with a link on to a normal game.
async function checkAddressErrors(page, url) {
  const cases = [
    ['seed=abc', /^The address's seed must be a whole number from 0 to \d+, not "abc"\.$/],
    ['seed=-1', /^The address's seed must be a whole number/],
    ['dt=0', /^The address's dt must be a number of seconds from 0\.0001 to 1, not "0"\.$/],
    [`autoplay=${'x'.repeat(5000)}`, new RegExp(`^The address's autoplay must be idle, greedy, careful or random, not "${'x'.repeat(40)}\u2026"\\.$`)],
  ];
  for (const [query, words] of cases) {
    await page.goto(`${url}?${query}`, {waitUntil: 'load', timeout: STEP_MS});
    const shown = await until(`the words for ${query.slice(0, 20)}`, () => page.evaluate(() => {
      const m = document.getElementById('message');
      const again = document.getElementById('again');
      return document.getElementById('cover').className === 'failed' ?
          {text: m.textContent, fits: m.scrollWidth <= m.clientWidth + 1, link: again.hidden ? null : again.href} : null;
    }));
    if (!words.test(shown.text)) fail(`?${query.slice(0, 30)} says ${JSON.stringify(shown.text.slice(0, 200))}`);
    if (!shown.fits) fail(`?${query.slice(0, 30)}: the words do not wrap within the page`);
    if (shown.link !== url) fail(`?${query.slice(0, 30)}: the link goes to ${shown.link}, not ${url}`);
  }
  await page.click('#again');
  await firstFrame(page);
  await atMenu(page);
  pass(`bad address values are told in the page's words (a 5,000-character one cut to 40), wrapped, with a link that starts a normal game`);
}

// A shared result links to the page itself; the credits are a page of the build.
async function checkShareAndCredits(page, url) {
  await page.goto(`${url}?seed=7&autoplay=idle&dt=0.5`, {waitUntil: 'load', timeout: STEP_MS});
  await firstFrame(page);
  await page.evaluate(() => {
    window.deskboundOpened = [];
    window.open = (u) => { window.deskboundOpened.push(String(u)); return null; };
  });
  await until('a lost game', async () => (await state(page))?.losses >= 1, 4 * STEP_MS);
  await click(page, 'advert-close');
  await click(page, 'gameover-share');
  const shared = await until('the share page', () => page.evaluate(() => window.deskboundOpened[0]));
  const text = new URL(shared).searchParams.get('text') ?? '';
  if (!text.includes(`Get the Game:\n${url} #`)) fail(`the shared post does not link the page: ${JSON.stringify(text)}`);
  const credits = await page.evaluate(async (u) => {
    const r = await fetch(u + 'credits.html');
    return r.ok ? r.text() : null;
  }, url);
  if (!credits || !/Emscripten/.test(credits) || !/recast-navigation/.test(credits)) fail('credits.html does not name what the page ships');
  if (/SDL|libepoxy|GoogleTest/.test(credits)) fail('credits.html names what the page does not ship');
  pass(`a shared result links ${url}; credits.html names Emscripten and the navigation package`);
}

// A first visit on a slow link: every file asked for at once, the bar
// counting all of their bytes against the page's whole size.
async function checkLoading(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulateNetworkConditions({offline: false, download: 8e6 / 8, upload: 8e6 / 8, latency: 20});
    const files = JSON.parse(/var FILES = (\{.*\});/.exec(readFileSync(join(pageDir, 'index.html'), 'utf8'))[1]);
    const big = new Set(Object.values(files).map((f) => f.url));
    const total = Object.values(files).reduce((sum, f) => sum + f.bytes, 0);
    const asked = [];
    let firstDone = null;
    page.on('request', (r) => { if (big.has(r.url().split('/').pop())) asked.push(Date.now()); });
    page.on('requestfinished', (r) => { if (big.has(r.url().split('/').pop())) firstDone ??= Date.now(); });
    const seen = new Set();
    await page.goto(url, {timeout: STEP_MS});
    await until('the first frame on a slow link', async () => {
      const [text, done] = await page.evaluate(() => [document.getElementById('message').textContent,
                                                       window.deskboundFirstFrameMs]);
      seen.add(text);
      return done;
    }, 3 * STEP_MS);
    if (asked.length !== big.size || asked.some((t) => t > firstDone)) {
      fail(`the files were not all asked for at once (${asked.length} of ${big.size} before the first arrived)`);
    }
    const want = (total / 1e6).toFixed(1);
    const counts = [...seen].map((t) => /^Loading… (\d+\.\d) of (\d+\.\d) MB$/.exec(t)).filter(Boolean);
    if (counts.some((m) => m[2] !== want) || new Set(counts.map((m) => m[1])).size < 3) {
      fail(`the bar did not count the page's ${want} MB: ${JSON.stringify([...seen])}`);
    }
    pass(`${big.size} files asked for at once; the bar counts ${want} MB (${counts.length} steps seen)`);
  } finally {
    await context.close();
  }
}

// A new build, published over the old one while a player has it: the next
// load takes it, never a file of the old one; once no page of the old build
// is open its cache goes.
function makeNextBuild() {
  const dir = mkdtempSync(join(tmpdir(), 'deskbound-next-'));
  cpSync(pageDir, dir, {recursive: true});
  const index = readFileSync(join(dir, 'index.html'), 'utf8');
  const files = JSON.parse(/var FILES = (\{.*\});/.exec(index)[1]);
  const old = files.data.url;
  const renamed = old.replace(/\.[0-9a-f]+\.data$/, '.0123456789ab.data');
  writeFileSync(join(dir, renamed), Buffer.concat([readFileSync(join(dir, old)), Buffer.from([0])]));
  rmSync(join(dir, old));
  files.data = {url: renamed, bytes: files.data.bytes + 1};
  writeFileSync(join(dir, 'index.html'), index.replace(/var FILES = \{.*\};/, `var FILES = ${JSON.stringify(files)};`)
      .replace('<title>', '<meta name="deskbound-build" content="next"><title>'));
  const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
  const version = /const VERSION = '([0-9a-f]+)'/.exec(sw)[1];
  writeFileSync(join(dir, 'sw.js'), sw.replace(version, 'feedfacefeedface').replace(old, renamed));
  return {dir, old, renamed, version: 'feedfacefeedface', oldVersion: version};
}

async function checkNextBuild(browser, url) {
  const context = await browser.createBrowserContext();
  const next = makeNextBuild();
  try {
    const page = await context.newPage();
    await page.goto(url, {waitUntil: 'load', timeout: STEP_MS});
    await firstFrame(page);
    await until('a worker in control', () => page.evaluate(() => navigator.serviceWorker.controller !== null));
    served.root = next.dir;
    const asked = [];
    page.on('request', (r) => asked.push(r.url().split('/').pop()));
    await page.reload({waitUntil: 'load', timeout: STEP_MS});
    await firstFrame(page);
    const isNext = await page.evaluate(() => document.querySelector('meta[name="deskbound-build"]')?.content === 'next');
    if (!isNext) fail('the load after a new build was published still shows the old page');
    if (asked.includes(next.old) || !asked.includes(next.renamed)) fail(`the new page asked for ${asked.filter((a) => a.endsWith('.data'))}`);
    // It waits while a page of the old build is open.
    await until('the new worker to be installed', () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return Boolean(r?.waiting);
    }));
    await page.close();
    const again = await context.newPage();
    await again.goto(url, {waitUntil: 'load', timeout: STEP_MS});
    await firstFrame(again);
    const names = await until('the old cache to go', () => again.evaluate(async (v) => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0].endsWith(v) ? keys : null;
    }, next.version));
    await again.setOfflineMode(true);
    await again.reload({waitUntil: 'load', timeout: STEP_MS});
    await firstFrame(again);
    await atMenu(again);
    pass(`a new build is taken on the next load with none of the old files; then only its cache is left (${names}), and it starts offline`);
  } finally {
    served.root = pageDir;
    await context.close();
    rmSync(next.dir, {recursive: true, force: true});
  }
}

// Where the browser has fullscreen, the corner button and F11 switch it;
// where it has none, the button is not shown.
async function checkFullscreen(browser, url) {
  const page = await browser.newPage();
  try {
    await page.goto(url + '?seed=3', {waitUntil: 'load', timeout: STEP_MS});
    await firstFrame(page);
    await click(page, 'play');
    await until('the game clock', async () => (await state(page))?.seconds > 0.5);
    const isFull = () => page.evaluate(() => document.fullscreenElement !== null);
    await page.click('#fullscreen');
    await until('fullscreen from the button', isFull);
    // The button taking and giving up the focus is no leaving of the window.
    const before = (await state(page)).seconds;
    await until('the game to play on in fullscreen', async () => (await state(page)).seconds > before + 0.5);
    if (panelUp(await state(page), 'HUD/PauseMenu')) await fail('the fullscreen button paused the game');
    await page.keyboard.press('F11');
    await until('F11 to leave fullscreen', async () => !(await isFull()));
    await page.keyboard.press('F11');
    await until('F11 to go fullscreen', isFull);
    const without = await browser.newPage();
    // As on an iPhone: neither the standard API nor WebKit's.
    await without.evaluateOnNewDocument(() => {
      for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled']) {
        Object.defineProperty(Document.prototype, name, {get: () => undefined});
      }
      delete Element.prototype.requestFullscreen;
      delete Element.prototype.webkitRequestFullscreen;
    });
    await without.goto(url, {waitUntil: 'load', timeout: STEP_MS});
    const hidden = await without.evaluate(() => document.getElementById('fullscreen').hidden);
    await without.close();
    if (!hidden) await fail('the fullscreen button shows where the browser has no fullscreen');
    pass('the corner button and F11 switch fullscreen; without the API the button is hidden');
  } finally {
    await page.close();
  }
}

async function main() {
  if (!existsSync(join(pageDir, 'index.html'))) fail(`no built page in ${pageDir} (make web)`);
  if (shotsDir) mkdirSync(shotsDir, {recursive: true});
  checkServedFiles();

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
    await checkInstallAndOffline(page, url);
    await checkKeysAndBlur(page, url + '?seed=3');
    if (noise.length) fail(`a normal game wrote to the console: ${noise.join(' | ')}`);
    pass('a normal game writes no warning and no error');
    await checkShareAndCredits(page, url);
    await checkAddressErrors(page, url);
    await checkFullscreen(browser, url);
    await checkLoading(browser, url);
    await checkNextBuild(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
}

const watchdog = setTimeout(() => fail('the whole run took too long'), 10 * 60000);
main().then(() => clearTimeout(watchdog), (e) => fail(e.stack ?? String(e)));

// Plays the browser build in Debian's headless Chromium, as a player on a
// phone would: the menu shows, a tap on Play starts a game whose office
// builds, a CV is hired with a tap, the employee walks to a desk, the sound
// starts after the first tap, and the best score survives a reload.
//
//   node browser_test.mjs [PAGE_DIR] [--shots DIR]
//
// Prints one line per check and a JSON line of figures (transfer size,
// first menu frame); exits 1 on the first failed check.
import {createServer} from 'node:http';
import {createReadStream, existsSync, mkdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {extname, join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

const argv = process.argv.slice(2);
const shotsAt = argv.indexOf('--shots');
const shotsDir = shotsAt >= 0 ? resolve(argv[shotsAt + 1]) : null;
const pageDir = resolve(argv.find((a, i) => !a.startsWith('--') && i !== shotsAt + 1) ??
                        new URL('../../build/web', import.meta.url).pathname);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
// No wait may last for ever: every step has its own limit, the whole run one more.
const STEP_MS = 60000;
const RUN_MS = 10 * 60000;

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain',
  '.json': 'application/json', '.png': 'image/png',
};

// The page under test, so a failure can leave a picture and the game's state behind.
let current = null;
async function fail(what) {
  console.error(`browser test: FAILED: ${what}`);
  if (current) {
    try {
      if (shotsDir) await current.screenshot({path: join(shotsDir, 'failure.png')});
      console.error(`browser test: state ${JSON.stringify(await state(current))}`);
      console.error(`browser test: buttons ${JSON.stringify(await buttons(current))}`);
    } catch (e) {
      // The page may be gone; the line above is what counts.
    }
  }
  process.exit(1);
}
function pass(what) {
  console.log(`browser test: ok: ${what}`);
}

// The page's files as a static host would serve them; nothing outside the folder.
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

// What the page fetched, gzip-compressed as a static host would send it.
function transferBytes(root, paths) {
  let total = 0;
  for (const path of paths) total += gzipSync(readFileSync(join(root, path)), {level: 9}).length;
  return total;
}

async function state(page) {
  // Null until the game runs (the first frame is drawn).
  return page.evaluate(() => window.deskboundFirstFrameMs ?
      JSON.parse(Module.UTF8ToString(Module.ccall('deskbound_state', 'number', [], []))) : null);
}
async function buttons(page) {
  return page.evaluate(() => window.deskboundFirstFrameMs ? JSON.parse(
      Module.UTF8ToString(Module.ccall('deskbound_buttons', 'number', [], []))) : null);
}
async function button(page, name) {
  return (await buttons(page))?.[name] ?? null;
}
async function until(what, probe, ms = STEP_MS) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) await fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Colour and layout of a screenshot, read in the page from the PNG. Each box
// is [left, top, right, bottom] as fractions of the picture; for each the
// colours (4 bits a channel) covering at least 0.3% of it, and its glyph-like
// strokes: light and dark pixels, and steps between them along the rows.
async function look(page, png, boxes) {
  return page.evaluate(async (b64, boxes) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const out = {width: c.width, height: c.height};
    for (const [name, [l, t, r, b]] of Object.entries(boxes)) {
      const x0 = Math.floor(l * c.width), x1 = Math.floor(r * c.width);
      const y0 = Math.floor(t * c.height), y1 = Math.floor(b * c.height);
      const d = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      const w = x1 - x0;
      const counts = new Map();
      let light = 0, dark = 0, edges = 0, n = 0;
      for (let y = 0; y < y1 - y0; y++) {
        let last = 0;
        for (let x = 0; x < w; x++) {
          const i = 4 * (y * w + x);
          const key = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4);
          counts.set(key, (counts.get(key) ?? 0) + 1);
          n++;
          const lum = 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
          const kind = lum > 200 ? 1 : lum < 90 ? -1 : 0;
          if (kind === 1) light++;
          if (kind === -1) dark++;
          if (kind !== 0 && last !== 0 && kind !== last) edges++;
          if (kind !== 0) last = kind;
        }
      }
      const colours = [...counts.values()].filter((k) => k >= 0.003 * n).length;
      out[name] = {colours, light, dark, edges};
    }
    return out;
  }, png, boxes);
}

function expectAtLeast(what, value, min) {
  if (!(value >= min)) fail(`${what}: ${value}, expected at least ${min}`);
}

async function screenshot(page, name) {
  const png = await page.screenshot({encoding: 'base64'});
  if (shotsDir) writeFileSync(join(shotsDir, name), Buffer.from(png, 'base64'));
  return png;
}

// Every button a finger can reach now is at least this big, in CSS pixels.
const FINGER_CSS = Number(process.env.FINGER_CSS ?? 44);
async function checkFingerSize(page, where) {
  const all = (await buttons(page)) ?? {};
  const small = Object.entries(all).filter(([, b]) => b.reachable &&
      Math.min(b.width, b.height) < FINGER_CSS);
  if (small.length) {
    fail(`${where}: buttons under ${FINGER_CSS} CSS px: ` + small.map(([n, b]) =>
        `${n} ${b.width.toFixed(0)} x ${b.height.toFixed(0)}`).join(', '));
  }
  return Object.values(all).filter((b) => b.reachable).length;
}

// A finger's tap at the centre of a named button, once every button on
// screen is checked for size.
async function tap(page, name) {
  const b = await until(`the ${name} button`, async () => {
    const r = await button(page, name);
    return r && r.reachable ? r : null;
  });
  await checkFingerSize(page, `before tapping ${name}`);
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  return b;
}

// A game that plays itself at one screen shape, from the menu through its
// loss to the advert: at every look, every button a finger can reach is at
// least FINGER_CSS on its short side and wholly inside the screen's safe
// area. `safe` stands in for a notch and a home bar (CSS px: top, right,
// bottom, left), passed to the game as env(safe-area-inset-*) would be.
// Leaves pictures of the game and of the advert in the shots folder; with
// `whole` false, stops at the game's picture.
async function checkButtonsThroughAGame(browser, url, view, safe, name, whole = true) {
  const page = await browser.newPage();
  const was = current;
  current = page;
  try {
    await page.setViewport({...view, isMobile: true, hasTouch: true});
    await page.evaluateOnNewDocument((inset) => {
      // What a notched phone's browser computes for the page's probe.
      document.addEventListener('DOMContentLoaded', () => {
        const style = document.createElement('style');
        style.textContent = `#safe { padding: ${inset.map((v) => v + 'px').join(' ')} !important; }`;
        document.head.appendChild(style);
        window.deskboundMeasureSafeArea?.();
      });
    }, safe);
    await page.goto(url + '?seed=5&autoplay=greedy&dt=0.05', {waitUntil: 'load', timeout: STEP_MS});
    const [top, right, bottom, left] = safe;
    let looks = 0;
    let largest = 0;
    let pictured = -1;  // how busy the game was in the picture taken
    const seen = new Set();
    const end = Date.now() + 8 * STEP_MS;
    for (;;) {
      const all = (await buttons(page)) ?? {};
      const reachable = Object.entries(all).filter(([, b]) => b.reachable);
      const bad = reachable.filter(([, b]) => Math.min(b.width, b.height) < FINGER_CSS - 0.5 ||
          b.x < left - 0.5 || b.y < top - 0.5 || b.x + b.width > view.width - right + 0.5 ||
          b.y + b.height > view.height - bottom + 0.5);
      if (bad.length) {
        fail(`${name}: buttons too small or off the safe screen: ` + bad.map(([n, b]) =>
            `${n} ${b.width.toFixed(0)} x ${b.height.toFixed(0)} at ${b.x.toFixed(0)},${b.y.toFixed(0)}`)
            .join(', '));
      }
      looks++;
      largest = Math.max(largest, reachable.length);
      for (const [n] of reachable) seen.add(n.replace(/^employee \d+ /, 'employee '));
      // The game at its busiest so far: bubbles' buttons, and a CV.
      const busy = reachable.filter(([n]) => n.startsWith('employee ')).length +
          (all['cv-accept']?.reachable ? 2 : 0);
      if (busy > pictured && !all['advert-close']?.reachable) {
        await screenshot(page, `${name}.png`);
        pictured = busy;
        if (!whole && busy >= 4) break;
      }
      if (all['advert-close']?.reachable) break;
      if (Date.now() > end) fail(`${name}: no advert after ${looks} looks`);
      await new Promise((r) => setTimeout(r, 200));
    }
    if (whole) await screenshot(page, `${name}-advert.png`);

    pass(`${name} ${view.width} x ${view.height}: ${looks} looks ${whole ? 'through a game to its advert' : 'into a game'}, ` +
         `up to ${largest} buttons at once (${[...seen].sort().join(', ')}), ` +
         `each at least ${FINGER_CSS} CSS px and inside the safe area`);
  } finally {
    await page.close();
    current = was;
  }
}

async function main() {
  if (!existsSync(join(pageDir, 'index.html'))) fail(`no built page in ${pageDir} (make web)`);
  if (shotsDir) mkdirSync(shotsDir, {recursive: true});
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Software WebGL2 (ANGLE on SwiftShader); sound held back until a tap,
    // as a phone's browser does.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required', '--mute-audio'],
    protocolTimeout: STEP_MS,
  });
  const figures = {};
  try {
    const page = await browser.newPage();
    current = page;
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(m.text());
      if (process.env.VERBOSE) console.log(`page: ${m.text()}`);
    });
    const fetched = new Set();
    page.on('response', (r) => {
      const path = new URL(r.url()).pathname;
      if (r.url().startsWith(url) && r.ok()) fetched.add(path.endsWith('/') ? path + 'index.html' : path);
    });
    // A phone in portrait.
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.goto(url + '?seed=5', {waitUntil: 'load', timeout: STEP_MS});
    const loadedAt = await page.evaluate(() => performance.timing.loadEventStart - performance.timing.navigationStart);
    const firstFrame = await until('the first frame', () => page.evaluate(() => window.deskboundFirstFrameMs));
    figures.first_menu_frame_ms = Math.round(firstFrame);
    figures.load_event_ms = loadedAt;
    figures.transfer_gzip_bytes = transferBytes(pageDir, fetched);
    figures.files = fetched.size;
    pass(`first menu frame ${Math.round(firstFrame)} ms after the page was asked for; ` +
         `${fetched.size} files, ${(figures.transfer_gzip_bytes / 1e6).toFixed(2)} MB gzip`);

    // The menu.
    const menu = await until('the menu scene', async () => {
      const s = await state(page);
      return s && s.scene === 0 && (await button(page, 'play'))?.reachable ? s : null;
    });
    await new Promise((r) => setTimeout(r, 1500));  // the backdrop office builds
    const menuLook = await look(page, await screenshot(page, 'menu.png'), {
      office: [0.1, 0.3, 0.9, 0.7], title: [0.05, 0, 0.95, 0.1], buttons: [0.1, 0.82, 0.9, 1]});
    if (menuLook.width !== 390 * 3 || menuLook.height !== 844 * 3) {
      fail(`the canvas is not drawn at the phone's pixels (${menuLook.width} x ${menuLook.height})`);
    }
    // The backdrop office between the title and the buttons, the title's
    // light letters on the dark background, the buttons' labels.
    expectAtLeast('menu: colours of the office', menuLook.office.colours, 8);
    expectAtLeast('menu: title strokes', menuLook.title.edges, 100);
    expectAtLeast('menu: title light pixels', menuLook.title.light, 2000);
    expectAtLeast('menu: button label strokes', menuLook.buttons.edges, 100);
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY,
        document.documentElement.scrollHeight - window.innerHeight]);
    if (scrolled.some((v) => v !== 0)) fail(`the page scrolls under the game (${scrolled})`);
    pass(`menu shows (office in ${menuLook.office.colours} colours, title ${menuLook.title.edges} strokes)`);
    // Headless Chromium never holds Web Audio back; hold it as a phone's
    // browser does, so the tap must start it.
    const audioBefore = await page.evaluate(async () => {
      await AL.currentCtx.audioCtx.suspend();
      return Module.audioState();
    });
    if (audioBefore !== 'suspended') fail(`sound could not be held back (${audioBefore})`);

    // Play, with a tap.
    await tap(page, 'play');
    const game = await until('the game scene', async () => {
      const s = await state(page);
      return s && s.scene === 1 && s.size > 0 ? s : null;
    });
    await until('the sound to start after the tap',
        async () => (await page.evaluate(() => Module.audioState())) === 'running');
    // A tap is one click: the browser's mouse copy of it must not press again.
    if (game.games !== 1) fail(`one tap on Play started ${game.games} games`);
    pass(`tap on Play starts a game (office size ${game.size})`);
    const playing = await until('a sound playing', () => page.evaluate(() =>
        Object.values(AL.currentCtx.sources).filter((s) => s.state === 0x1012 /* AL_PLAYING */).length));
    pass(`sound ${audioBefore} before the tap, running after it, ${playing} voice(s) playing`);

    // The office builds and the first CV comes (some game days: software
    // GL on a busy machine may draw few frames); hire it with a tap.
    await until('the first CV', async () => (await button(page, 'cv-accept'))?.reachable,
        4 * STEP_MS);
    await tap(page, 'cv-accept');
    const hired = await until('the hire', async () => {
      const s = await state(page);
      return s && s.staff >= 1 && s.employees.length >= 1 ? s : null;
    });
    const start = hired.employees[0];
    pass(`a CV hired with a tap (staff ${hired.staff}, money ${hired.money})`);

    // The employee walks to a desk: it moves, then stays put for a second.
    let last = start;
    let walked = 0;
    let stillSince = Date.now();
    await until('the employee to walk and sit', async () => {
      const s = await state(page);
      const now = s.employees[0];
      const step = Math.hypot(now[0] - last[0], now[1] - last[1]);
      walked += step;
      last = now;
      if (step > 0.01) stillSince = Date.now();
      return walked > 1.0 && Date.now() - stillSince > 1000;
    });
    pass(`the employee walked ${walked.toFixed(1)} m to a desk`);
    const gameLook = await look(page, await screenshot(page, 'game.png'), {
      office: [0.1, 0.3, 0.9, 0.7], money: [0, 0, 0.5, 0.06]});
    // The office with its staff, and the money's white glyphs on the top bar.
    expectAtLeast('game: colours of the office', gameLook.office.colours, 8);
    expectAtLeast('game: money strokes', gameLook.money.edges, 20);
    expectAtLeast('game: money dark pixels', gameLook.money.dark, 4000);

    // The tab hidden: the game's time stops and so does its sound, and the
    // pause menu is up when the tab is shown again; Resume plays on.
    const setHidden = (hidden) => page.evaluate((h) => {
      for (const [name, value] of [['hidden', h], ['visibilityState', h ? 'hidden' : 'visible']]) {
        Object.defineProperty(document, name, {configurable: true, get: () => value});
      }
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const hiddenAt = (await state(page)).seconds;
    await new Promise((r) => setTimeout(r, 1000));
    const hiddenState = await state(page);
    const voices = await page.evaluate(() => Object.values(AL.currentCtx.sources).map((s) => s.state));
    if (hiddenState.seconds !== hiddenAt) fail(`game time ran while hidden (${hiddenAt} -> ${hiddenState.seconds})`);
    if (voices.includes(0x1012)) fail('a sound kept playing while hidden');
    await setHidden(false);
    const pauseMenu = (s) => s.panels.find((p) => p.name === 'HUD/PauseMenu')?.visible;
    if (!pauseMenu(await state(page))) fail('the pause menu is not up after the tab was hidden');
    await tap(page, 'pause-resume');
    await until('the game to run again after Resume', async () => (await state(page)).seconds > hiddenAt);
    pass(`hidden, the game stops at ${hiddenAt.toFixed(2)} s with its sound paused; shown, ` +
         'it waits in the pause menu and Resume plays on');

    // The best score survives a reload: lose a fast game, then load again.
    await page.goto(url + '?seed=7&autoplay=idle&dt=0.5', {waitUntil: 'load', timeout: STEP_MS});
    await until('a lost game', async () => {
      const s = await state(page);
      return s && s.losses >= 1 ? s : null;
    }, 4 * STEP_MS);
    const best = await until('the stored best', () => page.evaluate(() => {
      try {
        return FS.readFile('/store/store.txt', {encoding: 'utf8'}).match(/^_best=(\d+)$/m)?.[1];
      } catch (e) {
        return null;
      }
    }));
    await new Promise((r) => setTimeout(r, 1000));  // the copy to IndexedDB
    await page.goto(url + '?seed=5', {waitUntil: 'load', timeout: STEP_MS});
    await until('the menu after the reload', async () => (await state(page))?.scene === 0);
    const shown = await until('the best on the menu', async () => {
      const s = await state(page);
      const text = JSON.stringify(s.labels ?? {});
      return text.includes(best) ? text : null;
    });
    pass(`best score ${best} survives a reload and shows on the menu`);

    // The credits open in a new tab, the game's page staying where it was.
    const opened = new Promise((ok) => browser.once('targetcreated', (t) => {
      t.page().then((p) => p?.close()).catch(() => {});  // back to the game's tab
      ok(t.url());
    }));
    await tap(page, 'credits');
    const credits = await Promise.race([opened, new Promise((ok) => setTimeout(() => ok(null), STEP_MS))]);
    if (!credits || !/^https?:\/\//.test(credits)) fail(`the credits did not open a web address (${credits})`);
    if ((await state(page))?.scene !== 0) fail('the game page left its menu for the credits');
    pass(`the credits open ${credits} in a new tab`);
    await page.bringToFront();

    // Phones and a tablet as players hold them, each through a whole game.
    await checkButtonsThroughAGame(browser, url, {width: 390, height: 844, deviceScaleFactor: 3},
                                   [47, 0, 34, 0], 'phone-upright');
    await checkButtonsThroughAGame(browser, url, {width: 844, height: 390, deviceScaleFactor: 3},
                                   [0, 0, 0, 0], 'phone-on-its-side');
    await checkButtonsThroughAGame(browser, url, {width: 768, height: 1024, deviceScaleFactor: 2},
                                   [0, 0, 0, 0], 'tablet-upright', false);
    await page.bringToFront();

    // A desktop window: the canvas follows the resize, and the mouse clicks.
    await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
    const wide = await until('the canvas to follow the resize', () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.width === 1280 && c.height === 720;
    }));
    const how = await until('the how-to-play button', async () => {
      const b = await button(page, 'how-to-play');
      return b?.reachable && b.x + b.width < 1280 ? b : null;
    });
    await page.mouse.click(how.x + how.width / 2, how.y + how.height / 2);
    await until('the how-to-play panel after a click',
        async () => (await button(page, 'how-to-play-close'))?.reachable);
    pass(`the canvas follows a resize to ${wide && '1280 x 720'}, and a mouse click opens how-to-play`);
    if (problems.length) fail(`the page reported errors: ${problems.join(' | ')}`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(figures));
}

const watchdog = setTimeout(() => fail('the whole run took too long'), RUN_MS);
main().then(() => clearTimeout(watchdog), (e) => fail(e.stack ?? String(e)));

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

function fail(what) {
  console.error(`browser test: FAILED: ${what}`);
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

// What the page fetches to start, gzip-compressed as a static host would send it.
function transferBytes(root) {
  let total = 0;
  for (const name of ['index.html', 'deskbound.js', 'deskbound.wasm', 'deskbound.data']) {
    total += gzipSync(readFileSync(join(root, name)), {level: 9}).length;
  }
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
    if (Date.now() > end) fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Colour and layout of a screenshot, read in the page from the PNG.
async function look(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let lum = 0, lum2 = 0, n = 0;
    // Thirds of the picture from top to bottom: how much each differs from plain.
    const bands = [0, 0, 0];
    const bandN = [0, 0, 0];
    for (let y = 0; y < c.height; y += 2) {
      for (let x = 0; x < c.width; x += 2) {
        const i = 4 * (y * c.width + x);
        const l = 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
        colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
        lum += l;
        lum2 += l * l;
        n++;
        const b = Math.min(2, Math.floor(3 * y / c.height));
        bands[b] += Math.abs(l - 128);
        bandN[b]++;
      }
    }
    const mean = lum / n;
    return {width: c.width, height: c.height, colours: colours.size, mean,
            spread: Math.sqrt(Math.max(0, lum2 / n - mean * mean))};
  }, png);
}

async function screenshot(page, name) {
  const png = await page.screenshot({encoding: 'base64'});
  if (shotsDir) writeFileSync(join(shotsDir, name), Buffer.from(png, 'base64'));
  return png;
}

// A drawn frame, not a blank or a one-colour page.
function checkDrawn(what, l) {
  if (l.colours < 40 || l.spread < 12) fail(`${what} looks blank (${JSON.stringify(l)})`);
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

async function main() {
  if (!existsSync(join(pageDir, 'deskbound.wasm'))) fail(`no built page in ${pageDir} (make web)`);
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
  const figures = {transfer_gzip_bytes: transferBytes(pageDir)};
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(m.text());
      if (process.env.VERBOSE) console.log(`page: ${m.text()}`);
    });
    // A phone in portrait.
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.goto(url + '?seed=5', {waitUntil: 'load', timeout: STEP_MS});
    const loadedAt = await page.evaluate(() => performance.timing.loadEventStart - performance.timing.navigationStart);
    const firstFrame = await until('the first frame', () => page.evaluate(() => window.deskboundFirstFrameMs));
    figures.first_menu_frame_ms = Math.round(firstFrame);
    figures.load_event_ms = loadedAt;
    pass(`first menu frame ${Math.round(firstFrame)} ms after the page was asked for`);

    // The menu.
    const menu = await until('the menu scene', async () => {
      const s = await state(page);
      return s && s.scene === 0 && (await button(page, 'play'))?.reachable ? s : null;
    });
    await new Promise((r) => setTimeout(r, 1500));  // the backdrop office builds
    const menuLook = await look(page, await screenshot(page, 'menu.png'));
    if (menuLook.width !== 390 * 3 || menuLook.height !== 844 * 3) {
      fail(`the canvas is not drawn at the phone's pixels (${menuLook.width} x ${menuLook.height})`);
    }
    checkDrawn('the menu', menuLook);
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY,
        document.documentElement.scrollHeight - window.innerHeight]);
    if (scrolled.some((v) => v !== 0)) fail(`the page scrolls under the game (${scrolled})`);
    pass(`menu shows (scene ${menu.scene}, ${menuLook.colours} colours)`);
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
    pass(`tap on Play starts a game (office size ${game.size})`);
    const playing = await until('a sound playing', () => page.evaluate(() =>
        Object.values(AL.currentCtx.sources).filter((s) => s.state === 0x1012 /* AL_PLAYING */).length));
    pass(`sound ${audioBefore} before the tap, running after it, ${playing} voice(s) playing`);

    // The office builds and the first CV comes; hire it with a tap.
    await tap(page, 'cv-accept');
    const hired = await until('the hire', async () => {
      const s = await state(page);
      return s && s.staff >= 1 && s.employees.length >= 1 ? s : null;
    });
    const start = hired.employees[0];
    pass(`a CV hired with a tap (staff ${hired.staff}, money ${hired.money})`);

    // The employee walks to a desk: it moves, then stays.
    let last = start;
    let walked = 0;
    await until('the employee to walk and sit', async () => {
      const s = await state(page);
      const now = s.employees[0];
      const step = Math.hypot(now[0] - last[0], now[1] - last[1]);
      walked += step;
      last = now;
      return walked > 1.0 && step < 0.01;
    });
    pass(`the employee walked ${walked.toFixed(1)} m to a desk`);
    const gameLook = await look(page, await screenshot(page, 'game.png'));
    checkDrawn('the game', gameLook);
    if (Math.abs(gameLook.mean - menuLook.mean) < 0.5 && Math.abs(gameLook.colours - menuLook.colours) < 5) {
      fail('the game looks just like the menu');
    }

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
    if (problems.length) fail(`the page reported errors: ${problems.join(' | ')}`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(figures));
}

const watchdog = setTimeout(() => fail('the whole run took too long'), RUN_MS);
main().then(() => clearTimeout(watchdog), (e) => fail(e.stack ?? String(e)));

// Plays the browser build in Chromium, Firefox and WebKit, as a player
// would: the menu shows, a tap (or a click where the engine has no touch)
// on Play starts a game whose office builds, a CV is hired, the employee
// walks to a desk, the sound starts after the first tap, a hidden tab stops
// the game, the best score survives a reload and a window that refuses
// storage plays on without losing it. Then each engine plays the same
// self-playing game, and its summary at the same frame must be the same in all.
//
//   node browser_test.mjs [PAGE_DIR] [--shots DIR] [--engines chromium,firefox,webkit]
//
// Prints one line per check and, per engine, a JSON line of figures; a
// failed check ends that engine's run (leaving failure-ENGINE.png) and the
// test exits 1 once every engine has run.
import {createServer} from 'node:http';
import {createReadStream, existsSync, mkdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {extname, join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import {ENGINES, launchEngine, startDisplay, startSound} from './engines.mjs';

const argv = process.argv.slice(2);
const option = (name) => {
  const at = argv.indexOf(name);
  return at >= 0 ? argv[at + 1] : undefined;
};
const shotsDir = option('--shots') ? resolve(option('--shots')) : null;
const engines = (option('--engines') ?? process.env.DESKBOUND_ENGINES ?? ENGINES.join(',')).split(',');
const pageDir = resolve(argv.find((a, i) => !a.startsWith('--') && !argv[i - 1]?.startsWith('--')) ??
                        new URL('../../build/web', import.meta.url).pathname);
// No wait may last for ever: every step has its own limit, each engine's run one more.
const STEP_MS = 60000;
const ENGINE_MS = 6 * 60000;
// The same game everywhere: seeded, self-playing, a fixed step a frame, in
// a window of the same size and pixel ratio.
const SAME_GAME = {query: '?seed=5&autoplay=greedy&dt=0.05', frames: 1200,
  viewport: {width: 480, height: 640, scale: 1}};
// Phones held both ways and a tablet, each played through a game of its own
// where the engine can stand in for a phone (Chromium): [viewport, safe
// insets (CSS px: top, right, bottom, left), name, through to the advert].
const SHAPES = [
  [{width: 390, height: 844, scale: 3}, [47, 0, 34, 0], 'phone-upright', true],
  [{width: 844, height: 390, scale: 3}, [0, 0, 0, 0], 'phone-on-its-side', true],
  [{width: 768, height: 1024, scale: 2}, [0, 0, 0, 0], 'tablet-upright', false],
];
const SHAPES_MS = 12 * 60000;

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain',
  '.json': 'application/json', '.png': 'image/png',
};

class CheckFailed extends Error {}
function fail(what) {
  throw new CheckFailed(what);
}
let started = Date.now();
function pass(engine, what) {
  console.log(`browser test: ${engine.name}: ok (${((Date.now() - started) / 1000).toFixed(1)} s): ${what}`);
}

// Runs before the page's own scripts: keeps what the page reports as
// errors and warnings where every engine's test can read them, and, under
// /refuse-open/ or /refuse-write/, plays a private window's storage.
// 'open': the page's first IndexedDB open fails as an old private window's
// did (later ones work, so a page that wrote after a failed read would
// overwrite what is stored); 'write': every write is refused, the
// transaction aborted, as a full quota does.
function prelude(refuse) {
  const t = window.deskboundTest = {problems: [], warnings: [], refuse};
  const keep = (list, how) => {
    const original = console[how].bind(console);
    console[how] = (...args) => {
      list.push(args.map(String).join(' '));
      original(...args);
    };
  };
  keep(t.problems, 'error');
  keep(t.warnings, 'warn');
  addEventListener('error', (e) => t.problems.push(`error: ${e.message}`));
  addEventListener('unhandledrejection', (e) => t.problems.push(`unhandled rejection: ${e.reason}`));
  const open = IDBFactory.prototype.open;
  t.open = (...args) => open.apply(indexedDB, args);
  if (refuse === 'open') {
    let refused = false;
    IDBFactory.prototype.open = function (...args) {
      if (refused) return open.apply(this, args);
      refused = true;
      const request = {error: null, result: undefined, readyState: 'pending'};
      setTimeout(() => {
        request.error = new DOMException(
            'A mutation operation was attempted on a database that did not allow mutations.', 'InvalidStateError');
        request.readyState = 'done';
        const event = new Event('error', {cancelable: true});
        Object.defineProperty(event, 'target', {value: request});
        request.onerror?.call(request, event);
      }, 0);
      return request;
    };
  }
  if (refuse === 'write') {
    for (const name of ['put', 'add']) {
      const write = IDBObjectStore.prototype[name];
      IDBObjectStore.prototype[name] = function (...args) {
        const request = write.apply(this, args);
        this.transaction.abort();
        return request;
      };
    }
  }
}

// The page's files as a static host would serve them; nothing outside the
// folder. index.html gets the prelude; /refuse-open/... and /refuse-write/...
// serve the same page (same origin, same storage) with storage refused.
// Every file served is counted for the transfer figure.
function serve(root) {
  const served = new Set();
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const refuse = /^\/refuse-(open|write)(\/.*)$/.exec(path);
    if (refuse) path = refuse[2];
    const file = resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + '/') || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    served.add(file.slice(root.length + 1));
    res.writeHead(200, {'Content-Type': types[extname(file)] ?? 'application/octet-stream'});
    if (file === join(root, 'index.html')) {
      const script = `<script>(${prelude})(${JSON.stringify(refuse?.[1] ?? null)});</script>`;
      res.end(readFileSync(file, 'utf8').replace('<head>', `<head>\n${script}`));
      return;
    }
    createReadStream(file).pipe(res);
  });
  server.served = served;
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// What the page fetched, gzip-compressed as a static host would send it.
function transferBytes(root, paths) {
  let total = 0;
  for (const path of paths) total += gzipSync(readFileSync(join(root, path)), {level: 9}).length;
  return total;
}

async function state(engine) {
  // Null until the game runs (the first frame is drawn).
  return engine.evaluate(() => window.deskboundFirstFrameMs ?
      JSON.parse(Module.UTF8ToString(Module.ccall('deskbound_state', 'number', [], []))) : null);
}
async function buttons(engine) {
  return engine.evaluate(() => window.deskboundFirstFrameMs ? JSON.parse(
      Module.UTF8ToString(Module.ccall('deskbound_buttons', 'number', [], []))) : null);
}
// What the office covers of the page in a game, CSS px; null out of one.
async function office(engine) {
  return engine.evaluate(() => window.deskboundFirstFrameMs ? JSON.parse(
      Module.UTF8ToString(Module.ccall('deskbound_office', 'number', [], []))) : null);
}
async function button(engine, name) {
  return (await buttons(engine))?.[name] ?? null;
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
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Colour and layout of a screenshot, read in the page from the PNG. Each box
// is [left, top, right, bottom] as fractions of the picture; for each the
// colours (4 bits a channel) covering at least 0.3% of it, and its glyph-like
// strokes: light and dark pixels, and steps between them along the rows.
async function look(engine, png, boxes) {
  return engine.evaluate(async (b64, boxes) => {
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

async function screenshot(engine, name) {
  const png = await engine.screenshot();
  if (shotsDir) writeFileSync(join(shotsDir, `${engine.name}-${name}`), Buffer.from(png, 'base64'));
  return png;
}

// Every button a finger can reach now is at least this big, in CSS pixels.
const FINGER_CSS = Number(process.env.FINGER_CSS ?? 44);
// Upright, the office spans at least this share of the screen's width.
const OFFICE_SHARE = 0.85;
async function checkFingerSize(engine, where) {
  const all = (await buttons(engine)) ?? {};
  const small = Object.entries(all).filter(([, b]) => b.reachable &&
      Math.min(b.width, b.height) < FINGER_CSS);
  if (small.length) {
    fail(`${where}: buttons under ${FINGER_CSS} CSS px: ` + small.map(([n, b]) =>
        `${n} ${b.width.toFixed(0)} x ${b.height.toFixed(0)}`).join(', '));
  }
  return Object.values(all).filter((b) => b.reachable).length;
}

// A new player's first game puts up hints that hold it; a person reads one
// and taps it away. True when there was one.
async function tapHintAway(engine) {
  const h = await button(engine, 'hint');
  if (!h?.reachable) return false;
  await engine.tap(h.x + h.width / 2, h.y + h.height / 2);
  return true;
}

// A finger's tap (a click where the engine has no touch) at the centre of
// a named button, once every button on screen is checked for size; a hint
// in the way is read and tapped away first.
async function tap(engine, name) {
  const b = await until(`the ${name} button`, async () => {
    if (name !== 'hint') await tapHintAway(engine);
    const r = await button(engine, name);
    return r && r.reachable ? r : null;
  });
  await checkFingerSize(engine, `before tapping ${name}`);
  await engine.tap(b.x + b.width / 2, b.y + b.height / 2);
  return b;
}

// Loads the page and waits for the game's first frame; the milliseconds
// from the page being asked for to that frame, and to its load event.
async function openGame(engine, url) {
  await engine.open(url, STEP_MS);
  const firstFrame = await until('the first frame', () => engine.evaluate(() => window.deskboundFirstFrameMs));
  const loaded = await engine.evaluate(() => performance.getEntriesByType('navigation')[0]?.loadEventStart);
  return {firstFrame: Math.round(firstFrame), loaded: Math.round(loaded)};
}

// The game's stored file as IndexedDB holds it (the page's store folder),
// or null when there is none. Read in the page and asked for until it is
// there: WebKit's driver may never return a promise that IndexedDB settles.
async function storedFile(engine) {
  await engine.evaluate(() => {
    const t = window.deskboundTest;
    t.read = null;
    const done = (value) => { t.read = value; };
    const request = t.open('/store');
    request.onerror = () => done({error: String(request.error)});
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        done({file: null});
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/store/store.txt');
      get.onsuccess = () => {
        db.close();
        done({file: get.result ? new TextDecoder().decode(get.result.contents) : null});
      };
      get.onerror = () => done({error: String(get.error)});
    };
  });
  const read = await until('IndexedDB to answer', () => engine.evaluate(() => window.deskboundTest.read), 10000);
  if (read.error) fail(`IndexedDB: ${read.error}`);
  return read.file;
}

async function play(engine, server, figures) {
  const base = `http://127.0.0.1:${server.address().port}/`;
  // A phone in portrait (Chromium and Firefox emulate one; WebKitGTK's
  // window is as narrow as its toolbar allows, at the display's density).
  const phone = await engine.setViewport({width: 390, height: 844, scale: 3, phone: true});
  server.served.clear();
  const first = await openGame(engine, base + '?seed=5');
  figures.first_menu_frame_ms = first.firstFrame;
  figures.load_event_ms = first.loaded;
  figures.transfer_gzip_bytes = transferBytes(pageDir, server.served);
  figures.files = server.served.size;
  pass(engine, `first menu frame ${first.firstFrame} ms after the page was asked for; ` +
       `${server.served.size} files, ${(figures.transfer_gzip_bytes / 1e6).toFixed(2)} MB gzip`);

  // The menu.
  await until('the menu scene', async () => {
    const s = await state(engine);
    return s && s.scene === 0 && (await button(engine, 'play'))?.reachable ? s : null;
  });
  await sleep(1500);  // the backdrop office builds
  const menuLook = await look(engine, await screenshot(engine, 'menu.png'), {
    office: [0.1, 0.3, 0.9, 0.7], title: [0.05, 0, 0.95, 0.1], buttons: [0.1, 0.82, 0.9, 1]});
  const pixels = [Math.round(phone.width * phone.scale), Math.round(phone.height * phone.scale)];
  if (menuLook.width !== pixels[0] || menuLook.height !== pixels[1]) {
    fail(`the canvas is not drawn at the screen's pixels (${menuLook.width} x ${menuLook.height}, not ${pixels.join(' x ')})`);
  }
  // The backdrop office between the title and the buttons, the title's
  // light letters on the dark background, the buttons' labels.
  expectAtLeast('menu: colours of the office', menuLook.office.colours, 8);
  expectAtLeast('menu: title strokes', menuLook.title.edges, 100);
  expectAtLeast('menu: title light pixels', menuLook.title.light, 2000 * phone.scale * phone.scale / 9);
  expectAtLeast('menu: button label strokes', menuLook.buttons.edges, 100 * phone.scale / 3);
  const scrolled = await engine.evaluate(() => [window.scrollX, window.scrollY,
      document.documentElement.scrollHeight - window.innerHeight]);
  if (scrolled.some((v) => v !== 0)) fail(`the page scrolls under the game (${scrolled})`);
  pass(engine, `menu shows at ${phone.width} x ${phone.height} x ${phone.scale} ` +
       `(office in ${menuLook.office.colours} colours, title ${menuLook.title.edges} strokes)`);
  // The fullscreen button shows where the browser has the API, and only there
  // (WebKit plays an iPhone's, which has none).
  const fullscreen = await engine.evaluate(() => ({
    api: typeof document.documentElement.requestFullscreen === 'function' && document.fullscreenEnabled === true,
    shown: !document.getElementById('fullscreen').hidden,
  }));
  if (fullscreen.api !== engine.fullscreen) fail(`the Fullscreen API is ${fullscreen.api ? '' : 'not '}there`);
  if (fullscreen.shown !== fullscreen.api) fail(`the fullscreen button ${fullscreen.shown ? 'shows' : 'is hidden'} with${fullscreen.api ? '' : 'out'} the API`);
  pass(engine, `the fullscreen button ${fullscreen.shown ? 'shows, as the browser has fullscreen' : 'is hidden, as the browser has no fullscreen'}`);
  // Firefox and WebKit hold Web Audio back until a tap or click, as a
  // phone's browser does; headless Chromium never does, so it is held here.
  const audioBefore = await engine.evaluate(async () => {
    if (Module.audioState() === 'running') await AL.currentCtx.audioCtx.suspend();
    return Module.audioState();
  });
  if (audioBefore !== 'suspended') fail(`sound could not be held back (${audioBefore})`);

  // Play, with a tap.
  await tap(engine, 'play');
  const game = await until('the game scene', async () => {
    const s = await state(engine);
    return s && s.scene === 1 && s.size > 0 ? s : null;
  });
  await until('the sound to start after the tap',
      async () => (await engine.evaluate(() => Module.audioState())) === 'running');
  // A tap is one click: the browser's mouse copy of it must not press again.
  if (game.games !== 1) fail(`one tap on Play started ${game.games} games`);
  pass(engine, `${engine.touch ? 'tap' : 'click'} on Play starts a game (office size ${game.size})`);
  const playing = await until('a sound playing', () => engine.evaluate(() =>
      Object.values(AL.currentCtx.sources).filter((s) => s.state === 0x1012 /* AL_PLAYING */).length));
  pass(engine, `sound ${audioBefore} before the tap, running after it, ${playing} voice(s) playing`);

  // The office builds and the first CV comes (some game days: software
  // GL on a busy machine may draw few frames); hire it.
  // A new player's first CV comes with its hint, which holds the game and
  // covers the card until a tap takes it away.
  await until('the first CV and its hint', async () => (await button(engine, 'hint'))?.reachable,
      4 * STEP_MS);
  const held = (await state(engine)).seconds;
  await new Promise((r) => setTimeout(r, 500));
  if ((await state(engine)).seconds !== held) fail('game time ran under the first hint');
  if ((await button(engine, 'cv-accept'))?.reachable) fail('the CV could be pressed through its hint');
  await tap(engine, 'hint');
  await until('the CV after the hint', async () => (await button(engine, 'cv-accept'))?.reachable);
  pass(engine, 'the first CV comes with a hint that holds the game until a tap takes it away');
  await tap(engine, 'cv-accept');
  const hired = await until('the hire', async () => {
    const s = await state(engine);
    return s && s.staff >= 1 && s.employees.length >= 1 ? s : null;
  });
  pass(engine, `a CV hired with a ${engine.touch ? 'tap' : 'click'} (staff ${hired.staff}, money ${hired.money})`);

  // The employee walks to a desk: it moves, then stays put for a second.
  // The frames drawn meanwhile give the frame rate at the phone's size.
  let last = hired.employees[0];
  let walked = 0;
  let stillSince = Date.now();
  const walkFrom = {at: Date.now(), frames: hired.frames};
  const sat = await until('the employee to walk and sit', async () => {
    await tapHintAway(engine);
    const s = await state(engine);
    const now = s.employees[0];
    const step = Math.hypot(now[0] - last[0], now[1] - last[1]);
    walked += step;
    last = now;
    if (step > 0.01) stillSince = Date.now();
    return walked > 1.0 && Date.now() - stillSince > 1000 ? s : null;
  });
  figures.phone_fps = Math.round(10 * (sat.frames - walkFrom.frames) / ((Date.now() - walkFrom.at) / 1000)) / 10;
  pass(engine, `the employee walked ${walked.toFixed(1)} m to a desk (${figures.phone_fps} frames a second)`);
  const gameLook = await look(engine, await screenshot(engine, 'game.png'), {
    office: [0.1, 0.3, 0.9, 0.7], money: [0, 0, 0.5, 0.06]});
  // The office with its staff, and the money's white glyphs on the top bar.
  expectAtLeast('game: colours of the office', gameLook.office.colours, 8);
  expectAtLeast('game: money strokes', gameLook.money.edges, 20);
  expectAtLeast('game: money dark pixels', gameLook.money.dark, 4000 * phone.scale * phone.scale / 9);

  // The tab hidden: the game's time stops and so does its sound, and the
  // pause menu is up when the tab is shown again; Resume plays on.
  const setHidden = (hidden) => engine.evaluate((h) => {
    for (const [name, value] of [['hidden', h], ['visibilityState', h ? 'hidden' : 'visible']]) {
      Object.defineProperty(document, name, {configurable: true, get: () => value});
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenAt = (await state(engine)).seconds;
  await sleep(1000);
  const hiddenState = await state(engine);
  const voices = await engine.evaluate(() => Object.values(AL.currentCtx.sources).map((s) => s.state));
  if (hiddenState.seconds !== hiddenAt) fail(`game time ran while hidden (${hiddenAt} -> ${hiddenState.seconds})`);
  if (voices.includes(0x1012)) fail('a sound kept playing while hidden');
  await setHidden(false);
  const pauseMenu = (s) => s.panels.find((p) => p.name === 'HUD/PauseMenu')?.visible;
  if (!pauseMenu(await state(engine))) fail('the pause menu is not up after the tab was hidden');
  await tap(engine, 'pause-resume');
  await until('the game to run again after Resume', async () => (await state(engine)).seconds > hiddenAt);
  pass(engine, `hidden, the game stops at ${hiddenAt.toFixed(2)} s with its sound paused; shown, ` +
       'it waits in the pause menu and Resume plays on');

  // Escape, pressed as the engine presses keys, pauses: the pause menu is up
  // and the clock stands; Escape again closes it and the game plays on. The
  // window losing the focus pauses it as well.
  const stands = async (what) => {
    const at = await until(`the pause menu after ${what}`, async () => {
      const s = await state(engine);
      return pauseMenu(s) ? s : null;
    });
    await sleep(500);
    const later = await state(engine);
    if (later.seconds !== at.seconds) fail(`game time ran in the pause menu after ${what} (${at.seconds} -> ${later.seconds})`);
    return at.seconds;
  };
  const runsOn = (what, from) => until(`the game to play on after ${what}`, async () => {
    const s = await state(engine);
    return !pauseMenu(s) && s.seconds > from;
  });
  await engine.press('Escape');
  const escaped = await stands('Escape');
  await engine.press('Escape');
  await runsOn('a second Escape', escaped);
  await engine.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const blurred = await stands('the window lost the focus');
  await engine.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await tap(engine, 'pause-resume');
  await runsOn('Resume', blurred);
  pass(engine, 'Escape pauses and Escape plays on; the window losing the focus pauses, Resume plays on');

  // The best score survives a reload: lose a fast game, then load again.
  await openGame(engine, base + '?seed=7&autoplay=idle&dt=1');
  await until('a lost game', async () => (await state(engine))?.losses >= 1, 4 * STEP_MS);
  const best = await until('the stored best', () => engine.evaluate(() => {
    try {
      return FS.readFile('/store/store.txt', {encoding: 'utf8'}).match(/^_best=(\d+)$/m)?.[1];
    } catch (e) {
      return null;
    }
  }));
  const kept = await until('the best kept in IndexedDB', async () => {
    const file = await storedFile(engine);
    return file?.match(/^_best=(\d+)$/m)?.[1] === best ? file : null;
  });
  const bestOnMenu = async () => {
    await until('the menu', async () => (await state(engine))?.scene === 0);
    return until('the best on the menu', async () => {
      const text = JSON.stringify((await state(engine)).labels ?? {});
      return text.includes(`Best - ${best} days`) ? text : null;
    });
  };
  await openGame(engine, base + '?seed=5');
  await bestOnMenu();
  pass(engine, `best score ${best} survives a reload and shows on the menu`);

  // A window that refuses storage: the game plays (a game is lost, which
  // saves), says once that results will not be kept, and what was stored
  // stays as it was.
  for (const refuse of ['open', 'write']) {
    await openGame(engine, `${base}refuse-${refuse}/?seed=7&autoplay=idle&dt=1`);
    await until(`a lost game with storage refused (${refuse})`, async () => (await state(engine))?.losses >= 1, 4 * STEP_MS);
    const said = await until('the page to say results will not be kept', async () => {
      const t = await engine.evaluate(() => ({
        warnings: window.deskboundTest.warnings.filter((w) => /will not be kept/.test(w)),
        notice: document.getElementById('notice')?.textContent ?? '',
      }));
      return t.warnings.length && t.notice ? t : null;
    }, 15000);
    await sleep(1000);  // every later save failing too
    const again = await engine.evaluate(() => window.deskboundTest.warnings.filter((w) => /will not be kept/.test(w)));
    if (again.length !== 1) fail(`storage refused (${refuse}): said ${again.length} times: ${again.join(' | ')}`);
    if (!/will not be kept/.test(said.notice)) fail(`storage refused (${refuse}): the page shows "${said.notice}"`);
    const now = await storedFile(engine);
    if (now !== kept) fail(`storage refused (${refuse}): what was stored changed:\n${kept}\n->\n${now}`);
    pass(engine, `storage refused (${refuse}): the game plays, says once "${said.notice}", the store is untouched`);
  }
  await openGame(engine, base + '?seed=5');
  await bestOnMenu();
  pass(engine, `the best score ${best} is still there after the refusals`);

  // The credits open in a new tab, the game's page staying where it was.
  const credits = await engine.openedTab(() => tap(engine, 'credits'), STEP_MS);
  if (!credits || !/^https?:\/\//.test(credits)) fail(`the credits did not open a web address (${credits})`);
  if ((await state(engine))?.scene !== 0) fail('the game page left its menu for the credits');
  pass(engine, `the credits open ${credits} in a new tab`);

  // A desktop window: the canvas follows the resize, and the mouse clicks.
  const desk = await engine.setViewport({width: 1280, height: 720, scale: 1});
  const wide = await until('the canvas to follow the resize', () => engine.evaluate((w, h) => {
    const c = document.getElementById('canvas');
    return c.width === w && c.height === h;
  }, Math.round(desk.width * desk.scale), Math.round(desk.height * desk.scale)));
  const how = await until('the how-to-play button', async () => {
    const b = await button(engine, 'how-to-play');
    return b?.reachable && b.x + b.width < desk.width ? b : null;
  });
  await engine.click(how.x + how.width / 2, how.y + how.height / 2);
  await until('the how-to-play panel after a click',
      async () => (await button(engine, 'how-to-play-close'))?.reachable);
  pass(engine, `the canvas follows a resize to ${wide && `${desk.width} x ${desk.height}`}, and a mouse click opens how-to-play`);
  const problems = [...engine.problems, ...await engine.evaluate(() => window.deskboundTest.problems)];
  if (problems.length) fail(`the page reported errors: ${problems.join(' | ')}`);
}

// The self-playing game's summary at frame SAME_GAME.frames, read in the
// frame it is reached: the probe runs on the animation frames, as the game
// does, so it sees every frame's count once.
async function sameGame(engine, server, figures) {
  const base = `http://127.0.0.1:${server.address().port}/`;
  const size = await engine.setViewport(SAME_GAME.viewport);
  if (size.width !== SAME_GAME.viewport.width || size.height !== SAME_GAME.viewport.height ||
      size.scale !== SAME_GAME.viewport.scale) {
    fail(`the same game wants a ${JSON.stringify(SAME_GAME.viewport)} page, got ${JSON.stringify(size)}`);
  }
  await openGame(engine, base + SAME_GAME.query);
  await engine.evaluate((want) => {
    const probe = window.deskboundTest.sameGame = {from: null, at: null, summary: null, missed: null};
    const tick = () => {
      const text = Module.UTF8ToString(Module.ccall('deskbound_state', 'number', [], []));
      const frames = Number(/"frames":(\d+)/.exec(text)?.[1]);
      if (probe.from === null) probe.from = {frames, ms: performance.now()};
      if (frames === want) {
        probe.summary = text;
        probe.at = performance.now();
      } else if (frames > want) {
        probe.missed = frames;
      } else {
        requestAnimationFrame(tick);
      }
    };
    requestAnimationFrame(tick);
  }, SAME_GAME.frames);
  const probe = await until(`frame ${SAME_GAME.frames}`, () => engine.evaluate(() => {
    const p = window.deskboundTest.sameGame;
    return p.summary || p.missed ? p : null;
  }), 5 * STEP_MS);
  if (probe.missed) fail(`the probe missed frame ${SAME_GAME.frames} (saw ${probe.missed})`);
  figures.same_game_fps = Math.round(10 * (SAME_GAME.frames - probe.from.frames) /
                                     ((probe.at - probe.from.ms) / 1000)) / 10;
  // The render quality each browser's frame times chose is the page's, not the game's.
  const {quality, ...summary} = JSON.parse(probe.summary);
  figures.same_game_quality = quality;
  pass(engine, `the same game at frame ${summary.frames}: day ${summary.days}, $ ${summary.money}, ` +
       `${summary.staff} staff (${figures.same_game_fps} frames a second at quality ${quality})`);
  return summary;
}

// A game that plays itself at one screen shape, from the menu through its
// loss to the advert: at every look, every button a finger can reach is at
// least FINGER_CSS on its short side and wholly inside the screen's safe
// area, and upright the office spans OFFICE_SHARE of the width. `safe`
// stands in for a notch and a home bar, passed to the game as
// env(safe-area-inset-*) would be, once the game runs (so the layout is
// seen to follow it). Leaves a picture of the game at its busiest and one
// of the advert; with `whole` false, stops at a busy enough picture.
async function fingersThroughAGame(engine, server, view, safe, name, whole) {
  const base = `http://127.0.0.1:${server.address().port}/`;
  await engine.setViewport({...view, phone: true});
  await openGame(engine, base + '?seed=5&autoplay=greedy&dt=0.05');
  await engine.evaluate((inset) => {
    const style = document.createElement('style');
    style.textContent = `#safe { padding: ${inset.map((v) => v + 'px').join(' ')} !important; }`;
    document.head.appendChild(style);
    window.deskboundMeasureSafeArea?.();
  }, safe);
  const [top, right, bottom, left] = safe;
  let looks = 0;
  let largest = 0;
  let smallest = Infinity;  // the shortest side of a reachable button
  // The least of the width the office spans, as a share of the screen's.
  let officeShare = Infinity;
  const upright = view.height > view.width;
  let pictured = -1;  // how busy the game was in the picture taken
  const seen = new Set();
  const end = Date.now() + 8 * STEP_MS;
  for (;;) {
    const all = (await buttons(engine)) ?? {};
    const reachable = Object.entries(all).filter(([, b]) => b.reachable);
    const bad = reachable.filter(([, b]) => Math.min(b.width, b.height) < FINGER_CSS - 0.5 ||
        b.x < left - 0.5 || b.y < top - 0.5 || b.x + b.width > view.width - right + 0.5 ||
        b.y + b.height > view.height - bottom + 0.5);
    // The insets reach the game with its next frame: from the second look on.
    if (bad.length && looks > 0) {
      fail(`${name}: buttons too small or off the safe screen: ` + bad.map(([n, b]) =>
          `${n} ${b.width.toFixed(0)} x ${b.height.toFixed(0)} at ${b.x.toFixed(0)},${b.y.toFixed(0)}`)
          .join(', '));
    }
    const room = await office(engine);
    if (room && looks > 0) {
      const share = room.width / view.width;
      officeShare = Math.min(officeShare, share);
      if (upright && share < OFFICE_SHARE) {
        fail(`${name}: the office spans ${(100 * share).toFixed(0)} % of the width ` +
             `(${room.width.toFixed(0)} of ${view.width} CSS px)`);
      }
    }
    looks++;
    largest = Math.max(largest, reachable.length);
    for (const [, b] of reachable) smallest = Math.min(smallest, b.width, b.height);
    for (const [n] of reachable) seen.add(n.replace(/^employee \d+ /, 'employee '));
    // The game at its busiest so far: bubbles' buttons, and a CV.
    const busy = reachable.filter(([n]) => n.startsWith('employee ')).length +
        (all['cv-accept']?.reachable ? 2 : 0);
    if (busy > pictured && !all['advert-close']?.reachable) {
      await screenshot(engine, `${name}.png`);
      pictured = busy;
      if (!whole && busy >= 4) break;
    }
    if (all['advert-close']?.reachable) break;
    if (Date.now() > end) fail(`${name}: no advert after ${looks} looks`);
    await sleep(200);
  }
  if (whole) await screenshot(engine, `${name}-advert.png`);
  pass(engine, `${name} ${view.width} x ${view.height}: ${looks} looks ` +
       `${whole ? 'through a game to its advert' : 'into a game'}, up to ${largest} buttons at once ` +
       `(${[...seen].sort().join(', ')}), each inside the safe area, the smallest side ` +
       `${smallest.toFixed(1)} CSS px; the office across at least ${(100 * officeShare).toFixed(1)} % ` +
       `of the width`);
}

// What differs between two summaries, key by key.
function differences(a, b) {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].filter((k) => JSON.stringify(a[k]) !== JSON.stringify(b[k]))
      .map((k) => `${k}: ${JSON.stringify(a[k])} / ${JSON.stringify(b[k])}`);
}

async function runEngine(name, server, services) {
  started = Date.now();
  const figures = {engine: name};
  let engine = null;
  let summary = null;
  let failure = null;
  const timer = {};
  const timeout = new Promise((_, no) => {
    const ms = ENGINE_MS + (name === 'chromium' ? SHAPES_MS : 0);
    timer.id = setTimeout(() => no(new CheckFailed(`the run took over ${ms / 60000} minutes`)), ms);
  });
  try {
    await Promise.race([timeout, (async () => {
      engine = await launchEngine(name, {...services, stepMs: STEP_MS});
      figures.launch_ms = Date.now() - started;
      await play(engine, server, figures);
      summary = await sameGame(engine, server, figures);
      // Only Chromium stands in for a phone's screen, pixels and touch.
      if (name === 'chromium') {
        for (const [view, safe, shape, whole] of SHAPES) {
          await fingersThroughAGame(engine, server, view, safe, shape, whole);
        }
      }
    })()]);
  } catch (e) {
    failure = e instanceof CheckFailed ? e.message : (e.stack ?? String(e));
    console.error(`browser test: ${name}: FAILED: ${failure}`);
    if (engine) {
      try {
        if (shotsDir) writeFileSync(join(shotsDir, `failure-${name}.png`), Buffer.from(await engine.screenshot(), 'base64'));
        console.error(`browser test: ${name}: state ${JSON.stringify(await state(engine))}`);
        console.error(`browser test: ${name}: buttons ${JSON.stringify(await buttons(engine))}`);
      } catch (e2) {
        // The page may be gone; the line above is what counts.
      }
    }
  } finally {
    clearTimeout(timer.id);
    // A browser that will not close holds the run no longer than this.
    if (engine) await Promise.race([engine.close().catch(() => {}), new Promise((r) => setTimeout(r, 15000).unref())]);
  }
  figures.run_s = Math.round((Date.now() - started) / 100) / 10;
  console.log(JSON.stringify(figures));
  return {name, summary, failure};
}

async function main() {
  if (!existsSync(join(pageDir, 'index.html'))) {
    console.error(`browser test: no built page in ${pageDir} (make web)`);
    process.exit(1);
  }
  const unknown = engines.filter((e) => !ENGINES.includes(e));
  if (unknown.length) {
    console.error(`browser test: no engine called ${unknown.join(', ')} (${ENGINES.join(', ')})`);
    process.exit(2);
  }
  if (shotsDir) mkdirSync(shotsDir, {recursive: true});
  const server = await serve(pageDir);
  // Firefox and WebKit draw on a display and play into a sound server.
  const services = {};
  const stops = [];
  if (engines.some((e) => e !== 'chromium')) {
    const display = await startDisplay();
    const sound = await startSound();
    services.display = display.display;
    services.sound = sound.server;
    stops.push(display.stop, sound.stop);
  }
  const results = [];
  try {
    for (const name of engines) results.push(await runEngine(name, server, services));
  } finally {
    server.close();
    server.closeAllConnections();
    for (const stop of stops) stop();
  }
  const failed = results.filter((r) => r.failure);
  const played = results.filter((r) => r.summary);
  if (played.length > 1) {
    const [first, ...others] = played;
    const disagree = others.filter((r) => JSON.stringify(r.summary) !== JSON.stringify(first.summary));
    if (disagree.length) {
      for (const r of disagree) {
        console.error(`browser test: FAILED: the same game differs in ${first.name} and ${r.name} at frame ` +
                      `${SAME_GAME.frames}:\n  ${differences(first.summary, r.summary).join('\n  ')}`);
      }
      failed.push(...disagree);
    } else {
      console.log(`browser test: ok: the same game agrees in ${played.map((r) => r.name).join(', ')} at frame ${SAME_GAME.frames}`);
    }
  }
  if (failed.length) {
    console.error(`browser test: FAILED in ${[...new Set(failed.map((r) => r.name))].join(', ')}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`browser test: FAILED: ${e.stack ?? e}`);
  process.exit(1);
});

// The three browser engines the page is played in, behind one small
// interface: Chromium (headless, through puppeteer-core over the DevTools
// protocol), Firefox (under Xvfb, puppeteer-core over WebDriver BiDi) and
// WebKit (WebKitGTK's MiniBrowser under Xvfb, through WebKitWebDriver).
//
// Headless Firefox has no WebGL2 here, so both others get a virtual display;
// Firefox starts Web Audio only with a sound server, so a PulseAudio with one
// silent sink serves both. Nothing reaches past localhost.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';
import {WebDriver} from './webdriver.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

// Helper processes (the display, the sound server) end with the run, however it ends.
const helpers = new Set();
process.on('exit', () => {
  for (const child of helpers) {
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch (e) {
      // Gone already.
    }
  }
});
function startHelper(command, args, options = {}) {
  const child = spawn(command, args, {detached: true, stdio: ['ignore', 'pipe', 'pipe'], ...options});
  helpers.add(child);
  const lines = [];
  const keep = (d) => {
    lines.push(String(d));
    if (lines.length > 50) lines.shift();
  };
  child.stdout?.on('data', keep);
  child.stderr?.on('data', keep);
  child.on('exit', () => helpers.delete(child));
  child.output = () => lines.join('');
  return child;
}
function stopHelper(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch (e) {
    // Gone already.
  }
}
async function waitFor(what, probe, ms, child) {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (child && child.exitCode !== null) throw new Error(`${what}: exited: ${child.output()}`);
    if (Date.now() > end) throw new Error(`${what}: not ready after ${ms} ms: ${child?.output() ?? ''}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A virtual X display with GLX (Mesa's software GL), big enough for a
// desktop-sized window. Xvfb picks a free display number itself.
export async function startDisplay() {
  const child = startHelper('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1200x24',
    '-nolisten', 'tcp', '+extension', 'GLX', '-noreset']);
  let number = '';
  child.stdout.on('data', (d) => { number += String(d); });
  const display = await waitFor('Xvfb', () => /^\d+\n/.test(number) && `:${number.trim()}`, 15000, child);
  return {display, stop: () => stopHelper(child)};
}

// A PulseAudio of this run only, with a silent sink, in a folder of its own
// (no cookie, no home, no system bus).
export async function startSound() {
  const dir = mkdtempSync(join(tmpdir(), 'deskbound-pulse-'));
  const socket = join(dir, 'native');
  const child = startHelper('pulseaudio', ['-n', '--daemonize=no', '--use-pid-file=no',
    '--exit-idle-time=-1', '--disable-shm=yes', '--log-target=stderr',
    '-L', 'module-null-sink sink_name=silent',
    '-L', `module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
  {env: {...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir, DBUS_SESSION_BUS_ADDRESS: 'disabled:'}});
  await waitFor('pulseaudio', () => existsSync(socket), 15000, child);
  return {
    server: `unix:${socket}`,
    stop: () => {
      stopHelper(child);
      rmSync(dir, {recursive: true, force: true});
    },
  };
}

// An engine driven through puppeteer: the DevTools protocol or WebDriver BiDi.
class PuppeteerEngine {
  constructor(name, browser, page, touch) {
    this.name = name;
    this.browser = browser;
    this.page = page;
    this.touch = touch;
    this.fullscreen = true;
    this.problems = [];
    page.on('pageerror', (e) => this.problems.push(String(e)));
    page.on('console', (m) => {
      if (m.type() === 'error') this.problems.push(m.text());
      if (process.env.VERBOSE) console.log(`${name} page: ${m.text()}`);
    });
  }

  async open(url, stepMs) {
    await this.page.goto(url, {waitUntil: 'load', timeout: stepMs});
  }

  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  async tap(x, y) {
    if (this.touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  click(x, y) {
    return this.page.mouse.click(x, y);
  }

  press(key) {
    return this.page.keyboard.press(key === 'Space' ? ' ' : key);
  }

  screenshot() {
    return this.page.screenshot({encoding: 'base64'});
  }

  async setViewport({width, height, scale = 1, phone = false}) {
    await this.page.setViewport({width, height, deviceScaleFactor: scale,
      isMobile: phone && this.touch, hasTouch: phone && this.touch});
    return {width, height, scale};
  }

  // The address of a tab that `action` opens; the tab is closed again and
  // the game's own brought back to the front.
  async openedTab(action, ms) {
    const before = new Set(await this.browser.pages());
    // The address a new tab is opened at: Chromium names it at once; Firefox
    // opens about:blank first, then shows the address it could not reach
    // (nothing past localhost is) inside its error page's.
    let url = null;
    const old = new Set(this.browser.targets());
    const seen = (t) => {
      let at = t.url();
      if (at.startsWith('about:neterror')) at = new URL(at).searchParams.get('u') ?? at;
      if (!url && !old.has(t) && t.type() === 'page' && /^https?:/.test(at)) url = at;
    };
    this.browser.on('targetcreated', seen);
    this.browser.on('targetchanged', seen);
    try {
      await action();
      const end = Date.now() + ms;
      while (!url && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    } finally {
      this.browser.off('targetcreated', seen);
      this.browser.off('targetchanged', seen);
    }
    for (const tab of await this.browser.pages()) if (!before.has(tab)) await tab.close();
    await this.page.bringToFront();
    return url;
  }

  async close() {
    await this.browser.close();
  }
}

// The same interface over a WebDriver session.
class WebDriverEngine {
  constructor(name, driver, chrome) {
    this.name = name;
    this.driver = driver;
    this.touch = false;  // WebKitGTK has no touch events; its touch actions arrive as a mouse
    this.fullscreen = false;  // as on an iPhone: see launchEngine
    this.problems = [];
    this.chrome = chrome;  // the window's size beyond the page's
  }

  async open(url) {
    await this.driver.navigate(url);  // returns once the page has loaded
  }

  evaluate(fn, ...args) {
    return this.driver.execute(fn, ...args);
  }

  tap(x, y) {
    return this.driver.pointer('mouse', x, y);
  }

  click(x, y) {
    return this.driver.pointer('mouse', x, y);
  }

  press(key) {
    return this.driver.key(key);
  }

  screenshot() {
    return this.driver.screenshot();
  }

  // The window is sized so that the page gets the size asked for, where the
  // window allows it (MiniBrowser's toolbar keeps it 447 px wide at least);
  // the pixel ratio is the display's.
  async setViewport({width, height}) {
    await this.driver.setWindowRect({x: 0, y: 0, width: width + this.chrome.width, height: height + this.chrome.height});
    const [w, h, scale] = await this.evaluate(() => [innerWidth, innerHeight, devicePixelRatio]);
    return {width: w, height: h, scale};
  }

  async openedTab(action, ms) {
    const before = new Set(await this.driver.handles());
    const game = (await this.driver.call('GET', 'window'));
    await action();
    const end = Date.now() + ms;
    let opened = null;
    while (!opened && Date.now() < end) {
      opened = (await this.driver.handles()).find((h) => !before.has(h)) ?? null;
      if (!opened) await new Promise((r) => setTimeout(r, 100));
    }
    if (!opened) return null;
    await this.driver.call('POST', 'window', {handle: opened});
    let url = '';
    while (Date.now() < end && (!url || url === 'about:blank')) {
      url = await this.driver.call('GET', 'url');
      if (!url || url === 'about:blank') await new Promise((r) => setTimeout(r, 100));
    }
    await this.driver.call('DELETE', 'window');
    await this.driver.call('POST', 'window', {handle: game});
    return url;
  }

  async close() {
    await this.driver.close();
  }
}

function miniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  for (const arch of readdirSync('/usr/lib').filter((d) => /-linux-/.test(d))) {
    for (const dir of readdirSync(join('/usr/lib', arch)).filter((d) => /^webkit2gtk-/.test(d)).sort().reverse()) {
      const path = join('/usr/lib', arch, dir, 'MiniBrowser');
      if (existsSync(path)) return path;
    }
  }
  throw new Error('no MiniBrowser (scripts/install-deps.sh --web installs webkit2gtk-driver)');
}

// Starts `name` with what it needs from `env` ({display, sound}); every
// protocol call is bounded by stepMs.
export async function launchEngine(name, {display, sound, stepMs}) {
  if (name === 'chromium') {
    const browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      // Software WebGL2 (ANGLE on SwiftShader); sound held back until a tap,
      // as a phone's browser does. The sandbox needs a user of its own.
      args: [...(asRoot ? ['--no-sandbox'] : []), '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
        '--autoplay-policy=user-gesture-required', '--mute-audio'],
      protocolTimeout: stepMs,
    });
    return new PuppeteerEngine(name, browser, await browser.newPage(), true);
  }
  const env = {...process.env, DISPLAY: display, PULSE_SERVER: sound};
  if (name === 'firefox') {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
      headless: false,
      env,
      protocolTimeout: stepMs,
      extraPrefsFirefox: {
        // Anything but localhost goes to a closed port.
        'network.proxy.type': 1,
        'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': 9,
        'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': 9,
        'network.proxy.allow_hijacking_localhost': false,
      },
    });
    const pages = await browser.pages();
    return new PuppeteerEngine(name, browser, pages[0] ?? await browser.newPage(), false);
  }
  if (name === 'webkit') {
    const driver = await WebDriver.start(process.env.WEBKIT_WEBDRIVER ?? 'WebKitWebDriver', {env, timeoutMs: stepMs});
    try {
      // Without the Fullscreen API, as Safari on an iPhone; anything but
      // localhost goes to a closed port.
      await driver.newSession({'webkitgtk:browserOptions': {binary: miniBrowser(),
        args: ['--automation', '--enable-fullscreen=false',
          '--proxy=http://127.0.0.1:9', '--ignore-host=127.0.0.1']}});
      await driver.navigate('about:blank');
      const chrome = await driver.execute(() => ({width: outerWidth - innerWidth, height: outerHeight - innerHeight}));
      return new WebDriverEngine(name, driver, chrome);
    } catch (e) {
      await driver.close();
      throw new Error(`${e.message}\n${driver.output()}`);
    }
  }
  throw new Error(`no engine called ${name} (${ENGINES.join(', ')})`);
}

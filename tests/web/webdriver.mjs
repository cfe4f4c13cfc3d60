// A small client of the standard WebDriver HTTP protocol, enough to play a
// page in WebKitGTK's MiniBrowser through WebKitWebDriver: a session, page
// loads, scripts, pointer and key actions, window sizes and screenshots.
// Every request has a time limit, so a stuck browser fails the step instead
// of hanging the run.
import {spawn} from 'node:child_process';
import {createServer} from 'node:net';

// The WebDriver names of the keys the page uses; other keys are their character.
const KEYS = {Escape: '\uE00C', Enter: '\uE007', Backspace: '\uE003', Space: ' ', Tab: '\uE004'};

export class WebDriverError extends Error {}

async function freePort() {
  const server = createServer();
  await new Promise((ok, no) => server.once('error', no).listen(0, '127.0.0.1', ok));
  const {port} = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

export class WebDriver {
  // Starts `driver` (a WebDriver server binary) on a free local port and waits
  // until it answers. Its output is kept for a failure's report.
  static async start(driver, {env = process.env, timeoutMs = 60000} = {}) {
    const port = await freePort();
    // Its own process group, so the browser it starts goes when it does.
    const child = spawn(driver, [`--port=${port}`], {env, detached: true, stdio: ['ignore', 'pipe', 'pipe']});
    const wd = new WebDriver(`http://127.0.0.1:${port}`, child, timeoutMs);
    const end = Date.now() + 10000;
    for (;;) {
      if (child.exitCode !== null) throw new WebDriverError(`${driver} exited: ${wd.output()}`);
      try {
        if ((await wd.request('GET', '/status', undefined, 2000))?.ready) return wd;
      } catch (e) {
        // Not listening yet.
      }
      if (Date.now() > end) {
        wd.kill();
        throw new WebDriverError(`${driver} did not answer on port ${port}`);
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  constructor(base, child, timeoutMs) {
    this.base = base;
    this.child = child;
    this.timeoutMs = timeoutMs;
    this.session = null;
    this.lines = [];
    const keep = (data) => {
      this.lines.push(...String(data).split('\n').filter(Boolean));
      if (this.lines.length > 200) this.lines.splice(0, this.lines.length - 200);
      if (process.env.VERBOSE) process.stderr.write(`webdriver: ${data}`);
    };
    child.stdout.on('data', keep);
    child.stderr.on('data', keep);
  }

  output() {
    return this.lines.slice(-20).join('\n');
  }

  async request(method, path, body, timeoutMs = this.timeoutMs) {
    let response;
    try {
      response = await fetch(this.base + path, {
        method,
        headers: body === undefined ? {} : {'Content-Type': 'application/json; charset=utf-8'},
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(timeoutMs),
      });
    } catch (e) {
      throw new WebDriverError(`${method} ${path}: ${e.name === 'TimeoutError' ? `no answer in ${timeoutMs} ms` : e.message}`);
    }
    const text = await response.text();
    let answer;
    try {
      answer = JSON.parse(text);
    } catch (e) {
      throw new WebDriverError(`${method} ${path}: HTTP ${response.status}, not JSON: ${text.slice(0, 200)}`);
    }
    if (!response.ok || answer?.value?.error) {
      const v = answer?.value ?? {};
      throw new WebDriverError(`${method} ${path}: ${v.error ?? response.status}: ${v.message ?? text.slice(0, 200)}`);
    }
    return answer.value;
  }

  // `command` is relative to the session: 'url', 'execute/sync', ...
  call(method, command, body) {
    return this.request(method, `/session/${this.session}/${command}`, body);
  }

  async newSession(capabilities) {
    const value = await this.request('POST', '/session', {capabilities: {alwaysMatch: capabilities}});
    this.session = value.sessionId;
    this.capabilities = value.capabilities;
    // The page's own scripts may take long (a game's first frame); the
    // request's time limit is what bounds them here.
    await this.call('POST', 'timeouts', {script: this.timeoutMs, pageLoad: this.timeoutMs});
    return value;
  }

  navigate(url) {
    return this.call('POST', 'url', {url});
  }

  // Runs fn(...args) in the page and answers its (awaited) JSON value.
  execute(fn, ...args) {
    const script = typeof fn === 'function' ? `return (${fn}).apply(null, arguments);` : fn;
    return this.call('POST', 'execute/sync', {script, args});
  }

  pointer(type, x, y) {
    return this.call('POST', 'actions', {actions: [{
      type: 'pointer', id: type, parameters: {pointerType: type},
      actions: [
        {type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0},
        {type: 'pointerDown', button: 0},
        {type: 'pointerUp', button: 0},
      ],
    }]});
  }

  key(name) {
    const value = KEYS[name] ?? name;
    return this.call('POST', 'actions', {actions: [{
      type: 'key', id: 'keyboard', actions: [{type: 'keyDown', value}, {type: 'keyUp', value}],
    }]});
  }

  async screenshot() {
    return this.call('GET', 'screenshot');
  }

  setWindowRect(rect) {
    return this.call('POST', 'window/rect', rect);
  }

  handles() {
    return this.call('GET', 'window/handles');
  }

  async close() {
    if (this.session) {
      try {
        await this.request('DELETE', `/session/${this.session}`, undefined, 10000);
      } catch (e) {
        // The process group goes below anyway.
      }
      this.session = null;
    }
    this.kill();
  }

  kill() {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return;
    try {
      process.kill(-this.child.pid, 'SIGTERM');
    } catch (e) {
      // Gone already.
    }
  }
}

// Runs the em++ build of the navigation check behind the bridge, as the page
// does, and compares its figures with the native build's.
//   node run-check.mjs node NAV_CHECK.cjs NATIVE.txt
//   node run-check.mjs browser PAGE_DIR NATIVE.txt   (Debian's chromium, headless)
// PAGE_DIR holds check.html, nav-check.mjs/.wasm and nav/ (stage-web-nav.sh).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [mode, target, nativeFile] = process.argv.slice(2);
if (!['node', 'browser'].includes(mode) || !target || !nativeFile) {
    console.error('usage: node run-check.mjs node|browser NAV_CHECK.cjs|PAGE_DIR NATIVE.txt');
    process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));

// The check's output lines, and the bridge's live handles at its end.
async function runInNode(checkJs) {
    const { load } = await import('./deskbound-nav.mjs');
    const wasm = path.join(here,
                           'node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm');
    // Node cannot fetch a file: URL, so the package gets its wasm handed over.
    await load({ wasmBinary: fs.readFileSync(wasm) });
    const lines = [];
    const createNavCheck = createRequire(import.meta.url)(path.resolve(checkJs));
    const status = await new Promise((resolve) => {
        createNavCheck({
            // Debian's emscripten would fetch() a plain path under node 20: hand it over.
            wasmBinary: fs.readFileSync(checkJs.replace(/\.c?js$/, '.wasm')),
            print: (l) => { lines.push(l); },
            printErr: (l) => { console.error(l); },
            onExit: resolve,
            quit: (code) => resolve(code),
        }).catch((e) => { lines.push(`FAIL the check threw: ${e}`); resolve(100); });
    });
    const { meshes, tiles, bakes } = globalThis.DeskboundNav.liveHandles();
    lines.push(`live ${meshes} ${tiles} ${bakes}`, `status ${status}`);
    return lines;
}

const types = { '.html': 'text/html', '.mjs': 'text/javascript', '.js': 'text/javascript',
                '.wasm': 'application/wasm' };

// Serves PAGE_DIR on 127.0.0.1, opens check.html in headless chromium and reads
// the page's console from chromium's log until the check says it is done.
async function runInBrowser(pageDir) {
    const root = path.resolve(pageDir);
    const server = http.createServer((req, res) => {
        const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) ||
            !fs.statSync(file).isFile()) {
            res.writeHead(404).end();
            return;
        }
        res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
        fs.createReadStream(file).pipe(res);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const url = `http://127.0.0.1:${server.address().port}/check.html`;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'deskbound-nav-chromium-'));
    const chromium = spawn('chromium', ['--headless=new', '--no-sandbox', '--enable-logging=stderr',
                                        '--v=0', `--user-data-dir=${profile}`, url],
                           { stdio: ['ignore', 'ignore', 'pipe'] });
    const lines = [];
    try {
        await new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error('no answer from the page in 120 s')),
                                     120000);
            let pending = '';
            chromium.stderr.on('data', (chunk) => {
                pending += chunk;
                let nl;
                while ((nl = pending.indexOf('\n')) >= 0) {
                    const raw = pending.slice(0, nl);
                    pending = pending.slice(nl + 1);
                    // [pid:tid:time:INFO:CONSOLE:13] "the line", source: ... (13)
                    const m = raw.match(/:CONSOLE(?:\(\d+\))?:?\d*\] "(.*)", source:/);
                    if (!m) continue;
                    lines.push(m[1]);
                    if (m[1].startsWith('status ')) {
                        clearTimeout(timer);
                        resolve();
                    }
                }
            });
            chromium.on('exit', (code) => reject(new Error(`chromium ended (${code})`)));
            chromium.on('error', reject);
        });
    } catch (e) {
        lines.push(`FAIL ${e.message}`, 'status 100');
    } finally {
        chromium.removeAllListeners('exit');
        if (chromium.exitCode === null) {
            const ended = new Promise((resolve) => chromium.once('exit', resolve));
            chromium.kill();
            await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 5000))]);
        }
        server.close();
        try {
            fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
        } catch (e) {
            console.log(`run-check: could not remove ${profile}: ${e.message}`);
        }
    }
    return lines;
}

const lines = mode === 'node' ? await runInNode(target) : await runInBrowser(target);
const status = Number((lines.find((l) => l.startsWith('status ')) ?? 'status 100').split(' ')[1]);
for (const l of lines) {
    if (l.startsWith('FAIL') || l.startsWith('timing')) console.log(`${mode}: ${l}`);
}

const figures = (all) => new Map(all
    .filter((l) => l.startsWith('figure '))
    .map((l) => { const [, name, value] = l.split(' '); return [name, Number(value)]; }));

// The two builds bake with different releases of Recast/Detour: a path may
// take another corner, but not another way.
const nativeLines = fs.readFileSync(nativeFile, 'utf8').split('\n');
const web = figures(lines);
const native = figures(nativeLines);
let mismatches = 0;
let largest = 0;
for (const [name, expected] of native) {
    const got = web.get(name);
    if (got !== undefined) largest = Math.max(largest, Math.abs(got - expected));
    const tolerance = Math.max(0.05, Math.abs(expected) * 0.02);
    if (got === undefined || Math.abs(got - expected) > tolerance) {
        console.log(`MISMATCH ${name}: ${mode} ${got} native ${expected}`);
        ++mismatches;
    }
}
for (const l of nativeLines) if (l.startsWith('timing')) console.log(`native: ${l}`);

const live = (lines.find((l) => l.startsWith('live ')) ?? 'live ? ? ?').split(' ').slice(1);
if (live.some((n) => n !== '0')) {
    console.log(`LEAK the check left ${live[0]} mesh(es), ${live[1]} tile(s) and ${live[2]} ` +
                'bake(s) alive in the bridge');
    ++mismatches;
}
const ok = status === 0 && mismatches === 0;
console.log(ok ? `web-nav-check (${mode}): ok (${native.size} figures agree, largest difference ${largest})`
               : `web-nav-check (${mode}): FAILED (status ${status}, ${mismatches} mismatch(es))`);
process.exit(ok ? 0 : 1);

// Runs the em++ build of the navigation check in node behind the bridge, as the
// page does, then compares its figures with the native build's.
// Usage: node run-check.mjs nav-check.cjs native.txt

import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { load } from './deskbound-nav.mjs';

const [checkJs, nativeFile] = process.argv.slice(2);
if (!checkJs || !nativeFile) {
    console.error('usage: node run-check.mjs nav-check.cjs native.txt');
    process.exit(2);
}

const here = path.dirname(fileURLToPath(import.meta.url));
const wasm = path.join(here, 'node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm');
// Node cannot fetch a file: URL, so the package gets its wasm handed over.
await load({ wasmBinary: fs.readFileSync(wasm) });

const figures = (text) => new Map(text.split('\n')
    .filter((l) => l.startsWith('figure '))
    .map((l) => { const [, name, value] = l.split(' '); return [name, Number(value)]; }));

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
    }).catch((e) => { console.error(`run-check: the check threw: ${e}`); resolve(100); });
});

const output = lines.join('\n');
for (const l of lines) if (l.startsWith('FAIL') || l.startsWith('timing')) console.log(`web: ${l}`);

// The two builds bake with different releases of Recast/Detour: a path may
// take another corner, but not another way.
const web = figures(output);
const native = figures(fs.readFileSync(nativeFile, 'utf8'));
let mismatches = 0;
for (const [name, expected] of native) {
    const got = web.get(name);
    const tolerance = Math.max(0.05, Math.abs(expected) * 0.02);
    if (got === undefined || Math.abs(got - expected) > tolerance) {
        console.log(`MISMATCH ${name}: web ${got} native ${expected}`);
        ++mismatches;
    }
}
for (const l of fs.readFileSync(nativeFile, 'utf8').split('\n'))
    if (l.startsWith('timing')) console.log(`native: ${l}`);

const { meshes, tiles } = globalThis.DeskboundNav.liveHandles();
if (meshes !== 0 || tiles !== 0) {
    console.log(`LEAK the check left ${meshes} mesh(es) and ${tiles} tile(s) alive in the bridge`);
    ++mismatches;
}
const ok = status === 0 && mismatches === 0;
console.log(ok ? `web-nav-check: ok (${native.size} figures agree)`
               : `web-nav-check: FAILED (status ${status}, ${mismatches} mismatch(es))`);
process.exit(ok ? 0 : 1);

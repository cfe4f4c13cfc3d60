#!/usr/bin/env python3
"""Lays out the browser build's page for a static host.

Takes what the build made (the game's .js, .wasm and packed data, the icons)
and the navigation package, and writes OUT afresh:

  index.html, sw.js, manifest.webmanifest, credits.html, licenses.txt, icons,
  _headers, and the big files named after their content
  (deskbound.<hash>.wasm ...), so a host and a browser may keep those for
  good while index.html and the worker are asked for anew.

Every address in the page is relative, so it works from any sub-path. No
file may hold a path of the build machine: the build stops if one does.

Usage: stage-web-page.py --stage DIR --shell DIR --nav DIR --out DIR
                         --version V --source DIR --build DIR
"""
import argparse
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

NAV_PACKAGE = 'node_modules/@recast-navigation'
THEME = '#2b2f3a'
# The Debian packages whose code is compiled into the wasm, for the licences.
COMPILED_IN = ['libglm-dev', 'nlohmann-json3-dev', 'libfmt-dev', 'libcli11-dev', 'libstb-dev']


def die(text):
    print(f'stage-web-page: {text}', file=sys.stderr)
    sys.exit(1)


def hashed_name(path, stem, suffix):
    digest = hashlib.sha256(path.read_bytes()).hexdigest()[:12]
    return f'{stem}.{digest}{suffix}'


def bundle_navigation(nav_dir, stage):
    """The bridge and the package it imports as one minified module."""
    if not (nav_dir / NAV_PACKAGE / 'core').is_dir() or (
            (nav_dir / 'package-lock.json').stat().st_mtime >
            (nav_dir / 'node_modules/.package-lock.json').stat().st_mtime):
        if not shutil.which('npm'):
            die("npm is missing (Debian's npm; scripts/install-deps.sh --web)")
        subprocess.run(['npm', 'ci', '--no-audit', '--no-fund', '--loglevel=error'],
                       cwd=nav_dir, check=True)
    esbuild = shutil.which('esbuild')
    if not esbuild:
        die("esbuild is missing (Debian's esbuild; scripts/install-deps.sh --web)")
    out = stage / 'deskbound-nav.mjs'
    # No legal comments: the licences are in licenses.txt, beside the page.
    # The package's own loader (with its wasm inline) is left out: the bridge
    # hands the package the loader it imports itself.
    subprocess.run([esbuild, str(nav_dir / 'deskbound-nav.mjs'), '--bundle', '--minify',
                    '--format=esm', '--legal-comments=none', '--log-level=warning',
                    '--external:@recast-navigation/wasm',
                    f'--outfile={out}'], check=True)
    return out


def debian_licence(package):
    path = pathlib.Path('/usr/share/doc') / package / 'copyright'
    if not path.is_file():
        die(f'{path} is missing (scripts/install-deps.sh)')
    return path.read_text(encoding='utf-8', errors='replace')


def emscripten_licence():
    """Emscripten's own stanza and musl's, with their licence texts."""
    text = debian_licence('emscripten')
    paragraphs = re.split(r'\n\s*\n', text)
    wanted = []
    names = set()
    for p in paragraphs:
        files = re.match(r'Files:\s*(.*)', p)
        if files and (files.group(1).split()[0] == '*' or 'musl' in files.group(1)):
            wanted.append(p)
            licence = re.search(r'^License:\s*(\S+)', p, re.M)
            if licence:
                names.add(licence.group(1))
    for p in paragraphs:
        licence = re.match(r'License:\s*(\S+)', p)
        if licence and licence.group(1) in names and not p.startswith('Files:'):
            wanted.append(p)
    if not wanted:
        die('no Files: * stanza in emscripten\'s copyright file')
    return '\n\n'.join(wanted)


def licences(nav_dir, font_copyright):
    parts = [('DejaVu Sans Bold', pathlib.Path(font_copyright).read_text(encoding='utf-8')),
             ('Emscripten (runtime and musl libc)', emscripten_licence())]
    for name in ('core', 'wasm'):
        parts.append((f'@recast-navigation/{name}',
                      (nav_dir / NAV_PACKAGE / name / 'LICENSE').read_text(encoding='utf-8')))
    # Recast & Detour's notice heads the package's wasm loader.
    loader = (nav_dir / NAV_PACKAGE / 'wasm/dist/recast-navigation.wasm.js').read_text(encoding='utf-8')
    header = []
    for line in loader.splitlines():
        if not line.startswith('//'):
            break
        header.append(line[2:].strip())
    parts.append(('Recast & Detour', '\n'.join(header).strip()))
    for package in COMPILED_IN:
        parts.append((package, debian_licence(package)))
    out = []
    for title, text in parts:
        out.append('=' * 72 + '\n' + title + '\n' + '=' * 72 + '\n\n' + text.strip() + '\n')
    return '\n'.join(out)


def manifest(icons):
    return {
        'id': './',
        'name': 'Deskbound',
        'short_name': 'Deskbound',
        'description': 'An office-management game: hire, manage and keep the money above zero.',
        'lang': 'en',
        'start_url': './',
        'scope': './',
        'display': 'standalone',
        'display_override': ['fullscreen', 'standalone'],
        'orientation': 'any',
        'background_color': THEME,
        'theme_color': THEME,
        'categories': ['games'],
        'icons': icons,
    }


def main():
    ap = argparse.ArgumentParser()
    for name in ('stage', 'shell', 'nav', 'out', 'source', 'build', 'font-copyright'):
        ap.add_argument('--' + name, required=True, type=pathlib.Path)
    ap.add_argument('--version', required=True)
    a = ap.parse_args()
    stage, shell, nav, out = a.stage.resolve(), a.shell.resolve(), a.nav.resolve(), a.out.resolve()

    # Only what the last staging wrote goes: OUT may be a folder of the user's.
    listing = stage / 'page-files.txt'
    if listing.is_file():
        for name in listing.read_text().split('\n'):
            if name and '/' not in name and (out / name).is_file():
                (out / name).unlink()
    out.mkdir(parents=True, exist_ok=True)
    # The layout before the page kept its files by content hash.
    for old in ('deskbound.js', 'deskbound.wasm', 'deskbound.data', 'deskbound-data.txt',
                'DejaVuSans-copyright.txt'):
        if (out / old).is_file():
            (out / old).unlink()
    if (out / 'nav').is_dir():
        shutil.rmtree(out / 'nav')

    navigation = bundle_navigation(nav, stage)
    big = {
        'js': (stage / 'deskbound.js', 'deskbound', '.js'),
        'wasm': (stage / 'deskbound.wasm', 'deskbound', '.wasm'),
        'data': (stage / 'deskbound.data', 'deskbound', '.data'),
        'nav': (navigation, 'navigation', '.mjs'),
        'navWasm': (nav / NAV_PACKAGE / 'wasm/dist/recast-navigation.wasm.wasm', 'navigation', '.wasm'),
    }
    written = []
    files = {}
    for key, (path, stem, suffix) in big.items():
        if not path.is_file():
            die(f'{path} is missing')
        name = hashed_name(path, stem, suffix)
        shutil.copyfile(path, out / name)
        written.append(name)
        files[key] = {'url': name, 'bytes': path.stat().st_size}

    icons = []
    for png in sorted((stage / 'icons').glob('*.png')):
        shutil.copyfile(png, out / png.name)
        written.append(png.name)
    for size, name, purpose in ((192, 'icon-192.png', 'any'), (512, 'icon-512.png', 'any'),
                                (512, 'icon-maskable-512.png', 'maskable')):
        if name not in written:
            die(f'the icon {name} was not painted')
        icons.append({'src': name, 'sizes': f'{size}x{size}', 'type': 'image/png', 'purpose': purpose})

    (out / 'manifest.webmanifest').write_text(json.dumps(manifest(icons), indent=2) + '\n')
    (out / 'licenses.txt').write_text(licences(nav, a.font_copyright))
    (out / 'credits.html').write_text(
        (shell / 'credits.html').read_text().replace('@VERSION@', a.version))
    (out / 'index.html').write_text(
        (shell / 'index.html').read_text().replace('@FILES@', json.dumps(files, sort_keys=True)))
    written += ['manifest.webmanifest', 'licenses.txt', 'credits.html', 'index.html']

    # The worker keeps every file of the page; its version is all of them.
    precache = sorted(written)
    version = hashlib.sha256(
        b''.join(hashlib.sha256((out / n).read_bytes()).digest() for n in precache)).hexdigest()[:16]
    (out / 'sw.js').write_text((shell / 'sw.js').read_text()
                               .replace('@VERSION@', version)
                               .replace('@FILES@', json.dumps(precache)))
    written.append('sw.js')

    # For hosts that read one (Netlify, Cloudflare Pages): hashed files for
    # good, the page and the worker asked for anew every time.
    headers = ['/*', '  X-Content-Type-Options: nosniff', '']
    for entry in files.values():
        headers += [f'/{entry["url"]}', '  Cache-Control: public, max-age=31536000, immutable', '']
    for name in ('/', '/index.html', '/sw.js', '/manifest.webmanifest'):
        headers += [name, '  Cache-Control: no-cache', '']
    (out / '_headers').write_text('\n'.join(headers))
    written.append('_headers')
    listing.write_text('\n'.join(sorted(written)) + '\n')

    # No path of this machine in anything served.
    machine = sorted({str(a.source.resolve()), str(a.build.resolve()), str(stage), str(out)})
    for name in written:
        data = (out / name).read_bytes()
        for path in machine:
            if path.encode() in data:
                die(f'{name} holds the build machine\'s path {path}')
    for name in sorted(os.listdir(out)):
        if name not in written and (out / name).is_file():
            print(f'stage-web-page: {name} in {out} is not the build\'s', file=sys.stderr)


if __name__ == '__main__':
    main()

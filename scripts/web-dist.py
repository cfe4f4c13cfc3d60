#!/usr/bin/env python3
"""Packs the built page into a zip a static host takes as it is: index.html
at its root, _headers beside it for hosts that read one. The same page
gives the same zip: names sorted, one fixed time, no owner.

Usage: web-dist.py PAGE_DIR OUT.zip
"""
import pathlib
import sys
import zipfile

FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    page, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    if not (page / 'index.html').is_file() or not (page / 'sw.js').is_file():
        print(f'web-dist: no built page in {page} (make web)', file=sys.stderr)
        sys.exit(1)
    files = sorted(p for p in page.rglob('*') if p.is_file())
    partial = out.with_suffix('.zip.part')
    with zipfile.ZipFile(partial, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for path in files:
            info = zipfile.ZipInfo(path.relative_to(page).as_posix(), FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, path.read_bytes())
    with zipfile.ZipFile(partial) as z:
        names = set(z.namelist())
        if z.testzip() is not None or not {'index.html', 'sw.js', '_headers'} <= names:
            print(f'web-dist: {partial} came out wrong', file=sys.stderr)
            sys.exit(1)
    partial.replace(out)
    print(f'web-dist: {out} ({len(files)} files, {out.stat().st_size} bytes)')


if __name__ == '__main__':
    main()

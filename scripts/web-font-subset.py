#!/usr/bin/env python3
"""Cuts the page's font down to the characters the game can show.

Keeps Latin-1 and the common typographic marks, for safety, and every
character of the game's texts: the string literals of the sources and the
data files given. Drops the hinting, which the game's rasteriser never reads.
Needs Debian's python3-fonttools.

Usage: web-font-subset.py FONT OUT SOURCE_OR_DATA_DIR...
"""
import pathlib
import re
import sys

try:
    from fontTools import subset
except ImportError:
    print("web-font-subset: fontTools is missing (Debian's python3-fonttools; "
          "scripts/install-deps.sh --web)", file=sys.stderr)
    sys.exit(2)

SAFE = set(range(0x20, 0x7f)) | set(range(0xa0, 0x100)) | {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026, 0x20ac, 0x2212, 0xfffd}
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def characters(folders):
    found = set()
    for folder in folders:
        for path in pathlib.Path(folder).rglob('*'):
            if path.suffix not in ('.cpp', '.h', '.json') or not path.is_file():
                continue
            for text in STRING.findall(path.read_text(encoding='utf-8', errors='replace')):
                found.update(ord(c) for c in text if ord(c) >= 0x20)
    return found


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    font, out, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    options = subset.Options()
    options.hinting = False
    options.desubroutinize = True
    options.notdef_outline = True
    options.name_IDs = ['*']  # the font's own names and licence stay with it
    options.drop_tables += ['FFTM']  # a font editor's time stamps
    font_file = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(SAFE | characters(folders)))
    subsetter.subset(font_file)
    subset.save_font(font_file, out, options)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes editor/LetterTable.inc: which UTF-16 code units are letters, numbers or spaces.

    python3 scripts/make-letter-table.py

The script colouring tells names from punctuation by these classes, in the desktop and in the
browser alike, so it cannot ask Qt. The classes are the Unicode general categories that Qt's
QChar answers from (isLetter: L*, isLetterOrNumber: L* and N*, isSpace: Z* and U+0085, tab to
carriage return), written as sorted ranges of the Basic Multilingual Plane above ASCII.
A surrogate on its own is none of them. The output is committed, so building never needs this
script; editor_tests compares the table with QChar for every code unit.
"""

import unicodedata
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "editor" / "LetterTable.inc"


def kind(code):
    if code == 0x85:
        return "Space"
    category = unicodedata.category(chr(code))
    if category.startswith("L"):
        return "Letter"
    if category.startswith("N"):
        return "Number"
    if category.startswith("Z"):
        return "Space"
    return None


def main():
    ranges = []
    for code in range(0x80, 0x10000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        k = kind(code)
        if k is None:
            continue
        if ranges and ranges[-1][2] == k and ranges[-1][1] == code - 1:
            ranges[-1][1] = code
        else:
            ranges.append([code, code, k])
    lines = [
        "// Written by scripts/make-letter-table.py from Unicode "
        + unicodedata.unidata_version + "; do not edit.",
        "// {first, last, class} of the code units above ASCII, sorted.",
    ]
    for first, last, k in ranges:
        lines.append(f"{{0x{first:04X}, 0x{last:04X}, CharacterClass::{k}}},")
    OUT.write_text("\n".join(lines) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's icons and toolbar images and synthesises its click sound.

Everything here is made from scratch with the standard library only, so the resources can be
rebuilt on any machine: `python3 scripts/make-resources.py` rewrites resources/icons,
resources/toolbar and resources/sounds. The outputs are committed; the build only reads them.
"""

import math
import struct
import wave
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent / "resources"


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


# Toolbar images: 16 x 16 pixel art, one character per pixel.
PALETTE = {
    ".": (0, 0, 0, 0),
    "k": (40, 40, 48, 255),       # outline
    "w": (255, 255, 255, 255),    # paper
    "g": (150, 150, 160, 255),    # text lines on paper, steel
    "s": (200, 205, 215, 255),    # light steel
    "r": (215, 40, 40, 255),      # handles, red arrow
    "b": (150, 95, 45, 255),      # clipboard board
    "y": (235, 190, 60, 255),     # clip
    "G": (30, 160, 60, 255),      # run triangle
    "L": (120, 215, 130, 255),    # run highlight
    "B": (40, 90, 200, 255),      # disk body
    "c": (170, 200, 245, 255),    # disk label
}

TOOLBAR = {
    "cut": [
        "................",
        "...k.......k....",
        "...kk.....kk....",
        "....kg...gk.....",
        "....kg...gk.....",
        ".....kg.gk......",
        "......kgk.......",
        ".......k........",
        "......kgk.......",
        ".....rr.rr......",
        "....r..r..r.....",
        "...r...r...r....",
        "...r...r...r....",
        "....r.r.r.r.....",
        ".....r...r......",
        "................",
    ],
    "copy": [
        "................",
        ".kkkkkkk........",
        ".kwwwwwk........",
        ".kwgggwk........",
        ".kwwwwkkkkkkk...",
        ".kwgggkwwwwwkk..",
        ".kwwwwkwgggwkwk.",
        ".kwgggkwwwwwkkkk",
        ".kwwwwkwggggwwwk",
        ".kkkkkkwwwwwwwwk",
        "......kwgggggwwk",
        "......kwwwwwwwwk",
        "......kwggggggwk",
        "......kwwwwwwwwk",
        "......kkkkkkkkkk",
        "................",
    ],
    "paste": [
        "................",
        ".....kkkkk......",
        "..kkkkyyykkkk...",
        "..kbbkkkkkbbk...",
        "..kbbbbbbbbbk...",
        "..kbbkkkkkkkkkk.",
        "..kbbkwwwwwwwwk.",
        "..kbbkwggggggwk.",
        "..kbbkwwwwwwwwk.",
        "..kbbkwgggggwwk.",
        "..kbbkwwwwwwwwk.",
        "..kbbkwggggggwk.",
        "..kbbkwwwwwwwwk.",
        "..kkkkwwwwwwwwk.",
        "......kkkkkkkkk.",
        "................",
    ],
    "run": [
        "................",
        "...kk...........",
        "...kGkk.........",
        "...kLGGkk.......",
        "...kLGGGGkk.....",
        "...kLGGGGGGkk...",
        "...kLGGGGGGGGkk.",
        "...kLGGGGGGGGGGk",
        "...kLGGGGGGGGGGk",
        "...kLGGGGGGGGkk.",
        "...kLGGGGGGkk...",
        "...kLGGGGkk.....",
        "...kLGGkk.......",
        "...kGkk.........",
        "...kk...........",
        "................",
    ],
    "build": [
        "................",
        ".kkkkkkkkkkkk...",
        ".kBBcccccccBBk..",
        ".kBBcccccccBBBk.",
        ".kBBcccccccBBBk.",
        ".kBBcccccccBBBk.",
        ".kBBBBBBBBBBBBk.",
        ".kBBBBBBBBBBBBk.",
        ".kBBkkkkkkkkBBk.",
        ".kBBkwwwwwwkBBk.",
        ".kBBkwwwwwwkBBk.",
        ".kBBkwwkkkkkkkkr",
        ".kBBkwwkrrrrrrrr",
        ".kkkkkkkkkkkkkkr",
        "................",
        "................",
    ],
}


def make_toolbar():
    for name, art in TOOLBAR.items():
        assert len(art) == 16 and all(len(row) == 16 for row in art), name
        write_png(ROOT / "toolbar" / f"{name}.png", 16, 16, [[PALETTE[c] for c in row] for row in art])


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def icon_colour(x, y):
    """The application icon in unit coordinates (0..1): a blue tile with a page of script and
    a red arrow pointing into it, the picture of the program's main idea."""
    transparent = (0.0, 0.0, 0.0, 0.0)
    # Rounded tile.
    r = 0.18
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r or not (0 <= x <= 1 and 0 <= y <= 1):
        return transparent
    colour = mix((70, 140, 230, 255), (25, 60, 150, 255), y)
    # Page of script.
    if 0.38 <= x <= 0.88 and 0.14 <= y <= 0.86:
        colour = (250, 250, 252, 255)
        for i in range(6):
            top = 0.22 + i * 0.1
            if top <= y <= top + 0.04 and 0.45 <= x <= 0.81 - (0.12 if i % 3 == 2 else 0):
                colour = (120, 130, 150, 255)
    # Red arrow: shaft and head, tip inside the page.
    shaft = 0.08 <= x <= 0.34 and 0.44 <= y <= 0.56
    head = 0.34 <= x <= 0.58 and abs(y - 0.5) <= 0.2 * (0.58 - x) / 0.24
    if shaft or head:
        colour = (225, 35, 35, 255)
    return colour


def make_icon(size):
    samples = 4
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = icon_colour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    alpha = c[3] / 255.0
                    acc[0] += c[0] * alpha
                    acc[1] += c[1] * alpha
                    acc[2] += c[2] * alpha
                    acc[3] += alpha
            n = samples * samples
            a = acc[3] / n
            if a > 0:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(a * 255)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    write_png(ROOT / "icons" / f"morsilostudio-{size}.png", size, size, rows)


def make_click_sound():
    """A soft wooden tap followed by a short two-note chime, mono 16-bit 44.1 kHz, 1.23 s."""
    rate = 44100
    count = 54368
    frames = bytearray()
    for n in range(count):
        t = n / rate
        tap = math.sin(2 * math.pi * 180 * t) * math.exp(-t * 60) * 0.6
        first = math.sin(2 * math.pi * 1318.5 * t) * math.exp(-t * 6.0) * 0.35
        second = 0.0
        if t >= 0.09:
            u = t - 0.09
            second = math.sin(2 * math.pi * 1760.0 * u) * math.exp(-u * 5.0) * 0.3 * min(1.0, u * 400)
        fade = min(1.0, (count - n) / 2000.0)
        value = (tap + first + second) * fade * min(1.0, n / 40.0)
        frames += struct.pack("<h", int(max(-1.0, min(1.0, value)) * 30000))
    path = ROOT / "sounds" / "click.wav"
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


if __name__ == "__main__":
    make_toolbar()
    for size in (16, 32, 48, 128, 256):
        make_icon(size)
    make_click_sound()

#!/usr/bin/env python3
"""Makes the sample assets of assets/Default: the figure, its walk, the ground and two sounds.

    python3 scripts/make-assets.py

writes Jersey.sig (a footballer in a red jersey, as a Metasequoia text model with the
parts body, head, arm_l, arm_r, leg_l and leg_r), Walk.qua (a walk cycle in our .qua
motion format), Ground.mqo (a 12000 x 12000 meadow with gentle hills), Catch.wav (a
short chime) and Bgm.mp3 (an eight-second loop). Everything is modelled and synthesised
here from numbers; only the MP3 needs a tool, Debian's `lame`. The outputs are
committed, so building the program never needs this script or the encoder.

Conventions the 3D layer relies on: Y is up and the figure faces +Z with its left side
toward +X; its feet stand on y = 0. Faces are listed clockwise as seen from the outside,
as Metasequoia writes them.
"""

import math
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "assets" / "Default"


# ---------------------------------------------------------------------------------------
# Models

class Part:
    """One Metasequoia object: vertices and faces (vertex indices and a material)."""

    def __init__(self, name):
        self.name = name
        self.vertices = []
        self.faces = []

    def vertex(self, x, y, z):
        self.vertices.append((x, y, z))
        return len(self.vertices) - 1

    def face(self, indices, material, inside):
        """Adds a face whose front looks away from the point `inside`."""
        pts = [self.vertices[i] for i in indices]
        nx, ny, nz = newell(pts)
        cx = sum(p[0] for p in pts) / len(pts)
        cy = sum(p[1] for p in pts) / len(pts)
        cz = sum(p[2] for p in pts) / len(pts)
        outward = (cx - inside[0]) * nx + (cy - inside[1]) * ny + (cz - inside[2]) * nz
        ccw = list(indices) if outward >= 0 else list(reversed(indices))
        # Counter-clockwise from outside is what newell() measures; the file wants clockwise.
        self.faces.append((list(reversed(ccw)), material))


def newell(pts):
    nx = ny = nz = 0.0
    for i, (x0, y0, z0) in enumerate(pts):
        x1, y1, z1 = pts[(i + 1) % len(pts)]
        nx += (y0 - y1) * (z0 + z1)
        ny += (z0 - z1) * (x0 + x1)
        nz += (x0 - x1) * (y0 + y1)
    return nx, ny, nz


SIDES = 8


def ring(part, y, cx, cz, rx, rz):
    return [part.vertex(cx + rx * math.cos(2 * math.pi * k / SIDES), y,
                        cz + rz * math.sin(2 * math.pi * k / SIDES)) for k in range(SIDES)]


def cap(part, r, material, inside):
    # An octagon as three quads (Metasequoia 1.0 faces have at most four corners).
    for quad in ((0, 1, 2, 3), (0, 3, 4, 7), (4, 5, 6, 7)):
        part.face([r[i] for i in quad], material, inside)


def tube(part, levels, materials):
    """A closed, tapering octagonal tube. levels: (y, cx, cz, rx, rz) from one end to the
    other; materials: one per band between two levels, then the two end caps."""
    rings = [ring(part, *level) for level in levels]
    for band, (a, b) in enumerate(zip(rings, rings[1:])):
        lo, hi = levels[band], levels[band + 1]
        inside = (0.5 * (lo[1] + hi[1]), 0.5 * (lo[0] + hi[0]), 0.5 * (lo[2] + hi[2]))
        for k in range(SIDES):
            k1 = (k + 1) % SIDES
            part.face([a[k], a[k1], b[k1], b[k]], materials[band], inside)
    first, last = levels[0], levels[-1]
    axis_mid = (0.5 * (first[1] + last[1]), 0.5 * (first[0] + last[0]), 0.5 * (first[2] + last[2]))
    cap(part, rings[0], materials[-2], axis_mid)
    cap(part, rings[-1], materials[-1], axis_mid)


def box(part, lo, hi, material):
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    v = [part.vertex(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    centre = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
    for quad in ((0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)):
        part.face([v[i] for i in quad], material, centre)


def sphere(part, centre, radius, segments, rings_, material_of):
    """material_of(ring, x, y, z) picks each face's material from its centre."""
    cx, cy, cz = centre
    top = part.vertex(cx, cy + radius, cz)
    bottom = part.vertex(cx, cy - radius, cz)
    grid = []
    for r in range(1, rings_):
        phi = math.pi * r / rings_
        grid.append([part.vertex(cx + radius * math.sin(phi) * math.cos(2 * math.pi * s / segments),
                                 cy + radius * math.cos(phi),
                                 cz + radius * math.sin(phi) * math.sin(2 * math.pi * s / segments))
                     for s in range(segments)])

    def add(indices, r):
        pts = [part.vertices[i] for i in indices]
        mx, my, mz = (sum(p[k] for p in pts) / len(pts) for k in range(3))
        part.face(indices, material_of(r, mx - cx, my - cy, mz - cz), centre)

    for s in range(segments):
        s1 = (s + 1) % segments
        add([top, grid[0][s], grid[0][s1]], 0)
        for r in range(len(grid) - 1):
            add([grid[r][s], grid[r][s1], grid[r + 1][s1], grid[r + 1][s]], r + 1)
        add([bottom, grid[-1][s1], grid[-1][s]], rings_ - 1)


def write_mqo(path, materials, parts):
    lines = ["Metasequoia Document", "Format Text Ver 1.0", "",
             "Scene {", "\tpos 0.0000 0.0000 1500.0000", "\tlookat 0.0000 0.0000 0.0000",
             "\thead -0.5236", "\tpich 0.5236", "\tortho 0", "\tzoom2 5.0000", "\tamb 0.250 0.250 0.250",
             "}",
             f"Material {len(materials)} {{"]
    for name, (r, g, b) in materials:
        lines.append(f'\t"{name}" col({r:.3f} {g:.3f} {b:.3f} 1.000) dif(0.800) amb(0.600) '
                     f'emi(0.000) spc(0.000) power(5.00)')
    lines.append("}")
    for part in parts:
        lines += [f'Object "{part.name}" {{', "\tvisible 15", "\tlocking 0", "\tshading 0",
                  "\tfacet 59.5", "\tcolor 0.898 0.498 0.698", "\tcolor_type 0",
                  f"\tvertex {len(part.vertices)} {{"]
        lines += [f"\t\t{fmt(x)} {fmt(y)} {fmt(z)}" for x, y, z in part.vertices]
        lines += ["\t}", f"\tface {len(part.faces)} {{"]
        for indices, material in part.faces:
            lines.append(f"\t\t{len(indices)} V({' '.join(map(str, indices))}) M({material})")
        lines += ["\t}", "}"]
    lines.append("Eof")
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


def fmt(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def make_figure():
    materials = [("jersey", (0.85, 0.13, 0.15)), ("number", (0.98, 0.98, 0.95)),
                 ("shorts", (0.14, 0.20, 0.55)), ("skin", (0.96, 0.78, 0.64)),
                 ("hair", (0.30, 0.19, 0.11)), ("sock", (0.95, 0.95, 0.95)),
                 ("shoe", (0.12, 0.12, 0.14)), ("eye", (0.10, 0.10, 0.12))]
    JERSEY, NUMBER, SHORTS, SKIN, HAIR, SOCK, SHOE, EYE = range(len(materials))

    body = Part("body")
    # Shorts, then the jersey widening to the chest and closing at the shoulders.
    tube(body, [(78, 0, 0, 15, 9.5), (95, 0, 0, 15.5, 9.5), (118, 0, 0, 15, 9.5),
                (136, 0, 0, 18, 10.5), (143, 0, 0, 12, 8)],
         [SHORTS, JERSEY, JERSEY, JERSEY, SHORTS, JERSEY])
    tube(body, [(141, 0, 0, 5, 5), (151, 0, 0, 4.5, 4.5)], [SKIN, SKIN, SKIN])
    # A big white 7 on the back, where the default camera looks.
    back = -10.9
    box(body, (-9, 124, back - 0.6), (9, 128.5, back), NUMBER)
    # Seen from behind +X is on the left, so the stroke runs from -X down toward +X.
    for i in range(6):
        x = -7 + i * 2.6
        y = 124 - i * 4.6
        box(body, (x - 1.7, y - 4.8, back - 0.6), (x + 1.7, y, back), NUMBER)
    # And a small badge on the front.
    box(body, (5, 128, 10.3), (10, 133, 10.9), NUMBER)

    head = Part("head")
    def head_material(r, x, y, z):
        if r <= 1 or (r == 2 and z < 4) or (r == 3 and z < -6):
            return HAIR
        return SKIN
    sphere(head, (0, 161, 0.5), 12.5, 10, 7, head_material)
    for side in (-1, 1):
        box(head, (side * 4.5 - 1.5, 161, 11.2), (side * 4.5 + 1.5, 164.5, 12.6), EYE)
    box(head, (-1.5, 155.5, 12.0), (1.5, 160, 14.5), SKIN)

    arms = []
    for name, side in (("arm_l", 1), ("arm_r", -1)):
        arm = Part(name)
        tube(arm, [(141, side * 20.5, 0, 5.8, 5.8), (124, side * 21.5, 0, 5.5, 5.5),
                   (122, side * 21.6, 0, 4.4, 4.4), (92, side * 23, 0.5, 3.7, 3.7)],
             [JERSEY, SKIN, SKIN, JERSEY, SKIN])
        box(arm, (side * 23 - 3, 83, -2), (side * 23 + 3, 92, 3.5), SKIN)
        arms.append(arm)

    legs = []
    for name, side in (("leg_l", 1), ("leg_r", -1)):
        leg = Part(name)
        x = side * 8.5
        tube(leg, [(90, x, 0, 7.6, 7.6), (66, x, 0, 7.0, 7.0), (64, x, 0, 6.0, 6.0),
                   (18, x, 0, 4.6, 4.6), (8, x, 0, 4.4, 4.4)],
             [SHORTS, SKIN, SKIN, SOCK, SHORTS, SOCK])
        box(leg, (x - 5, 0, -6), (x + 5, 8, 13), SHOE)
        legs.append(leg)

    write_mqo(OUT / "Jersey.sig", materials, [body, head] + arms + legs)
    return sum(len(p.faces) for p in [body, head] + arms + legs)


# ---------------------------------------------------------------------------------------
# Ground

GROUND_HALF = 6000
GROUND_CELLS = 24
HILLS = [  # x, z, height, width
    (2600, 3600, 520, 1300), (-3100, 4400, 640, 1500), (300, 5600, 380, 1100),
    (-4300, -2200, 450, 1400), (4400, -1300, 400, 1200), (3600, 1100, 260, 900),
    (-2200, 1500, 220, 800), (1200, -4300, 350, 1300),
]


def ground_height(x, z):
    h = sum(a * math.exp(-((x - hx) ** 2 + (z - hz) ** 2) / (2 * w * w)) for hx, hz, a, w in HILLS)
    h += 40 * math.sin(x / 1700.0) * math.cos(z / 2100.0)
    # A level meadow in the middle, where the figures start at y = 0.
    r = min(1.0, math.hypot(x, z) / 2200.0)
    return h * r * r * (3 - 2 * r)


def make_ground():
    materials = [("grass", (0.36, 0.62, 0.27)), ("grass2", (0.32, 0.57, 0.25)),
                 ("hill", (0.52, 0.68, 0.31))]
    part = Part("ground")
    n = GROUND_CELLS
    step = 2 * GROUND_HALF / n
    grid = [[part.vertex(-GROUND_HALF + i * step, ground_height(-GROUND_HALF + i * step, -GROUND_HALF + j * step),
                         -GROUND_HALF + j * step) for i in range(n + 1)] for j in range(n + 1)]
    for j in range(n):
        for i in range(n):
            quad = [grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]]
            mean = sum(part.vertices[v][1] for v in quad) / 4
            material = 2 if mean > 300 else (i + j) % 2
            x = -GROUND_HALF + (i + 0.5) * step
            z = -GROUND_HALF + (j + 0.5) * step
            part.face(quad, material, (x, -100000, z))
    write_mqo(OUT / "Ground.mqo", materials, [part])


# ---------------------------------------------------------------------------------------
# Motion

def make_walk():
    frames = 30
    keys = range(0, frames, 3)
    swing_leg = 26.0
    swing_arm = 22.0
    hip = 90.0
    lines = ["Qua Motion 1.0", "# A walk cycle for Jersey.sig; made by scripts/make-assets.py.",
             "name walk", f"frames {frames}", ""]

    def phase(f):
        return math.cos(2 * math.pi * f / frames)

    lines.append("part body pivot 0 90 0")
    for f in keys:
        # The swinging legs lift the feet; lowering the body by as much keeps them down.
        drop = -hip * (1 - math.cos(math.radians(swing_leg * phase(f))))
        lines.append(f"key {f} move 0 {drop:.2f} 0 rot 0 {3.5 * phase(f):.2f} 0")
    lines.append("part head parent body pivot 0 150 0")
    for f in keys:
        lines.append(f"key {f} rot 2 {-3.5 * phase(f):.2f} 0")
    for name, sign, x in (("arm_l", 1, 20.5), ("arm_r", -1, -20.5)):
        lines.append(f"part {name} parent body pivot {x} 137 0")
        for f in keys:
            lines.append(f"key {f} rot {sign * swing_arm * phase(f):.2f} 0 {sign * 4}")
    for name, sign, x in (("leg_l", -1, 8.5), ("leg_r", 1, -8.5)):
        lines.append(f"part {name} parent body pivot {x} 90 0")
        for f in keys:
            lines.append(f"key {f} rot {sign * swing_leg * phase(f):.2f} 0 0")
    lines.append("end")
    (OUT / "Walk.qua").write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


# ---------------------------------------------------------------------------------------
# Sounds

RATE = 22050


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def make_chime():
    # Two bell-like notes, E6 then B6, each with a softer octave above and a quick decay.
    length = int(RATE * 0.55)
    out = [0.0] * length
    for start, freq in ((0.0, 1318.5), (0.09, 1975.5)):
        first = int(start * RATE)
        for i in range(first, length):
            t = (i - first) / RATE
            env = math.exp(-t * 7.0) * min(1.0, t * 400)
            out[i] += 0.32 * env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))
    write_wav(OUT / "Catch.wav", out)


def make_bgm():
    encoder = shutil.which("lame")
    if not encoder:
        sys.exit("make-assets: Bgm.mp3 needs the MP3 encoder: apt-get install lame")
    bpm = 120
    beat = 60.0 / bpm
    # Four bars in C: a bouncy lead over a walking bass; the last bar leads back to the first.
    lead = [76, 79, 84, 79, 76, 79, 77, 74, 72, 76, 79, 76, 74, 71, 74, 79,
            76, 79, 84, 79, 81, 77, 74, 77, 76, 74, 72, 71, 72, 74, 71, 67]
    bass = [48, 55, 52, 55, 45, 52, 48, 52, 41, 48, 45, 48, 43, 50, 47, 50]
    length = int(RATE * beat * 16)
    out = [0.0] * length

    def note(midi, start, duration, volume, shape):
        freq = 440.0 * 2 ** ((midi - 69) / 12)
        first = int(start * RATE)
        count = int(duration * RATE)
        for i in range(count):
            t = i / RATE
            env = min(1.0, t * 200) * math.exp(-t * 3.0) * min(1.0, (count - i) / (0.02 * RATE))
            phase = (freq * t) % 1.0
            out[(first + i) % length] += volume * env * shape(phase)

    def soft_square(p):
        return math.tanh(4 * math.sin(2 * math.pi * p)) * 0.6

    def triangle(p):
        return 4 * abs(p - 0.5) - 1

    for k, midi in enumerate(lead):
        note(midi, k * beat / 2, beat / 2 * 0.9, 0.22, soft_square)
    for k, midi in enumerate(bass):
        note(midi, k * beat, beat * 0.95, 0.35, triangle)
    peak = max(abs(s) for s in out)
    out = [0.8 * s / peak for s in out]
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "bgm.wav"
        write_wav(wav, out)
        subprocess.run([encoder, "--quiet", "-m", "m", "-b", "48", "-q", "2", "--noreplaygain",
                        str(wav), str(OUT / "Bgm.mp3")], check=True)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    faces = make_figure()
    make_walk()
    make_ground()
    make_chime()
    make_bgm()
    print(f"make-assets: wrote {OUT} (figure: {faces} faces)")


if __name__ == "__main__":
    main()

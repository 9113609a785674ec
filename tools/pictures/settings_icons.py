#!/usr/bin/python3
"""Settings dialog pictures: the page switcher strip Toolbar2.png and the MIDI-input indicator
AmpelRot.png, AmpelGelb.png, AmpelGrun.png.

Toolbar2.png is ten 48 x 48 cells on a transparent ground, one toolbar item per cell, an empty space
for a fully transparent cell: cell 0 a gear (general page), cell 2 a purple arrow down labelled IN,
cell 3 a teal arrow up labelled OUT; cells 1 and 5..9 stay empty. The OUT arrow's right barb reaches
over into cell 4, whose six pixels at its left edge keep that cell an item of its own, so item numbers
stay equal to cell numbers.

The indicator pictures are 40 x 100; their lamps stand beside the three labels "no contact" (red),
"MIDI active" (yellow) and "note received" (green) at lamp centres y 22, 54, 86.
"""

import sys

import numpy as np
from PIL import Image

from pic import Pic, save_png

CELL = 48


def gear(p, cx, cy):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * np.pi * i / (teeth * 4) - np.pi / 2
        r = 20.5 if (i % 4) in (1, 2) else 15.5
        pts.append((cx + r * np.cos(a), cy + r * np.sin(a)))
    body = p.polygon(pts)
    body = np.maximum(body, p.ellipse(cx, cy, 16.5))
    hole = p.ellipse(cx, cy, 6.5)
    ring = (body - hole).clip(0, 1)
    p.shadow(ring, 0.6, 1.2, 1.0, (20, 24, 40), 0.5)
    p.paint(ring, (70, 78, 96))
    p.paint(ring, p.rgrad(cx - 8, cy - 10, 34, [(0, (214, 220, 232)), (0.55, (140, 150, 168)), (1, (88, 96, 114))]))
    groove = (p.ellipse(cx, cy, 12) - p.ellipse(cx, cy, 10.5)).clip(0, 1)
    p.paint(groove, (60, 66, 84), 0.5)
    p.paint((p.ellipse(cx, cy, 7.8) - hole).clip(0, 1), (70, 78, 96), 0.6)


def arrow(p, cx, up, colours, text, head_half, shaft_half, text_size):
    if up:
        tip, base_y, tail = 3.0, 22.0, 45.0
    else:
        tip, base_y, tail = 45.0, 26.0, 3.0
    shaft = p.rrect(cx - shaft_half, min(base_y, tail), cx + shaft_half, max(base_y, tail), 3)
    head = p.polygon([(cx, tip), (cx + head_half, base_y), (cx - head_half, base_y)])
    shape = np.maximum(shaft, head)
    p.shadow(shape, 0.6, 1.2, 1.0, (20, 16, 40), 0.45)
    p.paint(shape, colours[2])
    inner_shaft = p.rrect(cx - shaft_half + 1.2, min(base_y, tail) + 1.2, cx + shaft_half - 1.2,
                          max(base_y, tail) - 1.2, 2)
    k = 1.2 * 1.9
    inner_head = p.polygon([(cx, tip + (k if up else -k)), (cx + head_half - k, base_y - (0.8 if up else -0.8)),
                            (cx - head_half + k, base_y - (0.8 if up else -0.8))])
    inner = np.maximum(inner_shaft, inner_head)
    p.paint(inner, p.vgrad(3, 45, [(0, colours[0]), (1, colours[1])]))
    ty = 35.0 if up else 13.0
    t = p.text(cx, ty, text, "sans-cond-bold", text_size, anchor="mm")
    p.paint(p.shift(t, 0, 0.6), (0, 0, 0), 0.35)
    p.paint(t, (255, 255, 255))


def toolbar(out):
    p = Pic(CELL * 10, CELL)
    gear(p, 24, 24)
    arrow(p, 2 * CELL + 24, False, [(186, 136, 236), (112, 54, 172), (70, 30, 118)], "IN", 15, 10, 11)
    arrow(p, 3 * CELL + 24, True, [(84, 220, 214), (0, 136, 140), (0, 88, 96)], "OUT", 26.5, 13.5, 10.5)
    img = p.image()
    a = np.array(img)
    # The OUT arrow's barb tip: keep exactly its six pixels at cell 4's left edge, nothing else there.
    cell4 = a[:, 4 * CELL:5 * CELL]
    tip = (slice(20, 23), slice(0, 2))
    if (cell4[tip][..., 3] == 0).any():
        raise SystemExit("Toolbar2: the OUT arrow no longer reaches into cell 4 as planned")
    keep = np.zeros(cell4.shape[:2], bool)
    keep[tip] = True
    cell4[~keep] = 0
    for c in (1, 5, 6, 7, 8, 9):
        a[:, c * CELL:(c + 1) * CELL] = 0
    save_png(Image.fromarray(a, "RGBA"), out + "/Toolbar2.png")


LAMPS = [22, 54, 86]
LIT = [
    [(255, 236, 220), (255, 70, 52), (170, 16, 10)],
    [(255, 252, 220), (255, 204, 40), (180, 120, 0)],
    [(230, 255, 230), (60, 226, 90), (10, 130, 40)],
]
DARK = [(92, 26, 24), (96, 78, 20), (22, 74, 32)]


def ampel(out, lit, name):
    p = Pic(40, 100, ss=6)
    housing = p.rrect(5, 2, 35, 98, 9)
    p.shadow(housing, 0.8, 1.5, 1.4, (10, 12, 20), 0.5)
    p.paint(housing, p.hgrad(5, 35, [(0, (40, 44, 54)), (0.35, (78, 84, 98)), (1, (30, 33, 42))]))
    p.paint((housing - p.rrect(6, 3, 34, 97, 8)).clip(0, 1), (14, 16, 22), 0.8)
    for i, cy in enumerate(LAMPS):
        p.paint(p.ellipse(20, cy, 12.5), (12, 13, 18))
        lamp = p.ellipse(20, cy, 11)
        if i == lit:
            p.paint(p.blurred(lamp, 2.5), LIT[i][1], 0.8)
            p.paint(lamp, p.rgrad(17, cy - 4, 15, [(0, LIT[i][0]), (0.45, LIT[i][1]), (1, LIT[i][2])]))
        else:
            p.paint(lamp, p.rgrad(18, cy - 4, 15, [(0, tuple(min(255, v + 40) for v in DARK[i])), (1, DARK[i])]))
        # Glass reflection and the visor's shade over the lamp's top.
        p.paint(p.ellipse(16, cy - 5.5, 4.5, 2.6), (255, 255, 255), 0.55 if i == lit else 0.22)
        visor = (p.ellipse(20, cy - 2, 13.5, 12) - p.ellipse(20, cy + 1.5, 13, 12)).clip(0, 1) * p.rect(0, 0, 40, cy)
        p.paint(visor, (20, 22, 28), 0.9)
    p.save(out + "/" + name)


def main():
    out = sys.argv[1]
    toolbar(out)
    ampel(out, 0, "AmpelRot.png")
    ampel(out, 1, "AmpelGelb.png")
    ampel(out, 2, "AmpelGrun.png")


if __name__ == "__main__":
    main()

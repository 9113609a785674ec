#!/usr/bin/python3
"""Canvas button faces: ButtonM.png (answer buttons) and ButtonHoch.png (control buttons).

The program draws a face at its own size, tinted 233 (idle), 255 (held) or 177 (inactive), and
writes a white label with a grey shadow over its middle, so the faces carry no text and are dark
enough in their middle for white lettering. Answer buttons stand 41 px apart in adjust mode, less
than their height: the lowest rows are a soft shadow that may lie over the next button's top.
"""

import sys

from pic import Pic

GREEN = {
    "top": (120, 206, 116),
    "mid": (62, 164, 74),
    "bottom": (36, 124, 54),
    "edge": (22, 86, 40),
}
TURQUOISE = {
    "top": (104, 214, 214),
    "mid": (28, 162, 170),
    "bottom": (10, 118, 132),
    "edge": (6, 80, 94),
}


def face(w, h, radius, pal, path):
    p = Pic(w, h, ss=6)
    x0, y0, x1, y1 = 1, 1, w - 1, h - 3
    body = p.rrect(x0, y0, x1, y1, radius)
    p.shadow(body, 0, 1.6, 1.2, (8, 12, 30), 0.55)
    p.paint(body, pal["edge"])
    inner = p.rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1)
    p.paint(inner, p.vgrad(y0, y1, [(0.0, pal["top"]), (0.48, pal["mid"]), (1.0, pal["bottom"])]))
    # Glass highlight over the upper half, fading out toward the middle.
    gloss = p.rrect(x0 + 3, y0 + 2, x1 - 3, y0 + (y1 - y0) * 0.5, radius - 3)
    p.paint(gloss, p.vgrad(y0 + 2, y0 + (y1 - y0) * 0.5,
                           [(0.0, (255, 255, 255, 110)), (1.0, (255, 255, 255, 8))]))
    # A light rim just inside the top edge and a darker one along the bottom give the face depth.
    rim_top = p.rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1) - p.rrect(x0 + 1, y0 + 2, x1 - 1, y1 - 1,
                                                                          radius - 1)
    p.paint(rim_top.clip(0, 1), (255, 255, 255), 0.45)
    rim_bottom = p.rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1) - p.rrect(x0 + 1, y0 + 1, x1 - 1,
                                                                             y1 - 2, radius - 1)
    p.paint(rim_bottom.clip(0, 1), (0, 20, 20), 0.25)
    p.save(path)


def main():
    out = sys.argv[1]
    face(187, 44, 9, GREEN, out + "/ButtonM.png")
    face(126, 88, 13, TURQUOISE, out + "/ButtonHoch.png")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Lesson wizard pictures: WahlKlavier.png, WahlScala.png (320 x 139) and 20Button.png (578 x 224).

The wizard hit-tests the key pictures by rectangles in picture coordinates, edges excluded:
white keys from x 12 + 42i, 41 wide, from y 86; black keys C#, D#, F#, G#, A# from x 37, 82, 163,
208, 253, 29 wide, y 12..86. So the white keys are drawn 42 px apart with their outlines on those
edges, the black keys exactly over their rectangles, and a chosen key's green circle (30 px, centred
at x + w/2, y + h/2 of its rectangle) lands in the middle of the key's free area. On the scale
picture the degree names sit clear of those circles: just under the black keys on the white keys,
at the lower end of the black keys.

The grid picture is drawn at (30, 150); its cell i covers x 144c .. 144c + 143, y 45r .. 45r + 44.
A chosen cell is filled at x 7 .. 143, y 4 .. 41 of its cell and labelled from (10, 20), so each
box is framed exactly around that fill: frame lines at x 6 and 144, y 3 and 42, then a one-pixel
shadow; the last column's shadow is picture column 577 and the last row's is row 223.
"""

import sys

from pic import Pic

WHITE_LEFT = [12 + 42 * i for i in range(7)]
BLACK = [(37, 1), (82, 3), (163, 6), (208, 8), (253, 10)]  # left edge, pitch class
KEY_TOP, BLACK_END, WHITE_END = 12, 86, 139

WHITE_DEGREES = ["I", "II", "III", "IV", "V", "VI", "VII"]
BLACK_DEGREES = {1: "II", 3: "III", 6: "V", 8: "VI", 10: "VII"}


def octave(p):
    # Red bar along the top: the keyboard's felt.
    bar = p.rrect(6, 1, 314, 12, 3)
    p.shadow(bar, 0, 1, 1, (60, 20, 20), 0.35)
    p.paint(bar, p.vgrad(1, 12, [(0, (222, 70, 76)), (0.5, (192, 36, 48)), (1, (140, 20, 32))]))
    p.paint(p.rrect(8, 2, 312, 5, 1.5), (255, 255, 255), 0.22)
    # White keys: outline on the hit-test edges (x and x + 41), rounded at the front.
    for x in WHITE_LEFT:
        key = p.rrect(x, KEY_TOP - 4, x + 42, WHITE_END, 4) * p.rect(x, KEY_TOP, x + 42, WHITE_END)
        p.paint(key, (128, 126, 122))
        inner = p.rrect(x + 1, KEY_TOP - 4, x + 41, WHITE_END - 1, 3) * p.rect(x, KEY_TOP, x + 42, WHITE_END)
        p.paint(inner, p.vgrad(KEY_TOP, WHITE_END, [(0, (226, 226, 222)), (0.06, (252, 252, 250)),
                                                    (0.85, (246, 246, 242)), (1, (222, 222, 216))]))
        p.paint(p.rect(x + 1, KEY_TOP, x + 2, WHITE_END - 4), (255, 255, 255), 0.8)
    # The shade the red bar casts on the keys.
    p.paint(p.rect(12, KEY_TOP, 306, KEY_TOP + 3), (60, 30, 30), 0.12)
    # Black keys over their rectangles, casting a little shadow forward.
    p.shadow(p.rects([(x, KEY_TOP, x + 30, BLACK_END + 1) for x, _ in BLACK]), 1, 2.5, 2, (30, 30, 40), 0.35)
    for x, _ in BLACK:
        body = p.rrect(x, KEY_TOP - 4, x + 30, BLACK_END + 1, 3) * p.rect(x, KEY_TOP, x + 30, BLACK_END + 1)
        p.paint(body, (28, 30, 38))
        top = p.rect(x + 3, KEY_TOP, x + 27, BLACK_END - 7)
        p.paint(top, p.vgrad(KEY_TOP, BLACK_END - 7, [(0, (42, 44, 54)), (0.25, (66, 69, 82)), (1, (54, 57, 68))]))
        bevel = p.rrect(x + 3, BLACK_END - 9, x + 27, BLACK_END - 1, 2) * p.rect(x, BLACK_END - 7, x + 30, BLACK_END)
        p.paint(bevel, p.vgrad(BLACK_END - 7, BLACK_END - 1, [(0, (112, 116, 132)), (1, (62, 65, 76))]))
        p.paint(p.rect(x + 5, KEY_TOP + 4, x + 7, BLACK_END - 12), (255, 255, 255), 0.10)


def label(p, cx, top, flat, numeral, colour, size, font="serif-bold"):
    """A degree name centred on cx with its capitals starting at row top; a flat is drawn from the
    music font, whose sign is heavier than a text font's and stays legible at this size."""
    glyph = "\u266d" if flat else ""
    nb = p.text_bbox(numeral, font, size, anchor="ls")
    # The flat's stem rises a little above the capitals, its bowl sits on the baseline.
    fsize = 1.12 * (nb[3] - nb[1]) / max(0.1, -p.text_bbox(glyph, "music", 100, anchor="ls")[1] / 100) if flat else 0
    fb = p.text_bbox(glyph, "music", fsize, anchor="ls") if flat else (0, 0, 0, 0)
    gap = 0.3 if flat else 0
    total = (fb[2] - fb[0]) + gap + (nb[2] - nb[0])
    x = cx - total / 2
    base = top - nb[1]
    if flat:
        p.paint(p.text(x - fb[0], base, glyph, "music", fsize, anchor="ls"), colour)
        x += fb[2] - fb[0] + gap
    p.paint(p.text(x - nb[0], base, numeral, font, size, anchor="ls"), colour)


def wahl_klavier(out):
    p = Pic(320, 139)
    octave(p)
    p.save(out + "/WahlKlavier.png")


def wahl_scala(out):
    p = Pic(320, 139)
    octave(p)
    # Near-black on the white keys and pure white on the black ones, as large as the room between
    # the black keys' ends and the circles (white keys), and between the circle and the bevel (black
    # keys), allows: legible at 1:1 in the wizard.
    for i, x in enumerate(WHITE_LEFT):
        label(p, x + 20.5, 87.3, False, WHITE_DEGREES[i], (16, 14, 12), 14.5)
    for x, pc in BLACK:
        label(p, x + 15, 67.4, True, BLACK_DEGREES[pc], (255, 255, 255), 13.5, "sans-cond-bold")
    p.save(out + "/WahlScala.png")


def zwanzig(out):
    p = Pic(578, 224)
    frames, shadows, faces = [], [], []
    for c in range(4):
        for r in range(5):
            x, y = 144 * c, 45 * r
            frames.append((x + 6, y + 3, x + 145, y + 43))
            shadows.append((x + 7, y + 4, x + 146, y + 44))
            faces.append((x + 7, y + 4, x + 144, y + 42))
    p.paint(p.rects(shadows), (90, 80, 70), 0.35)
    p.paint(p.rects(frames), (150, 148, 144))
    p.paint(p.rects(faces), p.vgrad(0, 45, [(0, (255, 252, 238))]))
    # A light band at the top of every box and a warmer tone toward its bottom.
    for c in range(4):
        for r in range(5):
            x, y = 144 * c, 45 * r
            p.paint(p.rect(x + 7, y + 4, x + 144, y + 42),
                    p.vgrad(y + 4, y + 42, [(0, (255, 255, 250, 0)), (0.55, (255, 244, 214, 0)),
                                            (1, (246, 226, 186, 170))]))
            p.paint(p.rect(x + 7, y + 4, x + 144, y + 5), (255, 255, 255), 0.9)
    p.save(out + "/20Button.png", bleed=0)


def main():
    out = sys.argv[1]
    wahl_klavier(out)
    wahl_scala(out)
    zwanzig(out)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The staff's glyph strip Noten.png: 18 frames of 60 x 140, black glyphs on transparent.

Frames: 0 treble clef, 1 bass clef, 2 whole note, 3/4 half note stem up/down, 5/6 quarter note
stem up/down, 7/8 eighth note stem up/down, 9 sharp, 10 flat, 11..17 empty.

The staff has 20 px from line to line and puts a note frame's top 69 px above the line or space of
its pitch, so every head is centred on row 69 (ink from 59.5 to 79.5); stemmed heads fill columns
1..24, the whole note columns 11..43. Accidental frames are drawn one pixel higher and 25 px left of
the note, so their pitch row is 70 and the head they belong to starts at their column 26. The clef
frame is drawn 43 px below the staff origin, which puts the G line on its row 87 and the top and
bottom staff lines on rows 27 and 107.

The glyphs come from the Euterpe music font (Unicode musical symbols); each is cut to its ink and
scaled into the box it must fill, so the boxes above hold whatever the font's metrics are.
"""

import sys

import numpy as np
from PIL import Image, ImageFont

from pic import Pic, font_path, save_png

FRAME_W, FRAME_H, FRAMES = 60, 140, 18
HEAD_CY = 69.5  # continuous centre of pixel row 69
SPACE = 20
INK = (0, 0, 0)

G_CLEF, F_CLEF = 0x1D11E, 0x1D122
WHOLE, VOID_HEAD, BLACK_HEAD, FLAG = 0x1D15D, 0x1D157, 0x1D158, 0x1D16E
SHARP, FLAT = 0x266F, 0x266D

_glyphs = {}


def glyph(cp):
    """Ink of a glyph, cropped, as a float array 0..1 rendered large."""
    if cp not in _glyphs:
        f = ImageFont.truetype(font_path("music"), 600)
        m = f.getmask(chr(cp))
        a = np.array(m, dtype=np.uint8).reshape(m.size[1], m.size[0]).astype(np.float32) / 255.0
        ys = np.where(a.max(1) > 0.02)[0]
        xs = np.where(a.max(0) > 0.02)[0]
        _glyphs[cp] = a[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
    return _glyphs[cp]


def place(p, cp, x0, y0, x1, y1, flip_v=False):
    """Mask with the glyph's ink scaled into the box x0..x1, y0..y1 (output pixels)."""
    a = glyph(cp)
    if flip_v:
        a = a[::-1]
    s = p.ss
    w, h = round((x1 - x0) * s), round((y1 - y0) * s)
    im = Image.fromarray(np.round(a * 255).astype(np.uint8), "L").resize((w, h), Image.LANCZOS)
    m = np.zeros((p.H, p.W), np.float32)
    ox, oy = round(x0 * s), round(y0 * s)
    src = np.asarray(im, np.float32) / 255.0
    ys0, xs0 = max(0, -oy), max(0, -ox)
    ys1, xs1 = min(h, p.H - oy), min(w, p.W - ox)
    m[oy + ys0:oy + ys1, ox + xs0:ox + xs1] = src[ys0:ys1, xs0:xs1]
    return m


def ink_ratio(cp):
    a = glyph(cp)
    return a.shape[1] / a.shape[0]


def treble_clef(p):
    # The centre of the clef's spiral sits at 0.595 of its height in this font. With the spiral on
    # the G line (row 87) the ball at the foot ends on row 137, inside the frame with a row to spare.
    h = 124.0
    top = 87.5 - 0.595 * h
    w = h * ink_ratio(G_CLEF)
    x0 = 28 - w / 2
    p.paint(place(p, G_CLEF, x0, top, x0 + w, top + h), INK)


def bass_clef(p):
    # The F line runs between the two dots, 0.29 of the way down. The glyph would be 3.5 spaces tall,
    # but at that size its dots reach past the frame's right edge: it is shrunk to fit columns 3..56.
    h = min(3.5 * SPACE, 54 / ink_ratio(F_CLEF))
    top = 47.5 - 0.29 * h
    w = h * ink_ratio(F_CLEF)
    x0 = 30 - w / 2
    p.paint(place(p, F_CLEF, x0, top, x0 + w, top + h), INK)


def head(p, cp, x0, x1, hh=SPACE):
    p.paint(place(p, cp, x0, HEAD_CY - hh / 2, x1, HEAD_CY + hh / 2), INK)


def stemmed(p, cp, up, flag=False):
    head(p, cp, 1, 25)
    stem_w = 2.0
    if up:
        p.paint(p.rect(25 - stem_w, 2, 25, HEAD_CY - 1), INK)
        if flag:
            fh = 50
            p.paint(place(p, FLAG, 24.2, 2, 24.2 + fh * ink_ratio(FLAG), 2 + fh), INK)
    else:
        p.paint(p.rect(1, HEAD_CY + 1, 1 + stem_w, 138), INK)
        if flag:
            fh = 50
            p.paint(place(p, FLAG, 2.2, 138 - fh, 2.2 + fh * ink_ratio(FLAG), 138, flip_v=True), INK)


def accidental(p, cp, top, bottom):
    h = bottom - top
    w = h * ink_ratio(cp)
    x1 = 22.5
    p.paint(place(p, cp, x1 - w, top, x1, bottom), INK)


def frame(n):
    p = Pic(FRAME_W, FRAME_H, ss=8)
    if n == 0:
        treble_clef(p)
    elif n == 1:
        bass_clef(p)
    elif n == 2:
        p.paint(place(p, WHOLE, 11, HEAD_CY - 10.5, 44, HEAD_CY + 10.5), INK)
    elif n in (3, 4):
        stemmed(p, VOID_HEAD, up=(n == 3))
    elif n in (5, 6):
        stemmed(p, BLACK_HEAD, up=(n == 5))
    elif n in (7, 8):
        stemmed(p, BLACK_HEAD, up=(n == 7), flag=True)
    elif n == 9:
        # A sharp spans 2.8 spaces, centred on its pitch row (70 in an accidental frame).
        accidental(p, SHARP, 70.5 - 1.4 * SPACE, 70.5 + 1.4 * SPACE)
    elif n == 10:
        # A flat's bowl sits on its pitch row: 1.75 spaces above it, 0.7 below.
        accidental(p, FLAT, 70.5 - 1.75 * SPACE, 70.5 + 0.7 * SPACE)
    return p.image(bleed=0)


def main():
    out = sys.argv[1]
    strip = Image.new("RGBA", (FRAME_W * FRAMES, FRAME_H), (0, 0, 0, 0))
    for n in range(FRAMES):
        strip.paste(frame(n), (n * FRAME_W, 0))
    save_png(strip, out + "/Noten.png")


if __name__ == "__main__":
    main()

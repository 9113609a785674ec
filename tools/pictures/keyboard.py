#!/usr/bin/python3
"""The on-screen piano: Tastatur4.png, the pressed-key pieces and the shadow TastaturSchatten.png.

Everything here is placed by the keyboard's own geometry, in canvas pixels with the keyboard area at
(50, 500) and the picture drawn at (91, 499):
  - white key column c (7 = lowest C .. 28 = top C) is hit between x 54 + 21c and 73 + 21c, so the
    one-pixel gap between two white keys is canvas column 53 + 21c;
  - a black key carries the column X of the white key to its left and an offset Xadd; it is hit and
    marked from canvas x 53 + 21X + Xadd, 14 px wide, and its pressed piece starts there too;
  - keys start at canvas y 568; black keys end at 643, white keys at 693.
The pressed pieces are drawn over the released keyboard at fixed offsets from those columns, so
each piece is transparent wherever it would reach over a neighbouring key.
"""

import sys

import numpy as np
from PIL import Image

from pic import Pic, save_png

PIC_X, PIC_Y = 91, 499          # where the keyboard picture stands on the canvas
AREA_X = 50                     # the keyboard area's left edge
KEY_TOP = 568 - PIC_Y           # 69
BLACK_END = 644 - PIC_Y         # 145 (exclusive)
WHITE_END = 694 - PIC_Y         # 195 (exclusive)


def gap_x(c):
    """Picture column of the gap left of white key column c."""
    return 53 + 21 * c - PIC_X


def black_keys():
    """(column, xadd) of the 15 black keys, in key-list order."""
    keys = []
    for o in range(3):
        w = 13 + 7 * o
        keys += [(w - 6, 13), (w - 5, 15), (w - 3, 13), (w - 2, 14), (w - 1, 15)]
    return keys


def black_x(col, xadd):
    return 53 + 21 * col + xadd - PIC_X


GAP = (64, 66, 76)
BODY = [(0.0, (70, 74, 88)), (0.35, (52, 56, 67)), (1.0, (36, 39, 48))]


def white_stops(pressed):
    """Colour of a white key surface by picture row; pressed keys sink under the felt."""
    if pressed:
        top = [(KEY_TOP, (172, 176, 188)), (KEY_TOP + 12, (212, 215, 222)), (KEY_TOP + 40, (240, 241, 242)),
               (KEY_TOP + 60, (250, 250, 247))]
    else:
        top = [(KEY_TOP, (214, 214, 212)), (KEY_TOP + 5, (246, 246, 243)), (KEY_TOP + 20, (252, 252, 249))]
    return top + [(150, (249, 249, 246)), (189, (242, 242, 238)), (191, (226, 226, 222)), (194, (196, 196, 194))]


def paint_white(p, x0, x1, y0, y1, row0, pressed):
    """A white key surface between picture columns x0..x1 and piece rows y0..y1 (piece row 0 is
    picture row row0)."""
    stops = white_stops(pressed)
    lo, hi = stops[0][0], stops[-1][0]
    grad = p.vgrad(lo - row0, hi - row0, [((r - lo) / (hi - lo), c) for r, c in stops])
    p.paint(p.rect(x0, y0, x1, y1), grad)


def draw_black(p, x, y0, pressed):
    """One black key, 14 px wide, its top at piece row y0, 76 px long."""
    body = p.rrect(x, y0 - 3, x + 14, y0 + 76, 1.6) * p.rect(x, y0, x + 14, y0 + 76)
    p.paint(body, (30, 32, 40))
    face_end = y0 + (71 if pressed else 66)
    top = p.rect(x + 1.5, y0, x + 12.5, face_end)
    if pressed:
        p.paint(top, p.vgrad(y0, face_end, [(0, (36, 38, 46)), (0.5, (46, 48, 58)), (1, (52, 54, 64))]))
    else:
        p.paint(top, p.vgrad(y0, face_end, [(0, (44, 46, 56)), (0.3, (62, 65, 77)), (1, (56, 59, 70))]))
        p.paint(p.rect(x + 2.5, y0 + 4, x + 4, face_end - 4), (255, 255, 255), 0.10)
    bevel = p.rrect(x + 1.5, face_end - 2, x + 12.5, y0 + 74.5, 1.2) * p.rect(x, face_end, x + 14, y0 + 76)
    if pressed:
        p.paint(bevel, p.vgrad(face_end, y0 + 75, [(0, (70, 74, 88)), (1, (48, 50, 60))]))
    else:
        p.paint(bevel, p.vgrad(face_end, y0 + 75, [(0, (104, 108, 124)), (1, (60, 63, 74))]))


def keyboard(out):
    w, h = 616, 198
    p = Pic(w, h)
    # Case: fully opaque and square, because the shadow is drawn first at the same place and would
    # show through any transparent corner.
    p.paint(p.rect(0, 0, w, h), p.vgrad(0, h, BODY))
    p.paint(p.rect(0, 0, w, 1), (104, 110, 128))
    p.paint(p.rect(0, 1, w, 2), (255, 255, 255), 0.06)
    p.paint(p.rect(0, h - 1, w, h), (22, 24, 30))
    p.paint(p.rect(0, 0, 1, h), (30, 32, 40), 0.8)
    p.paint(p.rect(w - 1, 0, w, h), (22, 24, 30))

    # Control panel: a dark glass strip with speaker grilles and the name.
    panel = p.rrect(8, 7, w - 8, 52, 5)
    p.paint(p.rrect(8, 8, w - 8, 53, 5), (255, 255, 255), 0.08)
    p.paint(panel, p.vgrad(7, 52, [(0, (18, 20, 26)), (1, (32, 35, 44))]))
    p.paint(p.rect(10, 8, w - 10, 10), (0, 0, 0), 0.25)
    holes = []
    for gx0, gx1 in ((16, 96), (520, 600)):
        for i, yy in enumerate(np.arange(14, 47, 4.0)):
            holes += [(xx, yy) for xx in np.arange(gx0 + 2.0 * (i % 2), gx1, 4.0)]
    p.paint(p.dots([(x + 0.2, y + 0.6) for x, y in holes], 1.25), (255, 255, 255), 0.07)
    p.paint(p.dots(holes, 1.25), (6, 7, 10))
    name = p.text(w / 2, 31, "Kelvo", "brand", 23, anchor="mm")
    p.paint(name, p.vgrad(19, 42, [(0, (236, 238, 244)), (1, (160, 168, 186))]))
    p.paint(p.ellipse(486, 30, 2.6), (34, 210, 120))
    p.paint(p.blurred(p.ellipse(486, 30, 2.6), 2.5), (60, 255, 150), 0.6)

    # Key bed: its colour is what shows through the gaps between the white keys.
    bed_x0, bed_x1 = gap_x(7) - 3, gap_x(29) + 4
    p.paint(p.rect(bed_x0, 56, bed_x1, WHITE_END + 1), GAP)
    # Red felt along the back of the keys, in the shade of the panel's lip.
    felt = p.rect(bed_x0, 58, bed_x1, KEY_TOP)
    p.paint(felt, p.vgrad(58, KEY_TOP, [(0, (86, 14, 24)), (0.4, (150, 28, 42)), (1, (172, 36, 50))]))
    rng = np.random.default_rng(7)
    noise = rng.random((p.H, p.W)).astype(np.float32)
    p.paint(felt * (noise > 0.55), (255, 120, 130), 0.10)
    p.paint(felt * (noise < 0.25), (40, 0, 8), 0.15)

    for c in range(7, 29):
        g = gap_x(c)
        paint_white(p, g + 1, g + 21, KEY_TOP, WHITE_END, 0, False)
        p.paint(p.rect(g + 1, KEY_TOP, g + 2, WHITE_END - 4), (255, 255, 255), 0.7)
        p.paint(p.rect(g + 20, KEY_TOP, g + 21, WHITE_END), (0, 0, 0), 0.05)
    # Black keys cast a short, soft shadow toward the front.
    p.shadow(p.rects([(black_x(c, a), KEY_TOP, black_x(c, a) + 14, BLACK_END) for c, a in black_keys()]),
             0.6, 2.0, 1.4, (20, 22, 30), 0.35)
    for col, xadd in black_keys():
        draw_black(p, black_x(col, xadd), KEY_TOP, False)

    # Front rail below the keys.
    p.paint(p.rect(bed_x0, WHITE_END, bed_x1, h - 1), (44, 47, 57))

    # Left cheek: pitch and modulation wheels in their recess.
    p.paint(p.rrect(18, 78, 92, 184, 6), (255, 255, 255), 0.06)
    p.paint(p.rrect(18, 77, 92, 183, 6), p.vgrad(77, 183, [(0, (14, 15, 20)), (1, (26, 28, 35))]))
    for wx in (27, 59):
        p.paint(p.rrect(wx - 1, 86, wx + 25, 175, 4), (8, 9, 12))
        wheel = p.rrect(wx, 87, wx + 24, 174, 3)
        p.paint(wheel, p.vgrad(87, 174, [(0, (40, 42, 50)), (0.5, (110, 114, 126)), (1, (40, 42, 50))]))
        ridges = wheel * p.rects([(wx, yy, wx + 24, yy + 1) for yy in np.arange(89, 173, 3.0)])
        p.paint(ridges, p.vgrad(87, 174, [(0, (10, 10, 14, 25)), (0.5, (10, 10, 14, 115)), (1, (10, 10, 14, 25))]))
        p.paint(wheel, p.hgrad(wx, wx + 24, [(0, (0, 0, 0, 90)), (0.3, (0, 0, 0, 0)), (0.7, (0, 0, 0, 0)),
                                            (1, (0, 0, 0, 110))]))
    p.save(out + "/Tastatur4.png")


def pressed_white_piece(out, name, w, h, regions):
    """A piece of pressed white key. regions: (x0, x1, y0, y1) in piece coordinates that show the
    pressed surface; everything else stays transparent."""
    p = Pic(w, h)
    for x0, x1, y0, y1 in regions:
        paint_white(p, x0, x1, y0, y1, KEY_TOP, True)
    # The key's left side, in the shade of its neighbour, where the piece meets the key's upper part.
    x0, x1, y0, y1 = regions[0]
    p.paint(p.rect(x0, y0, x0 + 1, min(y1, BLACK_END - KEY_TOP)), (120, 124, 136), 0.4)
    p.save(out + "/" + name)


def edge_piece(out, name, h):
    """Right edge of a pressed white key: the neighbour's side shows in the widened gap."""
    p = Pic(4, h)
    row0 = WHITE_END - h
    paint_white(p, 0, 3, 0, h, row0, True)
    p.paint(p.rect(0, 0, 3, h), p.hgrad(0, 3, [(0, (0, 0, 0, 0)), (0.5, (20, 22, 30, 24)), (1, (20, 22, 30, 80))]))
    p.paint(p.rect(3, 0, 4, h), (40, 42, 50))
    p.save(out + "/" + name)


def pressed_black(out):
    p = Pic(22, 76)
    draw_black(p, 0, 0, True)
    p.save(out + "/SchwarzDown2.png")


def pieces(out):
    rows = WHITE_END - KEY_TOP  # 126 key rows; a 127-row piece also reaches the rail's first row
    # CF, at the gap minus 3: columns 4.. are the key's upper part (up to the black key at column 16).
    pressed_white_piece(out, "CFdown4.png", 16, 127, [(4, 16, 0, rows)])
    # C_only, the lowest C beside the cheek: the same, 14 wide.
    pressed_white_piece(out, "Clinksdown.png", 14, 126, [(4, 14, 0, rows)])
    # EH, at the gap minus 4..6: upper part right of the black key (columns 12..19); lower part from
    # column 7, clear of the left neighbour's surface for every key that uses it.
    black_rows = BLACK_END - KEY_TOP
    pressed_white_piece(out, "EHdown4.png", 20, 127, [(12, 20, 0, black_rows), (7, 20, black_rows, rows)])
    edge_piece(out, "CFdown3.png", 50)
    edge_piece(out, "EHdown3.png", 126)
    pressed_black(out)


def shadow(out):
    """Opaque body with soft right and bottom edges. Callers cut strips from x 620..700 and y 200..250
    and draw them tinted near-black right beside or below their boxes, and the keyboard draws the whole
    picture under itself, showing only its part beyond x 616 and y 198. The fade therefore starts a
    little inside the body: the strips begin half dark and die away smoothly."""
    w, h = 700, 250
    xs = np.arange(w, dtype=np.float64) + 0.5
    ys = np.arange(h, dtype=np.float64) + 0.5

    def fall(v, start, end):
        t = np.clip((v - start) / (end - start), 0, 1)
        return (1 - t) ** 2 * (1 + 2 * t) * (1 - t) ** 0.6  # smooth start, long thin tail

    a = np.outer(fall(ys, 178, 250), fall(xs, 596, 700))
    rgba = np.zeros((h, w, 4), np.uint8)
    rgba[..., :3] = (6, 8, 14)
    rgba[..., 3] = np.round(a * 255).astype(np.uint8)
    save_png(Image.fromarray(rgba, "RGBA"), out + "/TastaturSchatten.png")


def main():
    out = sys.argv[1]
    keyboard(out)
    pieces(out)
    shadow(out)


if __name__ == "__main__":
    main()

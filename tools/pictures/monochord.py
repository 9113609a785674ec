#!/usr/bin/python3
"""The monochord: the board MonoChord.png (682 x 110) and its string MonoSaite.png (656 x 5).

Fret column k (0..28, relative pitch k + 8) covers board x 9 + 22k .. 30 + 22k; a mark fills
x 13 + 22k .. 30 + 22k and y 11..86, so each column is a 4-px fret wire followed by 18 px of
fingerboard, and one more wire (k = 29) closes the last column. Presses count in x 13..645 and
y 10..88. The string is drawn over the marks at board (11, 41) and ends at x 666, on the bridge pin.
Below the fingerboard a row of small key caps, white for natural and dark for sharp pitches, lines
up with the columns so the student can find the notes without note names.
"""

import sys

import numpy as np

from pic import Pic

W, H = 682, 110
BOARD_TOP, BOARD_BOTTOM = 10, 89       # fingerboard rows 10..88
WIRES = [9 + 22 * k for k in range(30)]  # wire k covers x .. x + 3
SHARPS = {1, 3, 6, 8, 10}


def board(out):
    p = Pic(W, H)
    body = p.rrect(0, 0, W, H, 6)
    p.paint(body, p.vgrad(0, H, [(0, (132, 82, 46)), (0.5, (112, 66, 36)), (1, (84, 48, 26))]))
    rng = np.random.default_rng(3)
    # Walnut grain: long, slightly wavy dark lines along the body.
    x, y = p.grid()
    grain = np.zeros_like(x)
    for _ in range(26):
        y0 = rng.uniform(0, H)
        amp, per, ph = rng.uniform(0.5, 2.5), rng.uniform(120, 400), rng.uniform(0, 6.3)
        yy = y0 + amp * np.sin(x / per * 6.283 + ph)
        grain = np.maximum(grain, np.clip(1 - np.abs(y - yy) / rng.uniform(0.3, 0.9), 0, 1) * rng.uniform(0.2, 0.6))
    p.paint(body * grain, (50, 26, 12), 0.35)
    p.paint(body * p.rect(0, 0, W, 1.5), (255, 220, 180), 0.25)
    p.paint(body * p.rect(0, H - 1.5, W, H), (30, 14, 6), 0.5)

    # Fingerboard of light maple between the nut side and the last wire.
    fb = p.rect(5, BOARD_TOP, 655, BOARD_BOTTOM)
    p.shadow(fb, 0, 1.0, 1.0, (30, 14, 4), 0.6)
    p.paint(fb, p.vgrad(BOARD_TOP, BOARD_BOTTOM, [(0, (240, 222, 184)), (0.5, (246, 232, 198)),
                                                   (1, (228, 206, 164))]))
    fine = np.zeros_like(x)
    for _ in range(40):
        y0 = rng.uniform(BOARD_TOP, BOARD_BOTTOM)
        amp, per, ph = rng.uniform(0.2, 1.2), rng.uniform(80, 300), rng.uniform(0, 6.3)
        yy = y0 + amp * np.sin(x / per * 6.283 + ph)
        fine = np.maximum(fine, np.clip(1 - np.abs(y - yy) / 0.5, 0, 1) * rng.uniform(0.2, 0.7))
    p.paint(fb * fine, (170, 128, 70), 0.22)
    # Sharp columns a shade darker, like the black keys of the piano.
    for k in range(29):
        if (k + 8) % 12 in SHARPS:
            p.paint(p.rect(13 + 22 * k, BOARD_TOP, 31 + 22 * k, BOARD_BOTTOM), (150, 104, 50), 0.08)
    # Inlays: double dots at the Cs, single dots at the Gs.
    for k in range(29):
        cx = 22 + 22 * k
        pc = (k + 8) % 12
        if pc == 0:
            for cy in (24, 75):
                p.paint(p.ellipse(cx, cy, 3.4), (250, 248, 240))
                p.paint(p.ellipse(cx, cy, 3.4) - p.ellipse(cx - 0.6, cy - 0.6, 2.6), (150, 140, 120), 0.5)
        elif pc == 7:
            p.paint(p.ellipse(cx, 75, 3.4), (250, 248, 240))
            p.paint(p.ellipse(cx, 75, 3.4) - p.ellipse(cx - 0.6, 75 - 0.6, 2.6), (150, 140, 120), 0.5)

    # Fret wires: nickel silver, rounded across their 4 px; the first is the bone nut.
    for i, wx in enumerate(WIRES):
        wire = p.rect(wx, BOARD_TOP, wx + 4, BOARD_BOTTOM)
        p.paint(p.rect(wx + 4, BOARD_TOP, wx + 5, BOARD_BOTTOM), (90, 60, 30), 0.18)
        if i == 0:
            p.paint(wire, p.hgrad(wx, wx + 4, [(0, (120, 108, 84)), (0.4, (252, 248, 236)), (0.75, (226, 216, 192)),
                                               (1, (118, 106, 82))]))
        else:
            p.paint(wire, p.hgrad(wx, wx + 4, [(0, (112, 114, 118)), (0.35, (236, 238, 240)), (0.6, (204, 206, 210)),
                                               (1, (104, 106, 110))]))

    # Key caps under the columns.
    for k in range(29):
        pc = (k + 8) % 12
        x0 = 14 + 22 * k
        cap = p.rrect(x0, 93, x0 + 16, 103, 2)
        p.shadow(cap, 0, 0.8, 0.6, (20, 8, 2), 0.5)
        if pc in SHARPS:
            p.paint(cap, p.vgrad(93, 103, [(0, (70, 72, 82)), (1, (34, 36, 44))]))
        else:
            p.paint(cap, p.vgrad(93, 103, [(0, (255, 255, 252)), (1, (226, 224, 216))]))
        if pc == 0:
            p.paint(p.ellipse(x0 + 8, 98, 1.6), (200, 60, 50))

    # Bridge block and the pin the string ends on.
    bridge = p.rrect(657, 30, 676, 58, 3)
    p.shadow(bridge, 1, 1.5, 1.2, (20, 8, 2), 0.6)
    p.paint(bridge, p.hgrad(657, 676, [(0, (60, 34, 18)), (0.3, (96, 58, 30)), (1, (46, 26, 14))]))
    pin = p.ellipse(668.5, 43.5, 4.2)
    p.shadow(pin, 0.8, 1.2, 0.8, (10, 4, 0), 0.6)
    p.paint(pin, p.rgrad(667.3, 42.3, 5, [(0, (255, 255, 255)), (0.5, (190, 192, 196)), (1, (96, 98, 104))]))
    p.save(out + "/MonoChord.png")


def string(out):
    p = Pic(656, 5, ss=8)
    p.paint(p.rect(0, 4, 656, 5), (20, 10, 0), 0.35)
    core = p.rect(0, 0.6, 656, 4.0)
    p.paint(core, p.vgrad(0.6, 4.0, [(0, (120, 112, 96)), (0.3, (250, 244, 226)), (0.65, (196, 186, 160)),
                                     (1, (92, 84, 70))]))
    # Winding: fine slanted grooves along the string.
    x, y = p.grid()
    grooves = (np.mod(x + y * 0.6, 1.6) < 0.35).astype(np.float32)
    p.paint(core * grooves, (60, 50, 36), 0.35)
    p.save(out + "/MonoSaite.png")


def main():
    out = sys.argv[1]
    board(out)
    string(out)


if __name__ == "__main__":
    main()

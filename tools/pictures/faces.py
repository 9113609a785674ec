#!/usr/bin/python3
"""Feedback faces: SmilyNeutralB.png, SmilyLacht.png, SmilyTraurig.png (96 x 96) and SmilyHeilig.png
(96 x 113, the face 17 px lower under a halo).

The laughing and the sad face fade in over the neutral one at the same place, so all share one
head: only eyes, brows and mouth differ, and a cross-fade changes nothing but the expression.
"""

import sys

import numpy as np

from pic import Pic

INK = (86, 52, 22)
SKIN = [(0.0, (255, 242, 150)), (0.55, (255, 212, 72)), (0.85, (250, 180, 40)), (1.0, (226, 146, 26))]
EDGE = (176, 104, 18)


def head(p, cy):
    cx, r = 48, 43
    disc = p.ellipse(cx, cy, r)
    p.shadow(disc, 0, 2.2, 2.0, (10, 14, 34), 0.45)
    p.paint(disc, EDGE)
    p.paint(p.ellipse(cx, cy, r - 1.6), p.rgrad(cx - 12, cy - 16, r * 1.55, SKIN))
    # Soft sheen at the upper left, as from a light above.
    p.paint(p.ellipse(cx - 11, cy - 22, 22, 12), p.rgrad(cx - 11, cy - 22, 22,
                                                         [(0, (255, 255, 255, 120)), (1, (255, 255, 255, 0))],
                                                         sy=12 / 22))
    return cx, cy


def cheeks(p, cx, cy, alpha):
    for dx in (-24, 24):
        p.paint(p.ellipse(cx + dx, cy + 12, 8, 5), p.rgrad(cx + dx, cy + 12, 8,
                                                          [(0, (246, 110, 90, 150)), (1, (246, 110, 90, 0))],
                                                          sy=5 / 8), alpha)


def round_eyes(p, cx, cy, dy=-8, ry=7.0):
    for dx in (-14, 14):
        p.paint(p.ellipse(cx + dx, cy + dy, 5, ry), INK)
        p.paint(p.ellipse(cx + dx - 1.6, cy + dy - ry * 0.45, 1.7), (255, 255, 255), 0.85)


def neutral(p, cx, cy):
    round_eyes(p, cx, cy)
    p.paint(p.stroke([(cx - 13, cy + 19), (cx + 13, cy + 19)], 4.2), INK)


def laughing(p, cx, cy):
    cheeks(p, cx, cy, 1.0)
    for dx in (-14, 14):  # closed, happy eyes
        p.paint(p.arc(cx + dx, cy - 6, 7, 6, 200, 340, 3.6), INK)
    mouth = p.polygon([(cx - 24, cy + 8), (cx + 24, cy + 8)] +
                      [(cx + 24 * np.cos(a), cy + 8 + 22 * np.sin(a))
                       for a in np.linspace(0, np.pi, 40)])
    p.paint(mouth, INK)
    inner = p.polygon([(cx - 21.5, cy + 10), (cx + 21.5, cy + 10)] +
                      [(cx + 21.5 * np.cos(a), cy + 10 + 18.5 * np.sin(a))
                       for a in np.linspace(0, np.pi, 40)])
    p.paint(inner, (120, 30, 34))
    teeth = inner * p.rect(0, cy + 10, 96, cy + 16)
    p.paint(teeth, (255, 252, 244))
    tongue = inner * p.ellipse(cx, cy + 31, 13, 8)
    p.paint(tongue, (236, 96, 96))


def sad(p, cx, cy):
    # Brows lifted at the inner ends, eyes a little smaller, mouth turned down, one tear.
    p.paint(p.stroke([(cx - 21, cy - 15), (cx - 8, cy - 20)], 3.2), INK)
    p.paint(p.stroke([(cx + 21, cy - 15), (cx + 8, cy - 20)], 3.2), INK)
    round_eyes(p, cx, cy, dy=-5, ry=6.0)
    p.paint(p.arc(cx, cy + 30, 15, 11, 205, 335, 4.2), INK)
    tear = p.polygon([(cx + 19, cy + 1)] + [(cx + 19 + 4.2 * np.cos(a), cy + 9 + 4.2 * np.sin(a))
                                           for a in np.linspace(-0.25 * np.pi, 1.25 * np.pi, 30)])
    p.paint(tear, (90, 168, 236))
    p.paint(p.ellipse(cx + 17.8, cy + 8.5, 1.3), (255, 255, 255), 0.9)


def saintly(p, cx, cy):
    cheeks(p, cx, cy, 0.7)
    for dx in (-14, 14):  # eyes closed in peace
        p.paint(p.arc(cx + dx, cy - 9, 6.5, 5, 20, 160, 3.2), INK)
    p.paint(p.arc(cx, cy + 8, 15, 12, 25, 155, 4.0), INK)


def halo(p):
    ring = p.ellipse(48, 12, 31, 8.5) - p.ellipse(48, 12, 25, 5.2)
    ring = ring.clip(0, 1)
    p.paint(p.blurred(ring, 2.0), (255, 236, 140), 0.7)
    p.paint(ring, p.vgrad(3, 21, [(0, (255, 246, 186)), (0.5, (255, 214, 80)), (1, (222, 164, 30))]))


def one(out, name, w, h, cy, features, with_halo=False):
    p = Pic(w, h, ss=8)
    if with_halo:
        halo(p)
    cx, cy = head(p, cy)
    features(p, cx, cy)
    if with_halo:
        # The front of the ring passes before the crown of the head.
        front = (p.ellipse(48, 12, 31, 8.5) - p.ellipse(48, 12, 25, 5.2)).clip(0, 1) * p.rect(0, 12, 96, 30)
        p.paint(front, p.vgrad(3, 21, [(0, (255, 246, 186)), (0.5, (255, 214, 80)), (1, (222, 164, 30))]))
    p.save(out + "/" + name)


def main():
    out = sys.argv[1]
    one(out, "SmilyNeutralB.png", 96, 96, 46, neutral)
    one(out, "SmilyLacht.png", 96, 96, 46, laughing)
    one(out, "SmilyTraurig.png", 96, 96, 46, sad)
    one(out, "SmilyHeilig.png", 96, 113, 46 + 17, saintly, with_halo=True)


if __name__ == "__main__":
    main()

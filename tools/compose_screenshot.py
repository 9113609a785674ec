#!/usr/bin/python3
"""Composes the playing field from the data archive's pictures, placed and tinted the way the paint
routine draws them on a 990 x 700 main window, to judge the artwork in place: keys, frets and note
heads must sit where the program's geometry puts its hit boxes, marks and staff lines.

Usage: compose_screenshot.py [--data DIR] [--out PATH]
Writes PATH (default /tmp/kelvo-composed.png: piano, chord staff) and PATH with "-mono" before the
extension (monochord, melody staff showing every note frame). With --guides the hit boxes, marks and
staff rows computed from the layout are outlined in thin cyan lines over the pictures.
Needs python3-pil and python3-numpy; the button and paper lettering uses DejaVu/Liberation fonts as
stand-ins for the program's own fonts. Every label and paper text is the English language file's,
resolved as the program resolves its tokens, so the composition shows what an English user reads.
"""

import argparse
import os
import re

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 990, 700
HELL_BALKEN_X = W - 350
ANTWORT_BUTTON_X = W - 200
tr = None  # the English language file's localisation (English), set by main


class Canvas:
    """Straight (non-premultiplied) alpha blending with a tint colour and a global alpha, like the
    2D layer: result = src * tint * a + dst * (1 - a)."""

    def __init__(self, data):
        self.data = data
        self.px = np.zeros((H, W, 3), np.float32)
        self.cache = {}
        self.colour = (1.0, 1.0, 1.0)
        self.alpha = 1.0

    def clear(self, c):
        self.px[:] = np.array(c, np.float32) / 255.0

    def set_colour(self, r, g, b):
        self.colour = (r / 255.0, g / 255.0, b / 255.0)

    def image(self, name):
        if name not in self.cache:
            im = Image.open(os.path.join(self.data, name))
            has_alpha = im.mode in ("RGBA", "LA") or (im.mode == "P" and "transparency" in im.info)
            a = np.asarray(im.convert("RGBA"), np.float32) / 255.0
            if not has_alpha:  # loaded masked: black is transparent
                black = (a[..., 0] == 0) & (a[..., 1] == 0) & (a[..., 2] == 0)
                a[..., 3] = np.where(black, 0.0, 1.0)
            self.cache[name] = a
        return self.cache[name]

    def _blend(self, src, x, y):
        h, w = src.shape[:2]
        x0, y0, x1, y1 = max(0, x), max(0, y), min(W, x + w), min(H, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        s = src[y0 - y:y1 - y, x0 - x:x1 - x]
        a = np.clip(s[..., 3:4] * self.alpha, 0, 1)
        col = s[..., :3] * np.array(self.colour, np.float32)
        d = self.px[y0:y1, x0:x1]
        self.px[y0:y1, x0:x1] = col * a + d * (1 - a)

    def draw(self, name, x, y, frame=None, frame_w=None, src=None, dst=None):
        a = self.image(name)
        if frame is not None:
            a = a[:, frame * frame_w:(frame + 1) * frame_w]
        if src is not None:
            sx, sy, sw, sh = src
            a = a[sy:sy + sh, sx:sx + sw]
        if dst is not None and (dst[0] != a.shape[1] or dst[1] != a.shape[0]):
            im = Image.fromarray(np.round(a * 255).astype(np.uint8), "RGBA")
            a = np.asarray(im.resize(dst, Image.BILINEAR), np.float32) / 255.0
        self._blend(a, x, y)

    def rect(self, x, y, w, h):
        src = np.ones((max(0, h), max(0, w), 4), np.float32)
        self._blend(src, x, y)

    def ellipse(self, x, y, w, h):
        m = Image.new("L", (w * 4, h * 4), 0)
        ImageDraw.Draw(m).ellipse([0, 0, w * 4 - 1, h * 4 - 1], fill=255)
        m = np.asarray(m.resize((w, h), Image.BOX), np.float32) / 255.0
        src = np.ones((h, w, 4), np.float32)
        src[..., 3] = m
        self._blend(src, x, y)

    def text(self, x, y, s, font, size, centre=False):
        f = ImageFont.truetype(font, size)
        l, t, r, b = f.getbbox(s)
        if centre:
            x, y = x - (r - l) // 2, y - (b - t) // 2 - t
        m = Image.new("L", (r + 4, b + 4), 0)
        ImageDraw.Draw(m).text((0, 0), s, font=f, fill=255)
        a = np.asarray(m, np.float32) / 255.0
        src = np.ones(a.shape + (4,), np.float32)
        src[..., 3] = a
        self._blend(src, x, y)

    def outline(self, x, y, w, h, c=(0, 255, 255)):
        keep, ka = self.colour, self.alpha
        self.set_colour(*c)
        self.alpha = 0.9
        self.rect(x, y, w, 1)
        self.rect(x, y + h - 1, w, 1)
        self.rect(x, y, 1, h)
        self.rect(x + w - 1, y, 1, h)
        self.colour, self.alpha = keep, ka

    def save(self, path):
        Image.fromarray(np.round(np.clip(self.px, 0, 1) * 255).astype(np.uint8), "RGB").save(path)


FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
FONT_DIGITAL = "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf"
LABEL_SIZE, SANS_SIZE, DIGITAL_SIZE = 15, 22, 42


class English:
    """The English language file of the archive: "key=text" lines after "[LanguageDefinition]" up to
    the next section, keys without regard to case; a token without a line shows its own name."""

    def __init__(self, data):
        with open(os.path.join(data, "English.ini"), encoding="utf-8-sig") as f:
            text = f.read()
        self.tokens = {}
        for line in text.split("[LanguageDefinition]", 1)[1].splitlines()[1:]:
            line = line.strip()
            if line.startswith("["):
                break
            if not line or line.startswith(";") or "=" not in line[1:]:
                continue
            key, value = (part.strip() for part in line.split("=", 1))
            if len(value) >= 2 and value[0] == value[-1] == '"':
                value = value[1:-1]
            self.tokens[key.lower()] = value

    def __call__(self, text):
        return re.sub(r"\{\{([^{}]*)\}\}", lambda m: self(self.tokens.get(m.group(1).lower(), m.group(1))), text)


def use_archive_fonts(data):
    """The program's own fonts when the archive folder holds them (label 19 px, paper 24, LED 70)."""
    global FONT_BOLD, FONT_SANS, FONT_DIGITAL, LABEL_SIZE, SANS_SIZE, DIGITAL_SIZE
    if os.path.exists(os.path.join(data, "ariblk.ttf")):
        FONT_BOLD, LABEL_SIZE = os.path.join(data, "ariblk.ttf"), 19
    if os.path.exists(os.path.join(data, "arial.ttf")):
        FONT_SANS, SANS_SIZE = os.path.join(data, "arial.ttf"), 24
    if os.path.exists(os.path.join(data, "Digital Readout Upright.ttf")):
        FONT_DIGITAL, DIGITAL_SIZE = os.path.join(data, "Digital Readout Upright.ttf"), 70


def buttons(cv, labels_active, answers):
    # Control row at x0 + 10 + 135 i, y 20.
    for i, (label, active) in enumerate(labels_active[:5]):
        x = 40 + 135 * i
        cv.set_colour(*((233,) * 3 if active else (177,) * 3))
        cv.draw("ButtonHoch.png", x, 20)
        cx, cy = x + 126 // 2 - 1, 20 + 88 // 2
        cv.set_colour(177, 177, 177)
        cv.text(cx, cy - 1, label, FONT_BOLD, LABEL_SIZE, centre=True)
        cv.set_colour(*((255,) * 3 if active else (177,) * 3))
        cv.text(cx, cy, label, FONT_BOLD, LABEL_SIZE, centre=True)
    # Practise mode with 7 active answer buttons: k 10, step 66, base 560.
    step, base = (H - 40) // 10, H - 50 + 30 * (10 - 13)
    for i, label in enumerate(answers[:7]):
        y = base - i * step
        active = i != 5
        cv.set_colour(*((233,) * 3 if active else (177,) * 3))
        cv.draw("ButtonM.png", ANTWORT_BUTTON_X, y)
        cx, cy = ANTWORT_BUTTON_X + 187 // 2 - 1, y + 44 // 2
        cv.set_colour(177, 177, 177)
        cv.text(cx, cy - 1, label, FONT_BOLD, LABEL_SIZE, centre=True)
        cv.set_colour(*((255,) * 3 if active else (177,) * 3))
        cv.text(cx, cy, label, FONT_BOLD, LABEL_SIZE, centre=True)
    cv.set_colour(255, 255, 255)


def face(cv, over, alpha):
    cv.set_colour(255, 255, 255)
    cv.alpha = 1.0
    cv.draw("SmilyNeutralB.png", HELL_BALKEN_X + 20, 140)
    if over:
        cv.alpha = alpha
        cv.draw(over, HELL_BALKEN_X + 20, 140)
        cv.alpha = 1.0


# ---- piano -------------------------------------------------------------------------------------
TX, TY = 50, 500


def piano_keys():
    keys = []
    for o in range(3):
        w = 13 + 7 * o
        b = 12 * o
        keys += [(w - 6, 13, 2, b + 1), (w - 5, 15, 2, b + 3), (w - 3, 13, 2, b + 6), (w - 2, 14, 2, b + 8),
                 (w - 1, 15, 2, b + 10), (w - 6, 1, 0, b), (w - 5, -2, 1, b + 2), (w - 4, 0, 1, b + 4),
                 (w - 3, 1, 0, b + 5), (w - 2, -2, 1, b + 7), (w - 1, -1, 1, b + 9), (w, 0, 1, b + 11)]
    keys.append((28, 1, 0, 36))
    return keys


def draw_piano(cv, pressed, marked, reference, guides):
    cv.alpha = 1.0
    cv.set_colour(1, 1, 1)
    cv.draw("TastaturSchatten.png", TX + 41, TY - 1)
    cv.set_colour(255, 255, 255)
    cv.draw("Tastatur4.png", TX + 41, TY - 1)
    for X, xadd, typ, midi in piano_keys():
        if midi in pressed:
            if typ == 0:
                cv.draw("Clinksdown.png" if X == 7 else "CFdown4.png", TX + 21 * X + xadd - 1, TY + 68)
                cv.draw("CFdown3.png", TX + 21 * X + xadd + 20, TY + 144)
            elif typ == 1:
                cv.draw("EHdown4.png", TX + 21 * X + xadd - 1, TY + 68)
                if X % 7 in (2, 6):
                    cv.draw("EHdown3.png", TX + 21 * X + 21, TY + 68)
                else:
                    cv.draw("CFdown3.png", TX + 21 * X + 21, TY + 144)
            else:
                cv.draw("SchwarzDown2.png", TX + 21 * X + xadd + 3, TY + 68)
        if midi in marked:
            ref = midi == reference
            cv.set_colour(222, 55, 0)
            if typ == 2:
                cv.alpha = 0.6 if ref else 0.3
                cv.rect(TX + 21 * X + xadd + 3, TY + 68, 12, 76)
            else:
                cv.alpha = 0.4 if ref else 0.2
                if typ == 0:
                    cv.rect(TX + 21 * X + xadd + 3, TY + 68, 19 if midi == 36 else 12, 76)
                else:
                    cv.rect(TX + 21 * X + xadd + 12, TY + 68, 11 if X % 7 in (2, 6) else 9, 76)
                cv.rect(TX + 21 * X + 4, TY + 144, 19, 50)
            cv.alpha = 1.0
            cv.set_colour(255, 255, 255)
    if guides:
        lx, ly = TX + 3, TY + 66
        for X, xadd, typ, midi in piano_keys():
            if typ == 2:
                cv.outline(lx + 21 * X + xadd + 1, ly + 1, 13, 75)
            else:
                cv.outline(lx + 21 * X + 1, ly + 76, 20, 50)


# ---- monochord ---------------------------------------------------------------------------------
MX, MY = 50, 550


def draw_mono(cv, marked, reference, guides):
    cv.alpha = 1.0
    cv.set_colour(1, 1, 1)
    cv.draw("TastaturSchatten.png", MX + 683, MY + 1, src=(620, 0, 80, 110))
    cv.draw("TastaturSchatten.png", MX + 1, MY + 111, src=(0, 200, 467, 50))
    cv.draw("TastaturSchatten.png", MX + 467, MY + 111, src=(400, 200, 300, 50))
    cv.set_colour(255, 255, 255)
    cv.draw("MonoChord.png", MX, MY)
    for r in marked:
        cv.alpha = 0.5 if r == reference else 0.33
        cv.set_colour(122, 55, 0)
        cv.rect(MX - 163 + r * 22, MY + 11, 18, 76)
        cv.alpha = 1.0
        cv.set_colour(255, 255, 255)
    cv.draw("MonoSaite.png", MX + 11, MY + 41)
    if guides:
        for k in range(29):
            cv.outline(MX + 9 + 22 * k, MY + 10, 22, 79)


# ---- paper and score row -----------------------------------------------------------------------
def paper(cv, text):
    px, py = 50, 280
    cv.alpha = 1.0
    cv.set_colour(1, 1, 1)
    cv.draw("TastaturSchatten.png", px + 367, py + 1, src=(620, 0, 80, 250), dst=(100, 250))
    cv.draw("TastaturSchatten.png", px + 1, py + 201, src=(0, 200, 300, 50), dst=(366, 50))
    cv.set_colour(255, 235, 215)
    cv.rect(px, py, 366, 198)
    cv.set_colour(55, 55, 55)
    y = py + 30
    for line in text.split("|"):
        cv.text(px + 30, y, line, FONT_SANS, SANS_SIZE)
        y += SANS_SIZE + 3
    cv.set_colour(255, 255, 255)


def score_row(cv, values):
    fields = [(90, 3, tr("{{Time}}")), (209, 2, tr("{{Right}}")), (296, 2, tr("{{Wrong}}")),
              (383, 3, tr("{{Credits}}"))]
    for (x, digits, label), v in zip(fields, values):
        y = 150
        cv.set_colour(222, 222, 222)
        f = ImageFont.truetype(FONT_SANS, 17)
        tw = f.getbbox(label)[2]
        cv.text(x + (32 * digits + 20 - tw) // 2, y - 23, label, FONT_SANS, 17)
        cv.rect(x, y, 32 * digits + 25, 66)
        cv.set_colour(66, 1, 1)
        cv.rect(x, y, 32 * digits + 23, 64)
        cv.set_colour(105, 0, 0)
        dy = 1 if DIGITAL_SIZE == 70 else 10
        cv.text(x + 10, y + dy, "8" * digits, FONT_DIGITAL, DIGITAL_SIZE)
        cv.set_colour(255, 0, 0)
        cv.text(x + 10, y + dy, ("      " + str(v))[-digits:], FONT_DIGITAL, DIGITAL_SIZE)
    cv.set_colour(255, 255, 255)


# ---- staff -------------------------------------------------------------------------------------
def staff(cv, fx, fy, fb, fh, notes, wo_check, guides):
    """notes: (X, step, frame, accidental 0/1/2, error) with X relative to NotenX."""
    nx, ny = fx + 20, fy - 10
    n = len(notes)
    breit = int((fb - 60) / (n + 0.5)) if n else (fb - 60) * 2
    cv.alpha = 1.0
    cv.set_colour(1, 1, 1)
    cv.draw("TastaturSchatten.png", fx + fb + 1, fy + 1, src=(620, 0, 80, 250), dst=(100, 250))
    cv.draw("TastaturSchatten.png", fx + 1, fy + 201, src=(0, 200, fb, 50))
    cv.set_colour(255, 245, 235)
    cv.rect(fx, fy, fb, fh)
    keep = cv.px.copy()
    cv.set_colour(200, 240, 200)
    cv.rect(nx + 60 + wo_check * breit, ny + 10, breit, fh)
    cv.set_colour(55, 55, 55)
    for X, step, frame, acc, err in notes:
        if err:
            cv.set_colour(250, 160, 160)
            cv.ellipse(nx + X - 10, ny - 10 * step + 219, 46, 46)
        cv.set_colour(1, 1, 1)
        if acc:
            cv.draw("Noten.png", nx + X - 25, ny - 10 * step + 170, frame=8 + acc, frame_w=60)
        cv.draw("Noten.png", nx + X, ny - 10 * step + 171, frame=frame, frame_w=60)
        lx, lw = (nx + X - 5, 50) if frame == 2 else (nx + X - 8, 40)
        for s in range(7, step - 1, -2):
            cv.rect(lx, ny + 240 - 10 * s, lw, 1)
        for s in range(19, step + 1, 2):
            cv.rect(lx, ny + 240 - 10 * s, lw, 1)
    cv.draw("Noten.png", nx, ny + 43, frame=0, frame_w=60)
    for s in (9, 11, 13, 15, 17):
        cv.rect(nx, ny + 240 - 10 * s, fb - 30, 1)
    if guides:
        for X, step, frame, acc, err in notes:
            cv.outline(nx + X - 2, ny + 240 - 10 * step - 2, 5, 5, (255, 0, 255))
    # Clip to the inner rectangle of the window.
    inner = np.zeros((H, W), bool)
    inner[fy + 2:fy + fh - 2, fx + 2:fx + fb - 2] = True
    cv.px = np.where(inner[..., None], cv.px, keep)
    cv.set_colour(255, 255, 255)


def frame_for(length, step):
    base = {2: 5, 4: 3, 8: 2}.get(length, 7)
    return base if base == 2 or step <= 12 else base + 1


def compose_piano(data, out, guides):
    cv = Canvas(data)
    cv.clear((44, 55, 88))
    cv.set_colour(64, 75, 108)
    cv.rect(HELL_BALKEN_X, 0, 300, 1200)
    cv.set_colour(255, 255, 255)
    buttons(cv, [(tr("{{Practice/ Adjust}}"), True), (tr("{{Simultan- iously}}"), True), (tr("{{Next}}"), True),
                 (tr("{{Help}}"), False), (tr("{{Repeat}}"), False)],
            [tr("{{CHO_%d}}" % k) for k in range(7)])
    face(cv, "SmilyLacht.png", 1.0)
    # Chord question on middle C (12): C E G entered, C pressed, E and a black key held for the look.
    draw_piano(cv, pressed={0, 12, 16, 20, 31}, marked={12, 16, 19, 22}, reference=12, guides=guides)
    paper(cv, tr("{{Phrase19}}|{{Phrase6}}"))
    score_row(cv, [57, 12, 3, 118])
    # Chord staff: width 330, four quarter notes at X 75, 135, 195, 255 (C4, E4, G4, Bb4).
    notes = [(75, 7, frame_for(2, 7), 0, 0), (135, 9, frame_for(2, 9), 0, 0), (195, 11, frame_for(2, 11), 0, 0),
             (255, 13, frame_for(2, 13), 2, 1)]
    staff(cv, 450, 280, 330, 200, notes, 2, guides)
    cv.save(out)


def compose_mono(data, out, guides):
    cv = Canvas(data)
    cv.clear((44, 55, 88))
    cv.set_colour(64, 75, 108)
    cv.rect(HELL_BALKEN_X, 0, 300, 1200)
    cv.set_colour(255, 255, 255)
    buttons(cv, [(tr("{{Practice/ Adjust}}"), True), (tr("3 {{Notes}}"), True), (tr("{{Next}}"), False),
                 (tr("{{Help}}"), True), (tr("{{Repeat}}"), True)],
            [tr("{{INT_%d}}" % k) for k in (0, 1, 2, 4, 5, 7, 8)])
    face(cv, "SmilyTraurig.png", 0.8)
    draw_mono(cv, marked={9, 12, 16, 19, 24, 36}, reference=12, guides=guides)
    paper(cv, tr("{{Phrase20}}|{{Phrase3}}"))
    score_row(cv, [41, 7, 5, 64])
    # Melody window, width 530, seven notes at X 75 + 62 k, each frame once: whole, half up/down,
    # quarter up/down, eighth up/down, with ledger lines below and above and both accidentals.
    xs = [75 + 62 * k for k in range(7)]
    notes = [(xs[0], 5, 2, 0, 0), (xs[1], 9, 3, 1, 0), (xs[2], 16, 4, 0, 0), (xs[3], 7, 5, 2, 0),
             (xs[4], 19, 6, 0, 1), (xs[5], 12, 7, 1, 0), (xs[6], 21, 8, 0, 0)]
    staff(cv, 450, 280, 530, 200, notes, 3, guides)
    cv.save(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(HERE, "..", "data"))
    ap.add_argument("--out", default="/tmp/kelvo-composed.png")
    ap.add_argument("--guides", action="store_true")
    a = ap.parse_args()
    use_archive_fonts(a.data)
    global tr
    tr = English(a.data)
    root, ext = os.path.splitext(a.out)
    compose_piano(a.data, a.out, a.guides)
    compose_mono(a.data, root + "-mono" + ext, a.guides)
    print(a.out, root + "-mono" + ext)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Artwork of the info and lesson pages: logo.png (the maker's banner, 405 x 70, shown at full width
in the page's top left corner), InfoFoto.png (300 x 300, shown 150 and 100 px wide) and InfoName.png
(the product name, 800 x 140, shown 400 px wide). All three have transparent or self-contained
backgrounds that suit the white page.

The photo is built like a photograph of piano keys: a keyboard in perspective under warm light,
sharp in the middle and blurred toward the back, with out-of-focus lights behind it and some grain.
"""

import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from pic import Pic, save_png

BLUE = (30, 62, 120)
TEAL = (0, 150, 160)


def emblem(p, cx, cy, r):
    """Round badge with three rising sound waves: the maker's sign."""
    disc = p.ellipse(cx, cy, r)
    p.shadow(disc, 0, 1, 1.2, (10, 20, 40), 0.35)
    p.paint(disc, p.rgrad(cx - r * 0.4, cy - r * 0.5, r * 1.9, [(0, (60, 190, 196)), (0.6, (20, 98, 150)),
                                                               (1, (22, 52, 110))]))
    for i, rr in enumerate((0.30, 0.52, 0.74)):
        p.paint(p.arc(cx - r * 0.42, cy, r * rr, r * rr, -48, 48, r * 0.10), (255, 255, 255), 1.0 - 0.18 * i)
    p.paint(p.ellipse(cx - r * 0.42, cy, r * 0.12), (255, 255, 255))


def logo(out):
    p = Pic(405, 70)
    emblem(p, 36, 35, 26)
    name = p.text(74, 40, "Veltrasson", "brand", 30, anchor="ls")
    p.paint(p.shift(name, 0, 1), (0, 0, 0), 0.12)
    p.paint(name, p.vgrad(14, 40, [(0, (40, 78, 140)), (1, BLUE)]))
    p.paint(p.text(76, 58, "MUSIC  EDUCATION  SOFTWARE", "sans-bold", 9.5, anchor="ls"), (0, 128, 140))
    p.paint(p.rect(74, 47, 398, 48), p.hgrad(74, 398, [(0, TEAL + (200,)), (1, TEAL + (0,))]))
    p.save(out + "/logo.png")


def info_name(out):
    p = Pic(800, 140)
    name = p.text(400, 100, "Kelvo", "brand", 118, anchor="ms")
    p.shadow(name, 0, 3, 3, (10, 30, 60), 0.30)
    p.paint(name, p.hgrad(180, 620, [(0, (22, 52, 110)), (0.55, (24, 100, 160)), (1, (0, 160, 168))]))
    p.paint(name * p.vgrad(20, 100, [(0, (255, 255, 255, 70)), (0.5, (255, 255, 255, 0))])[..., 3], (255, 255, 255))
    # A sound wave passing under the name.
    xs = np.linspace(150, 650, 200)
    env = np.sin(np.linspace(0, np.pi, 200)) ** 1.5
    wave = [(x, 122 + 7 * e * np.sin((x - 150) / 500 * 2 * np.pi * 6)) for x, e in zip(xs, env)]
    p.paint(p.stroke(wave, 3.2), p.hgrad(150, 650, [(0, TEAL + (0,)), (0.5, TEAL + (255,)), (1, TEAL + (0,))]))
    p.save(out + "/InfoName.png")


# ---- the photograph ----------------------------------------------------------------------------
def keyboard_strip(white_w=90, height=600, count=16):
    """A flat, top-down strip of keys (RGB) to be put in perspective."""
    w = white_w * count
    im = Image.new("RGB", (w, height), (250, 248, 242))
    d = ImageDraw.Draw(im)
    for i in range(count):
        x = i * white_w
        for y in range(height):
            t = y / height
            v = int(252 - 10 * t - (24 if y > height - 22 else 0))
            d.line([(x, y), (x + white_w - 1, y)], fill=(v, v - 2, v - 8))
        d.line([(x, 0), (x, height)], fill=(110, 104, 96), width=3)
    black_h = int(height * 0.62)
    pattern = [1, 1, 0, 1, 1, 1, 0]
    for i in range(count):
        if pattern[i % 7]:
            cx = (i + 1) * white_w
            bw = int(white_w * 0.58)
            x0 = cx - bw // 2
            d.rectangle([x0, 0, x0 + bw, black_h], fill=(20, 18, 20))
            for y in range(black_h - 30):
                t = y / black_h
                v = int(36 + 30 * t)
                d.line([(x0 + 6, y), (x0 + bw - 6, y)], fill=(v, v - 2, v))
            d.rectangle([x0 + 6, black_h - 30, x0 + bw - 6, black_h - 4], fill=(92, 88, 92))
            d.line([(x0 + 12, 10), (x0 + 12, black_h - 40)], fill=(120, 116, 120), width=3)
    # The felt and the case behind the keys.
    top = Image.new("RGB", (w, 70), (60, 16, 20))
    im2 = Image.new("RGB", (w, height + 70))
    im2.paste(top, (0, 0))
    im2.paste(im, (0, 70))
    return im2


def perspective_coeffs(src, dst):
    """Coefficients for Image.transform(PERSPECTIVE) mapping dst quad to src quad."""
    a = []
    b = []
    for (xs, ys), (xd, yd) in zip(src, dst):
        a.append([xd, yd, 1, 0, 0, 0, -xs * xd, -xs * yd])
        a.append([0, 0, 0, xd, yd, 1, -ys * xd, -ys * yd])
        b += [xs, ys]
    return np.linalg.solve(np.array(a, float), np.array(b, float)).tolist()


def info_foto(out):
    n = 1200
    rng = np.random.default_rng(11)
    # Warm, dark room with a soft light from the upper left.
    y, x = np.mgrid[0:n, 0:n].astype(np.float32) / n
    d = np.sqrt((x - 0.25) ** 2 + (y - 0.15) ** 2)
    base = np.clip(1 - d * 1.1, 0, 1)[..., None]
    bg = (np.array([40, 26, 18], np.float32) + base * np.array([130, 88, 50], np.float32))
    img = Image.fromarray(np.clip(bg, 0, 255).astype(np.uint8), "RGB")
    # Out-of-focus lights in the back.
    bokeh = Image.new("RGB", (n, n), (0, 0, 0))
    bd = ImageDraw.Draw(bokeh)
    for _ in range(26):
        cx, cy = rng.uniform(0, n), rng.uniform(0, n * 0.45)
        r = rng.uniform(30, 90)
        c = [(255, 196, 110), (255, 170, 80), (255, 226, 170), (200, 150, 255)][rng.integers(0, 4)]
        k = rng.uniform(0.25, 0.6)
        bd.ellipse([cx - r, cy - r, cx + r, cy + r], fill=tuple(int(v * k) for v in c))
    bokeh = bokeh.filter(ImageFilter.GaussianBlur(10))
    img = Image.fromarray(np.clip(np.asarray(img, np.float32) + np.asarray(bokeh, np.float32), 0, 255)
                          .astype(np.uint8), "RGB")

    strip = keyboard_strip()
    sw, sh = strip.size
    # The keyboard recedes toward the upper right; its front edge runs across the lower left.
    dst = [(-300, 520), (1500, 170), (1700, 560), (-200, 1450)]
    src = [(0, 0), (sw, 0), (sw, sh), (0, sh)]
    coeffs = perspective_coeffs(src, dst)
    keys = strip.transform((n, n), Image.PERSPECTIVE, coeffs, Image.BICUBIC)
    mask = Image.new("L", (sw, sh), 255).transform((n, n), Image.PERSPECTIVE, coeffs, Image.BICUBIC)
    # Light falls from the upper left: the keys fade into the dark toward the right and the back.
    shade = np.clip(1.15 - 0.55 * x - 0.25 * (1 - y), 0.25, 1.0)[..., None]
    keys_arr = np.asarray(keys, np.float32) * shade * np.array([1.0, 0.95, 0.86], np.float32)
    keys = Image.fromarray(np.clip(keys_arr, 0, 255).astype(np.uint8), "RGB")
    img = Image.composite(keys, img, mask)
    # Depth of field: sharp along a band through the middle, soft toward the back and the very front.
    blurred = img.filter(ImageFilter.GaussianBlur(14))
    focus = np.abs((x * 0.45 + y) - 0.95)
    sharp_mask = np.clip(1 - (focus - 0.08) / 0.32, 0, 1)
    img = Image.composite(img, blurred, Image.fromarray((sharp_mask * 255).astype(np.uint8), "L"))
    # Grade, vignette and grain.
    arr = np.asarray(img, np.float32)
    vig = np.clip(1.25 - 0.9 * np.sqrt((x - 0.5) ** 2 + (y - 0.5) ** 2), 0, 1)[..., None]
    arr = arr * vig
    arr = arr + rng.normal(0, 5, arr.shape[:2])[..., None]
    img = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGB").resize((300, 300), Image.LANCZOS)
    # Rounded corners, as a print on the page.
    m = Image.new("L", (1200, 1200), 0)
    ImageDraw.Draw(m).rounded_rectangle([0, 0, 1199, 1199], radius=40, fill=255)
    img = img.convert("RGBA")
    img.putalpha(m.resize((300, 300), Image.LANCZOS))
    save_png(img, out + "/InfoFoto.png")


def main():
    out = sys.argv[1]
    logo(out)
    info_name(out)
    info_foto(out)


if __name__ == "__main__":
    main()

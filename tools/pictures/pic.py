"""Small drawing kit shared by the picture generators.

Every picture is drawn supersampled (SS times its size) into a premultiplied float RGBA buffer and
box-reduced when saved, which gives exact area coverage on straight edges and smooth curves. Shapes
are masks (coverage 0..1 at the supersampled size) in output-pixel coordinates: a rectangle from
x0 to x1 covers the pixels x0 .. x1 - 1, so geometry read off the layout tables carries over 1:1.

Every picture is saved as RGBA: the program loads pictures without alpha "masked" (black becomes
transparent), which a picture with an alpha channel is never subject to.
"""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4

FONT_DIRS = ["/usr/share/fonts/truetype"]
FONTS = {
    "sans": "dejavu/DejaVuSans.ttf",
    "sans-bold": "dejavu/DejaVuSans-Bold.ttf",
    "sans-cond-bold": "dejavu/DejaVuSansCondensed-Bold.ttf",
    "serif": "dejavu/DejaVuSerif.ttf",
    "serif-bold": "dejavu/DejaVuSerif-Bold.ttf",
    "serif-italic": "liberation2/LiberationSerif-Italic.ttf",
    "music": "euterpe/Euterpe.ttf",
    "brand": "comfortaa/Comfortaa-Bold.ttf",
    "brand-regular": "comfortaa/Comfortaa-Regular.ttf",
    "brand-light": "comfortaa/Comfortaa-Light.ttf",
}


def font_path(key):
    for d in FONT_DIRS:
        p = os.path.join(d, FONTS[key])
        if os.path.exists(p):
            return p
    raise SystemExit("missing font %s (%s): install the data tools' fonts" % (key, FONTS[key]))


def rgb(c):
    return np.array(c[:3], np.float32) / 255.0


class Pic:
    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        self.buf = np.zeros((self.H, self.W, 4), np.float32)

    # ---- coordinates -----------------------------------------------------------------------------
    def s(self, v):
        return v * self.ss

    def grid(self):
        """Output-pixel coordinates of every supersample centre: (x, y) arrays."""
        ys = (np.arange(self.H, dtype=np.float32) + 0.5) / self.ss
        xs = (np.arange(self.W, dtype=np.float32) + 0.5) / self.ss
        return np.meshgrid(xs, ys)

    # ---- masks -----------------------------------------------------------------------------------
    def _mask(self, draw_fn):
        m = Image.new("L", (self.W, self.H), 0)
        draw_fn(ImageDraw.Draw(m))
        return np.asarray(m, np.float32) / 255.0

    def dots(self, centres, r):
        """Many small discs in one mask."""
        s = self.ss

        def fn(d):
            for cx, cy in centres:
                d.ellipse([round((cx - r) * s), round((cy - r) * s), round((cx + r) * s) - 1,
                           round((cy + r) * s) - 1], fill=255)

        return self._mask(fn)

    def rects(self, boxes):
        """Many rectangles (x0, y0, x1, y1) in one mask."""
        s = self.ss

        def fn(d):
            for x0, y0, x1, y1 in boxes:
                d.rectangle([round(x0 * s), round(y0 * s), round(x1 * s) - 1, round(y1 * s) - 1], fill=255)

        return self._mask(fn)

    def rect(self, x0, y0, x1, y1):
        s = self.ss
        box = [round(x0 * s), round(y0 * s), round(x1 * s) - 1, round(y1 * s) - 1]
        if box[2] < box[0] or box[3] < box[1]:
            return np.zeros((self.H, self.W), np.float32)
        return self._mask(lambda d: d.rectangle(box, fill=255))

    def rrect(self, x0, y0, x1, y1, r):
        s = self.ss
        box = [round(x0 * s), round(y0 * s), round(x1 * s) - 1, round(y1 * s) - 1]
        return self._mask(lambda d: d.rounded_rectangle(box, radius=max(0, round(r * s)), fill=255))

    def ellipse(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        s = self.ss
        box = [round((cx - rx) * s), round((cy - ry) * s), round((cx + rx) * s) - 1, round((cy + ry) * s) - 1]
        return self._mask(lambda d: d.ellipse(box, fill=255))

    def polygon(self, pts):
        s = self.ss
        p = [(x * s, y * s) for x, y in pts]
        return self._mask(lambda d: d.polygon(p, fill=255))

    def stroke(self, pts, width, round_caps=True):
        """A polyline of the given width with round joins and (optionally) round caps."""
        s = self.ss
        p = [(x * s, y * s) for x, y in pts]
        w = max(1, round(width * s))

        def fn(d):
            d.line(p, fill=255, width=w, joint="curve")
            if round_caps:
                r = width * s / 2
                for x, y in (p[0], p[-1]):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)

        return self._mask(fn)

    def arc(self, cx, cy, rx, ry, start, end, width):
        """Elliptic arc stroke; angles in degrees, clockwise from 3 o'clock (PIL convention)."""
        pts = []
        n = 64
        for i in range(n + 1):
            a = np.radians(start + (end - start) * i / n)
            pts.append((cx + rx * np.cos(a), cy + ry * np.sin(a)))
        return self.stroke(pts, width)

    def text(self, x, y, string, font, size, anchor="la"):
        """Text mask; (x, y) is the anchor point in output pixels (PIL anchors)."""
        s = self.ss
        f = ImageFont.truetype(font_path(font), max(1, round(size * s)))
        return self._mask(lambda d: d.text((x * s, y * s), string, font=f, fill=255, anchor=anchor))

    def text_bbox(self, string, font, size, anchor="la"):
        f = ImageFont.truetype(font_path(font), max(1, round(size * self.ss)))
        b = f.getbbox(string, anchor=anchor)
        return tuple(v / self.ss for v in b)

    @staticmethod
    def blur(mask, radius_px, ss):
        if radius_px <= 0:
            return mask
        im = Image.fromarray(np.clip(mask * 255.0, 0, 255).astype(np.uint8), "L")
        im = im.filter(ImageFilter.GaussianBlur(radius_px * ss))
        return np.asarray(im, np.float32) / 255.0

    def blurred(self, mask, radius_px):
        return Pic.blur(mask, radius_px, self.ss)

    def shift(self, mask, dx, dy):
        s = self.ss
        ix, iy = round(dx * s), round(dy * s)
        out = np.zeros_like(mask)
        h, w = mask.shape
        xs0, xs1 = max(0, -ix), min(w, w - ix)
        ys0, ys1 = max(0, -iy), min(h, h - iy)
        out[ys0 + iy:ys1 + iy, xs0 + ix:xs1 + ix] = mask[ys0:ys1, xs0:xs1]
        return out

    # ---- paint -----------------------------------------------------------------------------------
    def paint(self, mask, color, alpha=1.0):
        """Source-over: color is an RGB(A) tuple 0..255 or an (H, W, 3|4) float array 0..1."""
        if isinstance(color, np.ndarray):
            c = color[..., :3]
            a = mask * alpha * (color[..., 3] if color.shape[-1] == 4 else 1.0)
        else:
            c = rgb(color)
            a = mask * alpha * (color[3] / 255.0 if len(color) == 4 else 1.0)
        a = np.clip(a, 0.0, 1.0)[..., None]
        self.buf[..., :3] = c * a + self.buf[..., :3] * (1 - a)
        self.buf[..., 3:] = a + self.buf[..., 3:] * (1 - a)

    def shadow(self, mask, dx, dy, radius, color=(10, 14, 28), alpha=0.5):
        self.paint(self.blurred(self.shift(mask, dx, dy), radius), color, alpha)

    def clear(self, mask):
        """Cuts the mask out of what is drawn (destination-out)."""
        k = (1 - np.clip(mask, 0, 1))[..., None]
        self.buf *= k

    # ---- gradients (arrays for paint) ------------------------------------------------------------
    def _ramp(self, t, stops):
        t = np.clip(t, 0.0, 1.0)
        pos = np.array([p for p, _ in stops], np.float32)
        cols = np.array([list(c) + ([255] if len(c) == 3 else []) for _, c in stops], np.float32) / 255.0
        out = np.empty(t.shape + (4,), np.float32)
        for ch in range(4):
            out[..., ch] = np.interp(t, pos, cols[:, ch])
        return out

    def vgrad(self, y0, y1, stops):
        _, y = self.grid()
        return self._ramp((y - y0) / max(1e-6, (y1 - y0)), stops)

    def hgrad(self, x0, x1, stops):
        x, _ = self.grid()
        return self._ramp((x - x0) / max(1e-6, (x1 - x0)), stops)

    def rgrad(self, cx, cy, r, stops, sy=1.0):
        x, y = self.grid()
        d = np.sqrt((x - cx) ** 2 + ((y - cy) / sy) ** 2) / r
        return self._ramp(d, stops)

    # ---- output ----------------------------------------------------------------------------------
    def image(self, bleed=3):
        s = self.ss
        b = self.buf.reshape(self.h, s, self.w, s, 4).mean(axis=(1, 3))
        a = b[..., 3:4]
        color = np.where(a > 1e-6, b[..., :3] / np.maximum(a, 1e-6), 0.0)
        out = np.concatenate([np.clip(color, 0, 1), np.clip(a, 0, 1)], axis=-1)
        out = np.round(out * 255.0).astype(np.uint8)
        if bleed:
            out = bleed_edges(out, bleed)
        return Image.fromarray(out, "RGBA")

    def save(self, path, **kw):
        save_png(self.image(**kw), path)


def bleed_edges(rgba, steps):
    """Gives fully transparent pixels the colour of their visible neighbours, so a filtered (bilinear)
    draw does not pull a dark fringe into antialiased edges. Alpha stays untouched."""
    out = rgba.copy()
    known = out[..., 3] > 0
    col = out[..., :3].astype(np.float32)
    h, w = known.shape
    for _ in range(steps):
        kp = np.pad(known, 1)
        cp = np.pad(col, ((1, 1), (1, 1), (0, 0)))
        acc = np.zeros_like(col)
        cnt = np.zeros(known.shape, np.float32)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dx == 0 and dy == 0:
                    continue
                k = kp[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
                acc += cp[1 + dy:1 + dy + h, 1 + dx:1 + dx + w] * k[..., None]
                cnt += k
        new = (~known) & (cnt > 0)
        col[new] = acc[new] / cnt[new][:, None]
        known = known | new
    out[..., :3] = np.where((rgba[..., 3] > 0)[..., None], rgba[..., :3], np.round(col)).astype(np.uint8)
    return out


def save_png(img, path):
    if img.mode != "RGBA":
        img = img.convert("RGBA")
    img.save(path, "PNG", optimize=True)
    print("  %-24s %4d x %-4d" % (os.path.basename(path), img.width, img.height))


def outdir_from_argv(argv):
    if len(argv) < 2:
        raise SystemExit("usage: %s OUTDIR" % argv[0])
    os.makedirs(argv[1], exist_ok=True)
    return argv[1]

#!/usr/bin/python3
"""Prints the table of small PNG files, one per pixel format, that the picture test decodes.

The files are written chunk by chunk here (not by an image library), so each case is exactly the
colour type, bit depth, transparency and interlacing it names. Each row carries the file and the
8-bit RGBA the decoder must produce (unmasked). Paste the output into tests/data_pictures_test.cpp.
"""

import struct
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(w, h, depth, ctype, raw_rows, extra=b"", interlace=0):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace)
    data = b"".join(b"\x00" + r for r in raw_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(data, 9)) +
            chunk(b"IEND", b""))


def pack_bits(values, depth):
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc = (acc << depth) | v
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


def cases():
    out = []
    # 3 x 2 RGB, 8 bit: black, grey, red / green, blue, white.
    px = [(0, 0, 0), (128, 128, 128), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    rows = [bytes(sum(px[y * 3:y * 3 + 3], ())) for y in range(2)]
    out.append(("rgb 8 bit", png(3, 2, 8, 2, rows), 3, 2, False, [p + (255,) for p in px]))
    # RGBA, 8 bit: opaque black, half-transparent red, fully transparent white.
    pa = [(0, 0, 0, 255), (255, 0, 0, 128), (255, 255, 255, 0)]
    out.append(("rgba 8 bit", png(3, 1, 8, 6, [bytes(sum(pa, ()))]), 3, 1, True, pa))
    # Grey, 8 bit.
    g = [0, 128, 255]
    out.append(("grey 8 bit", png(3, 1, 8, 0, [bytes(g)]), 3, 1, False, [(v, v, v, 255) for v in g]))
    # Grey, 1 bit: 0 and 1 expand to 0 and 255.
    b = [0, 1, 1, 0, 1]
    out.append(("grey 1 bit", png(5, 1, 1, 0, [pack_bits(b, 1)]), 5, 1, False,
                [(255 * v,) * 3 + (255,) for v in b]))
    # Grey with alpha, 8 bit.
    ga = [(0, 255), (200, 100)]
    out.append(("grey+alpha 8 bit", png(2, 1, 8, 4, [bytes(sum(ga, ()))]), 2, 1, True,
                [(v, v, v, a) for v, a in ga]))
    # Palette, 4 bit, no transparency.
    pal = [(0, 0, 0), (10, 20, 30), (250, 200, 150)]
    idx = [2, 0, 1, 2]
    out.append(("palette 4 bit", png(4, 1, 4, 3, [pack_bits(idx, 4)], chunk(b"PLTE", bytes(sum(pal, ())))), 4, 1,
                False, [pal[i] + (255,) for i in idx]))
    # Palette, 8 bit, with tRNS: entry 1 half transparent, entry 0 (black) opaque.
    trns = bytes([255, 128])
    out.append(("palette 8 bit + tRNS", png(3, 1, 8, 3, [bytes([0, 1, 2])],
                                          chunk(b"PLTE", bytes(sum(pal, ()))) + chunk(b"tRNS", trns)),
                3, 1, True, [pal[0] + (255,), pal[1] + (128,), pal[2] + (255,)]))
    # RGB, 16 bit: channel values k * 257 come out as k.
    p16 = [(0, 0, 0), (52, 104, 208)]
    row = b"".join(struct.pack(">HHH", *(c * 257 for c in p)) for p in p16)
    out.append(("rgb 16 bit", png(2, 1, 16, 2, [row]), 2, 1, False, [p + (255,) for p in p16]))
    # RGBA, 16 bit.
    pa16 = [(1, 2, 3, 255), (200, 100, 50, 77)]
    row = b"".join(struct.pack(">HHHH", *(c * 257 for c in p)) for p in pa16)
    out.append(("rgba 16 bit", png(2, 1, 16, 6, [row]), 2, 1, True, pa16))
    # RGB with a tRNS colour key: the key colour becomes transparent, black stays opaque.
    key = (0, 255, 0)
    out.append(("rgb 8 bit + tRNS key", png(3, 1, 8, 2, [bytes([0, 0, 0, 0, 255, 0, 9, 9, 9])],
                                          chunk(b"tRNS", struct.pack(">HHH", *key))),
                3, 1, True, [(0, 0, 0, 255), (0, 255, 0, 0), (9, 9, 9, 255)]))
    # Grey with a tRNS grey key.
    out.append(("grey 8 bit + tRNS key", png(3, 1, 8, 0, [bytes([0, 77, 255])], chunk(b"tRNS", struct.pack(">H", 77))),
                3, 1, True, [(0, 0, 0, 255), (77, 77, 77, 0), (255, 255, 255, 255)]))
    # Interlaced (Adam7) RGB, 5 x 5, every pixel distinct.
    w = h = 5
    img = [[((x * 50) % 256, (y * 50) % 256, (x * 7 + y * 11) % 256) for x in range(w)] for y in range(h)]
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    data = b""
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, w, dx))
        ys = list(range(y0, h, dy))
        if not xs or not ys:
            continue
        for y in ys:
            data += b"\x00" + bytes(sum((img[y][x] for x in xs), ()))
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 1)
    f = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b""))
    out.append(("rgb 8 bit interlaced", f, w, h, False, [p + (255,) for r in img for p in r]))
    return out


def cpp_bytes(b):
    s = "".join("\\x%02x" % c for c in b)
    parts = [s[i:i + 96] for i in range(0, len(s), 96)]
    return "\n         ".join('"%s"' % p for p in parts)


def main():
    for name, data, w, h, alpha, rgba in cases():
        flat = ", ".join(str(v) for p in rgba for v in p)
        print('    {"%s", std::string(%s,\n                     %d),\n     %d, %d, %s, {%s}},' %
              (name, cpp_bytes(data), len(data), w, h, "true" if alpha else "false", flat))


if __name__ == "__main__":
    main()

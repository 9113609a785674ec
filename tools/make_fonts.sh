#!/bin/sh
# Puts the three fonts of the data archive into data/ (or the folder given as
# the first argument), under the names the program loads them by.
#
#   arial.ttf                    Liberation Sans Regular (fonts-liberation2; OFL 1.1),
#                                metric-compatible with Arial
#   ariblk.ttf                   Roboto Black (fonts-roboto-unhinted; Apache 2.0): no free
#                                font is metric-compatible with Arial Black, Roboto Black is a
#                                neo-grotesque of the same black weight
#   Digital Readout Upright.ttf  "Kelvo Readout", derived from DSEG7 Classic Bold (fonts-dseg;
#                                OFL 1.1) by the Python below
#
# The readout font is drawn at 70 px into LED fields 32 px per digit wide and 64 px high, with
# a right-aligned number overlaid on a row of unlit eights. DSEG7 is 57 px per digit and 70 px
# high at that size, and its blank is narrower than a digit, so the lit digits would neither fit
# nor line up with the eights. The derivative narrows and lowers every glyph, gives the blank a
# digit's width and drops the hinting (mono rendering at 70 px needs none). The OFL forbids the
# reserved name "DSEG" for a modified font, hence the new family name.
#
# Needs: fonts-liberation2 fonts-roboto-unhinted fonts-dseg python3-fonttools
# Licences: tools/licences/
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../data"}
mkdir -p "$out"

need() { [ -f "$1" ] || { echo "missing $1 (install $2)" >&2; exit 1; }; }

liberation=/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
roboto=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf
dseg=/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf
need "$liberation" fonts-liberation2
need "$roboto" fonts-roboto-unhinted
need "$dseg" fonts-dseg

cp "$liberation" "$out/arial.ttf"
cp "$roboto" "$out/ariblk.ttf"

/usr/bin/python3 - "$dseg" "$out/Digital Readout Upright.ttf" <<'EOF'
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

source, target = sys.argv[1], sys.argv[2]
font = TTFont(source)
upem = font["head"].unitsPerEm  # 1000

# At 70 px one unit is 0.07 px. A digit cell is 32 px (457 units); its ink,
# 618 units wide in DSEG7, becomes 27 px wide and sits centred in the cell.
# The ink, 1000 units high, becomes 52 px high; with an ascent of 57 px it
# stands 5 px below the top of the line and 5 px above the field's lower edge.
DIGIT_ADVANCE = 457
SOURCE_DIGIT_ADVANCE = 816
SOURCE_INK_LEFT, SOURCE_INK_RIGHT = 99, 717
INK_WIDTH = 386
INK_HEIGHT = 743
ASCENT, DESCENT = 814, 186

sx = INK_WIDTH / (SOURCE_INK_RIGHT - SOURCE_INK_LEFT)
dx = (DIGIT_ADVANCE - INK_WIDTH) / 2 - SOURCE_INK_LEFT * sx
sy = INK_HEIGHT / 1000

glyph_set = font.getGlyphSet()
glyf = font["glyf"]
hmtx = font["hmtx"]
new_glyphs = {}
for name in font.getGlyphOrder():
    pen = TTGlyphPen(None)
    glyph_set[name].draw(TransformPen(pen, (sx, 0, 0, sy, dx, 0)))
    new_glyphs[name] = pen.glyph()
for name, glyph in new_glyphs.items():
    glyf[name] = glyph
    advance, _ = hmtx[name]
    if advance == SOURCE_DIGIT_ADVANCE:
        advance = DIGIT_ADVANCE
    else:
        advance = round(advance * sx)
    glyph.recalcBounds(glyf)
    hmtx[name] = (advance, getattr(glyph, "xMin", 0))

# A blank as wide as a digit: numbers padded with blanks line up with the
# unlit eights drawn under them.
cmap = font.getBestCmap()
hmtx[cmap[ord(" ")]] = (DIGIT_ADVANCE, 0)

for table in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX"):
    if table in font:
        del font[table]
font["maxp"].maxSizeOfInstructions = 0

hhea = font["hhea"]
hhea.ascent, hhea.descent, hhea.lineGap = ASCENT, -DESCENT, 0
os2 = font["OS/2"]
os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ASCENT, -DESCENT, 0
os2.usWinAscent, os2.usWinDescent = ASCENT, DESCENT
os2.xAvgCharWidth = DIGIT_ADVANCE

family = "Kelvo Readout"
names = font["name"]
copyright_text = 'Copyright 2017-2020 keshikan (http://www.keshikan.net), with Reserved Font Name "DSEG".'
for record in list(names.names):
    if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22):
        names.removeNames(nameID=record.nameID)
for name_id, text in (
    (0, copyright_text + " Modified for Kelvo: glyphs narrowed and lowered, digit-width blank."),
    (1, family), (2, "Regular"), (3, family + " Regular"), (4, family),
    (6, "KelvoReadout-Regular"),
    (13, "This Font Software is licensed under the SIL Open Font License, Version 1.1."),
    (14, "http://scripts.sil.org/OFL"),
):
    names.setName(text, name_id, 3, 1, 0x409)
    names.setName(text, name_id, 1, 0, 0)

font.save(target)
EOF

# Licence texts, one file per font family, with the package each font came from.
licences="$here/licences"
mkdir -p "$licences"
licence() { # file, entry, source font, Debian package, copyright file[, extra licence text]
  {
    printf '%s in the data archive: %s from the Debian package %s (%s).\n\n' \
      "$2" "$3" "$4" "$(dpkg-query -W -f '${Version}' "$4" 2>/dev/null || echo '?')"
    cat "$5"
    if [ $# -ge 6 ]; then printf '\n'; cat "$6"; fi
  } >"$licences/$1"
}
licence LiberationSans.txt arial.ttf LiberationSans-Regular.ttf fonts-liberation2 \
  /usr/share/doc/fonts-liberation2/copyright
licence Roboto.txt ariblk.ttf Roboto-Black.ttf fonts-roboto-unhinted \
  /usr/share/doc/fonts-roboto-unhinted/copyright /usr/share/common-licenses/Apache-2.0
licence DSEG.txt "Digital Readout Upright.ttf" \
  "DSEG7Classic-Bold.ttf, modified by tools/make_fonts.sh (renamed Kelvo Readout)" fonts-dseg \
  /usr/share/doc/fonts-dseg/copyright

echo "fonts written to $out, licences to $licences"

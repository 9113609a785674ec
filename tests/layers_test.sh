#!/bin/sh
# Guards the layer arrows: a folder may include its own headers and those of the folders below it in
# the list, never one above. Only platform/ includes the toolkit and library headers (Qt, OpenGL,
# OpenAL, RtMidi, minizip, libpng, FreeType). tests/ and bench/ are not checked: they include what
# they test. Usage: layers_test.sh <source root>; prints each offending line and fails.
root=${1:?source root}
order="platform core sound views exercises lessons settings frame"
cd "$root" || exit 2
dirs=""
for d in $order; do [ -d "$d" ] && dirs="$dirs $d"; done

grep -rnHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
  --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.c' $dirs |
  awk -v order="$order" '
    BEGIN { n = split(order, layer, " "); for (i = 1; i <= n; i++) rank[layer[i]] = i }
    {
      colon1 = index($0, ":"); rest = substr($0, colon1 + 1); colon2 = index(rest, ":")
      file = substr($0, 1, colon1 - 1); line = substr(rest, 1, colon2 - 1); text = substr(rest, colon2 + 1)
      split(file, part, "/"); from = part[1]
      if (match(text, /"[^"]*"/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        while (sub(/^\.\.\//, "", name)) {}
        split(name, seg, "/"); to = seg[1]
        if ((to in rank) && rank[to] > rank[from]) {
          print file ":" line ": " from "/ includes \"" name "\", and " to "/ lies above it"; bad = 1
        }
      } else if (from != "platform" && match(text, /<[^>]*>/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        if (name ~ /^(Q[A-Za-z]|Qt|GL\/|GLES|AL\/|al\.h|alc\.h|rtmidi\/|RtMidi|minizip\/|unzip\.h|zip\.h|png\.h|ft2build\.h|freetype\/)/) {
          print file ":" line ": " from "/ includes <" name ">, which only platform/ may"; bad = 1
        }
      }
    }
    END { exit bad }'

#!/bin/sh
# Guards the layer arrows: a folder may include its own headers and those of the folders below it in
# the list, never one above. Only platform/ includes the toolkit and library headers (Qt, OpenGL,
# OpenAL, RtMidi, minizip, libpng, FreeType). Inside one folder the includes run one way too: no
# file reaches, include by include, back to itself. A header and the .cpp of its name that includes
# it count as one file; a header without such a .cpp is left out (it only declares, what defines it
# is not known by name, and nothing in it can call back). tests/ and bench/ are not checked: they include what they test. Usage: layers_test.sh <source
# root>; prints each offending line and fails.
root=${1:?source root}
order="platform core sound views exercises lessons settings frame"
# Includes inside a circle that is still to be broken, as "folder/file>folder/file" pairs: each may
# stay while it is untangled, and no other include may join or close a circle. None are left.
untangling=""
cd "$root" || exit 2
dirs=""
for d in $order; do [ -d "$d" ] && dirs="$dirs $d"; done

grep -rnHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
  --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.c' $dirs |
  awk -v order="$order" -v untangling="$untangling" '
    BEGIN {
      n = split(order, layer, " "); for (i = 1; i <= n; i++) rank[layer[i]] = i
      n = split(untangling, known, /[ \n]+/); for (i = 1; i <= n; i++) if (known[i] != "") allowed[known[i]] = 1
    }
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
        if (name !~ /\//) name = Folder(file) "/" name
        if (Folder(file) == Folder(name)) {
          inner[++inners] = file SUBSEP line SUBSEP name
          if (file ~ /\.(cpp|cc|c)$/ && Stem(file) == Stem(name)) own[Stem(name)] = 1
        }
      } else if (from != "platform" && match(text, /<[^>]*>/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        if (name ~ /^(Q[A-Za-z]|Qt|GL\/|GLES|AL\/|al\.h|alc\.h|rtmidi\/|RtMidi|minizip\/|unzip\.h|zip\.h|png\.h|ft2build\.h|freetype\/)/) {
          print file ":" line ": " from "/ includes <" name ">, which only platform/ may"; bad = 1
        }
      }
    }
    END {
      for (i = 1; i <= inners; i++) {
        split(inner[i], f, SUBSEP); a = Unit(f[1]); b = Unit(f[3])
        if (a != "" && b != "" && a != b && !((a, b) in edge)) {
          edge[a, b] = f[1] ":" f[2]; next_of[a] = next_of[a] " " b
        }
      }
      # A circle: an include from a to b where the includes of b lead back to a.
      for (ab in edge) {
        split(ab, pair, SUBSEP)
        if (!((pair[1] ">" pair[2]) in allowed) && Reaches(pair[2], pair[1]))
          { print edge[ab] ": includes " pair[2] ", whose includes lead back to " pair[1] \
                   ": a circle inside " Folder(pair[1]) "/"; bad = 1 }
      }
      exit bad
    }
    function Folder(path) { sub(/\/[^\/]*$/, "", path); return path }
    function Stem(path) { sub(/\.[^.\/]*$/, "", path); return path }
    # The unit a file belongs to; "" for a header without a .cpp of its own.
    function Unit(path) {
      if (path ~ /\.(h|hpp)$/) return (Stem(path) in own) ? Stem(path) : ""
      return (Stem(path) in own) ? Stem(path) : path
    }
    function Reaches(from, to,    seen, todo, n, i, k, at, outs, m) {
      todo[n = 1] = from; seen[from] = 1
      for (i = 1; i <= n; i++) {
        if (todo[i] == to) return 1
        m = split(next_of[todo[i]], outs, " ")
        for (k = 1; k <= m; k++) if (!(outs[k] in seen)) { seen[outs[k]] = 1; todo[++n] = outs[k] }
      }
      return 0
    }'

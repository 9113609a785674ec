#!/bin/sh
# Renders the 148 instrument samples of the data archive ("Piano0.ogg" .. "Flute36.ogg", with
# "Orgel 0.ogg" .. "Orgel 36.ogg" keeping the blank) into data/, or into the folder given as the
# first argument. The samples are committed, so building never needs the soundfont; run this only
# to regenerate them. Takes about 20 seconds.
#
# Needs: fluidsynth fluid-soundfont-gm sox vorbis-tools python3-numpy python3-scipy
# Licence of the source soundfont: tools/licences/FluidR3_GM.txt
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../data"}
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
[ -f "$soundfont" ] || { echo "missing $soundfont (install fluid-soundfont-gm)" >&2; exit 1; }

mkdir -p "$here/licences"
{
  printf 'The instrument samples (*.ogg) in the data archive are rendered by tools/make_samples.sh from\n'
  printf 'FluidR3_GM.sf2, Debian package fluid-soundfont-gm (%s).\n\n' \
    "$(dpkg-query -W -f '${Version}' fluid-soundfont-gm 2>/dev/null || echo '?')"
  cat /usr/share/doc/fluid-soundfont-gm/copyright
} >"$here/licences/FluidR3_GM.txt"

exec /usr/bin/python3 "$here/make_samples.py" "$out" --soundfont "$soundfont"

#!/bin/bash
# Regenerates every picture of the data archive into data/ (or into the folder given as $1).
# Needs /usr/bin/python3 with python3-pil and python3-numpy, and the fonts fonts-dejavu-core,
# fonts-dejavu-extra (the condensed bold),
# fonts-liberation2, fonts-oflb-euterpe and fonts-comfortaa.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../data}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
cd "$here/pictures"
for script in buttons faces keyboard monochord notes wizard settings_icons info_art; do
  echo "$script:"
  /usr/bin/python3 "$script.py" "$out" &
  pids+=($!)
  # Two at a time: the larger pictures are drawn supersampled and take a few hundred MB each.
  if (( ${#pids[@]} >= 2 )); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

#!/bin/sh
# Start-up to the first painted frame, CPU per second while idle (the 20 Hz repaint) and peak resident
# memory, for kelvo and for a plain Qt window that shows the same kind of canvas, each on an Xvfb of
# its own, on several screen sizes. kelvo runs without a sound device, kelvo-sound with OpenAL Soft's
# silent real-time output (the piano loads, the mixer runs until the device rests). Ends with kelvo's
# own share of memory per screen (its lowest peak over the runs above the plain window's lowest) and
# sound's share (kelvo-sound's lowest peak above kelvo's).
#   bench/startup_idle.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS] [SCREENS]
#   SCREENS: blank-separated WIDTHxHEIGHT, by default "1280x800 1366x768 1920x1080 3840x2160"
BUILD=${1:-build}
RUNS=${2:-3}
IDLE=${3:-5}
SCREENS=${4:-1280x800 1366x768 1920x1080 3840x2160}
PROBE="$BUILD/bench/startup_idle_probe"
for exe in "$PROBE" "$BUILD/frame/kelvo" "$BUILD/bench/plain_qt_window"; do
  [ -x "$exe" ] || { echo "missing $exe: build the targets kelvo, plain_qt_window, startup_idle_probe" >&2; exit 1; }
done
results=$(mktemp)
trap 'rm -f "$results"' EXIT
echo "runs: $RUNS, idle window: $IDLE s, $(nproc) cores"

# One probe run; a run that fails (no X server, no window) is tried once more, then left out.
probe() {
  for attempt in 1 2; do
    line=$("$PROBE" "$1" "$2" "$IDLE" "$3" "$4") && [ -n "$line" ] && {
      echo "$line"
      echo "$line" >>"$results"
      return
    }
    echo "$1 on $3: probe run $attempt failed" >&2
  done
}

for screen in $SCREENS; do
  i=1
  while [ "$i" -le "$RUNS" ]; do
    probe kelvo "$BUILD/frame/kelvo" "$screen"
    probe kelvo-sound "$BUILD/frame/kelvo" "$screen" sound
    probe plain-qt "$BUILD/bench/plain_qt_window" "$screen"
    i=$((i + 1))
  done
done

echo
echo "peak RSS, lowest of the runs (KB):"
awk '{ for (f = 1; f <= NF; ++f) if ($f == "RSS") rss = $(f + 1)
       key = $1 " " $3
       if (!(key in low) || rss < low[key]) low[key] = rss
       screens[$3] = 1 }
     END { for (s in screens)
             printf "  screen %-9s  kelvo %7d   plain Qt window %7d   kelvo own share %6d KB (%s 10 MB)   sound %6d KB (%s 9 MB)\n",
                    s, low["kelvo " s], low["plain-qt " s], low["kelvo " s] - low["plain-qt " s],
                    low["kelvo " s] - low["plain-qt " s] < 10240 ? "under" : "over",
                    low["kelvo-sound " s] - low["kelvo " s],
                    low["kelvo-sound " s] - low["kelvo " s] < 9216 ? "under" : "over" }' "$results" | sort

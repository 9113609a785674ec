#!/bin/sh
# Start-up to the first painted frame and CPU per second while idle (the 20 Hz repaint), for kelvo and
# for a plain Qt window that shows the same canvas, each on an Xvfb of its own, in one run.
#   bench/startup_idle.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
set -e
BUILD=${1:-build}
RUNS=${2:-3}
IDLE=${3:-5}
PROBE="$BUILD/bench/startup_idle_probe"
for exe in "$PROBE" "$BUILD/frame/kelvo" "$BUILD/bench/plain_qt_window"; do
  [ -x "$exe" ] || { echo "missing $exe: build the targets kelvo, plain_qt_window, startup_idle_probe" >&2; exit 1; }
done
echo "runs: $RUNS, idle window: $IDLE s, $(nproc) cores"
i=1
while [ "$i" -le "$RUNS" ]; do
  "$PROBE" kelvo "$BUILD/frame/kelvo" "$IDLE"
  "$PROBE" plain-qt "$BUILD/bench/plain_qt_window" "$IDLE"
  i=$((i + 1))
done

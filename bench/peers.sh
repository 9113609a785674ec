#!/bin/sh
# Kelvo beside two ear-training programs from Debian, GNU Solfege and KDE Minuet, on one X server:
# cold start to the first frame and to the content, peak and settled memory (RSS and PSS of the whole
# process tree), idle CPU, the instrument load, and for kelvo how late its notes sound. Each program
# runs RUNS times in turn (kelvo, kelvo-nosound, solfege, minuet, kelvo, ...), each time in an empty
# home under a session bus of its own; the summary gives the median and the lowest of the runs.
#   bench/peers.sh [BUILD_DIR] [RUNS] [SETTLE_SECONDS] [IDLE_SECONDS] [NOTES]
# The peers come from `tools/install-deps.sh --bench-peers`. See bench/README.md for what each
# figure means.
BUILD=${1:-build}
RUNS=${2:-5}
SETTLE=${3:-3}
IDLE=${4:-10}
NOTES=${5:-200}
PROBE="$BUILD/bench/peers_probe"
ONSET="$BUILD/bench/onset_probe"
KELVO="$BUILD/frame/kelvo"
for exe in "$PROBE" "$ONSET" "$KELVO"; do
  [ -x "$exe" ] || { echo "missing $exe: build the targets kelvo, peers_probe, onset_probe" >&2; exit 1; }
done
for tool in solfege minuet timidity Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/install-deps.sh --bench-peers" >&2; exit 1; }
done
KELVO=$(cd "$(dirname "$KELVO")" && pwd)/kelvo
work=$(mktemp -d)
results="$work/results"
: >"$results"

# One X server for every run: a black screen (-br), so the first frame is the first pixel that is not
# black. It writes its display number once it accepts connections.
Xvfb -displayfd 9 -screen 0 1280x1024x24 -br -nolisten tcp 9>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, screen 1280x1024x24 on Xvfb ($DISPLAY)"
echo "runs: $RUNS each; content = the screen unchanged for $SETTLE s; idle CPU over $IDLE s"

# Kelvo with OpenAL Soft's silent real-time output: a device opens, so the piano is loaded and the
# mixer runs as on a machine with a sound card; kelvo-nosound shows what those two cost. The peers find
# no sound card and go on without one (Minuet still loads its soundfont).
probe() {
  label=$1
  shift
  for attempt in 1 2; do
    line=$(timeout -k 5 150 "$PROBE" "$label" "$SETTLE" "$IDLE" -- dbus-run-session -- "$@") && [ -n "$line" ] && {
      echo "$line"
      echo "$line" >>"$results"
      return
    }
    echo "$label: probe run $attempt failed" >&2
  done
}
i=1
while [ "$i" -le "$RUNS" ]; do
  probe kelvo env ALSOFT_DRIVERS=null "$KELVO"
  # A driver list that names no backend: no device, no mixer, no piano loaded.
  probe kelvo-nosound env ALSOFT_DRIVERS=kelvo-bench-no-device "$KELVO"
  probe solfege solfege
  probe minuet minuet
  i=$((i + 1))
done

echo
echo "instrument load:"
# Minuet loads its soundfont through libfluidsynth as it starts: the time from opening the file to
# closing it, read from a traced start.
sf2=/usr/share/minuet/soundfonts/GeneralUser-v1.47.sf2
if command -v strace >/dev/null; then
  timeout -k 5 150 "$PROBE" minuet-traced "$SETTLE" 1 -- dbus-run-session -- \
    strace -f -tt -e trace=openat,close -o "$work/minuet.trace" minuet >/dev/null 2>&1
  awk -v sf2="$sf2" '
    function ms(t) { split(t, p, ":"); return (p[1] * 3600 + p[2] * 60 + p[3]) * 1000 }
    $0 ~ sf2 && /openat/ && !/ENOENT/ { split($NF, r, " "); fd = $NF; opened = ms($2); pid = $1 }
    opened && !closed && $1 == pid && $3 ~ "^close\\(" fd "\\)" { closed = ms($2) }
    END { if (closed) printf "  minuet: soundfont %s loaded in %.0f ms (traced, so a little slow)\n", sf2, closed - opened
          else print "  minuet: the soundfont load was not seen in the trace" }' "$work/minuet.trace"
else
  echo "  minuet: strace is missing, not measured"
fi
# Solfege loads no instrument: for every question it writes a MIDI file and starts its MIDI player
# (timidity by default), which loads its patches each time. One note rendered to nothing, start to end.
printf 'MThd\000\000\000\006\000\000\000\001\000\140MTrk\000\000\000\014\000\220\074\144\140\200\074\100\000\377\057\000' \
  >"$work/note.mid"
best=""
for _ in 1 2 3 4 5; do
  t0=$(date +%s%N)
  timidity -idqq -Ow -o /dev/null "$work/note.mid" >/dev/null 2>&1
  t=$((($(date +%s%N) - t0) / 1000000))
  [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
done
echo "  solfege: timidity started for one question's MIDI file: $best ms, lowest of 5 (a new start per question)"

echo
echo "kelvo, due time to onset over $NOTES notes (wave writer):"
# The program writes start-up notes to its output; only the figures line is kept.
timeout -k 5 $((NOTES + 120)) "$ONSET" "$NOTES" 2>/dev/null | grep "^kelvo onset" | sed 's/^/  /'

echo
echo "summary over $RUNS runs: median (lowest); times in ms, memory in MB, CPU in % of one core"
awk '
  function sorted(list, a,   k, i, j, t) {
    k = split(list, a, " ")
    for (i = 2; i <= k; ++i) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return k
  }
  function med(list,   a, k) { k = sorted(list, a); return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
  function low(list,   a) { sorted(list, a); return a[1] }
  { for (f = 2; f <= NF; ++f) { split($f, kv, "="); v[$1, kv[1]] = v[$1, kv[1]] " " kv[2] } seen[$1] = 1 }
  END {
    printf "  %-13s %16s %16s %14s %14s %14s %14s %10s\n", "program", "first frame", "content", "peak RSS", "peak PSS",
           "settled RSS", "settled PSS", "idle CPU"
    n = split("kelvo kelvo-nosound solfege minuet", order, " ")
    for (i = 1; i <= n; ++i) {
      p = order[i]; if (!(p in seen)) continue
      printf "  %-13s %7.0f (%6.0f) %7.0f (%6.0f) %6.1f (%5.1f) %6.1f (%5.1f) %6.1f (%5.1f) %6.1f (%5.1f) %4.2f (%4.2f)\n", p,
             med(v[p, "first_frame_ms"]), low(v[p, "first_frame_ms"]), med(v[p, "content_ms"]), low(v[p, "content_ms"]),
             med(v[p, "peak_rss_kb"]) / 1024, low(v[p, "peak_rss_kb"]) / 1024,
             med(v[p, "peak_pss_kb"]) / 1024, low(v[p, "peak_pss_kb"]) / 1024,
             med(v[p, "settled_rss_kb"]) / 1024, low(v[p, "settled_rss_kb"]) / 1024,
             med(v[p, "settled_pss_kb"]) / 1024, low(v[p, "settled_pss_kb"]) / 1024,
             med(v[p, "idle_cpu_pct"]), low(v[p, "idle_cpu_pct"])
    }
  }' "$results"

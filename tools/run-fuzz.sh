#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, address and undefined sanitizers) and runs each for
# the given number of seconds (default 20). Seeds come from the data files.
set -e
seconds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKELVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
for target in ini_fuzz language_fuzz text_to_int_fuzz; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case $target in
    ini_fuzz) for f in "$root"/data/*.ini "$root"/data/*.Ini "$root"/data/Lektionen*; do
                [ -f "$f" ] && head -c 4000 "$f" | { printf 'Allgemein|Sprache|2\n'; cat; } > "$corpus/seed-$(basename "$f" | tr ' ' _)"; done ;;
    language_fuzz) for f in "$root"/data/*.ini "$root"/data/*.Ini; do
                [ -f "$f" ] && head -c 4000 "$f" > "$corpus/seed-$(basename "$f" | tr ' ' _)"; done ;;
    text_to_int_fuzz) printf '%s' '-$10' > "$corpus/hex"; printf '%s' '%101' > "$corpus/bin"; printf ' 42x' > "$corpus/dec" ;;
  esac
  echo "fuzzing $target for ${seconds}s"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=0 "$corpus" 2>"$build/$target.log" || { tail -n 40 "$build/$target.log"; exit 1; }
  grep -E "^Done [0-9]+ runs" "$build/$target.log" | tail -n 1 || true
done

#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, address and undefined sanitizers) and runs every
# target of tests/fuzz for the given number of seconds each (default 20). Seeds come from the
# program's own data: the settings and language files, the standard lesson sets and the lessons'
# names and descriptions. FUZZ_BUILD_DIR picks the build folder, FUZZ_JOBS the compile jobs.
set -e
seconds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKELVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-$(nproc)}" >/dev/null

lesson_files() {
  for f in "$root"/data/Lektionen*; do [ -f "$f" ] && echo "$f"; done
}

# One seed per section of every lesson file, so short inputs start from real lessons.
section_seeds() {
  for f in $(lesson_files); do
    awk -v out="$1/section-$(basename "$f")" '/^\[/ { n++ } n { print > (out "-" n) }' "$f"
  done
}

for source in "$root"/tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case $target in
    ini_fuzz) for f in "$root"/data/*.ini "$root"/data/*.Ini $(lesson_files); do
                [ -f "$f" ] && head -c 4000 "$f" | { printf 'Allgemein|Sprache|2\n'; cat; } > "$corpus/seed-$(basename "$f" | tr ' ' _)"; done ;;
    language_fuzz) for f in "$root"/data/*.ini "$root"/data/*.Ini; do
                [ -f "$f" ] && head -c 4000 "$f" > "$corpus/seed-$(basename "$f" | tr ' ' _)"; done ;;
    text_to_int_fuzz) printf '%s' '-$10' > "$corpus/hex"; printf '%s' '%101' > "$corpus/bin"; printf ' 42x' > "$corpus/dec" ;;
    lesson_fuzz|std_sets_fuzz)
      for f in $(lesson_files); do cp "$f" "$corpus/seed-$(basename "$f")"; done
      section_seeds "$corpus"
      # A student's own lesson after the standard set, and a standard lesson the student changed.
      { cat "$root/data/Lektionen.ini.de"; printf '[Intervall 61]\r\nName=Eigene\r\nTaster=|1|4|\r\nScala1=0|\r\n'; } > "$corpus/own"
      sed 's/^Scala1=.*/Scala1=7|/' "$root/data/Lektionen.ini.en" > "$corpus/changed"
      # A wizard lesson an earlier version appended to a last line without a line end.
      { perl -0777 -pe 's/[\r\n]+\z//' "$root/data/Lektionen.ini.en"; printf '[Intervall 12]\r\nName=Eigene\r\nSchwer=2\r\n'; } > "$corpus/glued"
      # Values at and past their limits in each theme.
      printf '%s\r\n' '[Melodie 1]' 'Taster=|1|' 'Scala1=0|' 'Scala2=0|' 'Scala3=0|' 'Anzahl=18' \
        'Schnell=2147483647' 'Shuffle=-2147483648' '[Intervall 0]' 'Taster=|4|7|13|16|' 'Scala1=' 'Scala2=0' \
        'Richtung=2147483647' '[Akkord 99]' 'Taster=|0|14|17|1|' 'Scala2=0|11' 'Scala3=0|4|7' 'Richtung=-1' > "$corpus/limits" ;;
    page_fuzz)
      # Name, line break, description, as the wizard takes them; the stored lessons and text that
      # tries to leave its element.
      for f in $(lesson_files); do
        tr -d '\r' < "$f" | awk -v out="$corpus/page-$(basename "$f")" '
          /^\[/ { n++; name = "" } /^Name=/ { name = substr($0, 6) }
          /^Beschreibung=/ { printf "%s\n%s", name, substr($0, 14) > (out "-" n) }'
      done
      printf '<script>alert(1)</script> "laut"\n<b>Ziel:</b> H&ouml;ren' > "$corpus/markup"
      printf 'Kvinty \342\200\223 \304\215ist\303\251 \360\235\204\236 {002}\n{001} {{Exercise}}' > "$corpus/czech" ;;
  esac
  echo "fuzzing $target for ${seconds}s"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=0 "$corpus" 2>"$build/$target.log" || { tail -n 40 "$build/$target.log"; exit 1; }
  grep -E "^Done [0-9]+ runs" "$build/$target.log" | tail -n 1 || true
done

#!/bin/sh
# Builds Kelvo and runs every test under a virtual X display (the canvases need OpenGL, which Qt's
# offscreen platform cannot host). Each test process gets its own HOME from the test code itself.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
runtime=$(mktemp -d /tmp/kelvo-runtime-XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 || status=$?
rm -rf "$runtime"
exit $status

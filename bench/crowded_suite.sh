#!/bin/sh
# The whole suite as tools/run-tests.sh runs it, on a crowded machine: JACK's registry of servers full
# of the stale entries that servers killed by other programs leave behind, and, with --stress, every
# core busy four times over (stress-ng). The registry is that of a /dev/shm of the run's own, filled
# here, so that the machine's stays as it is for everyone else; the tests see it as the machine's.
# Prints the start, the end and the suite's result; exits with the suite's status.
# Usage: BUILD_DIR=... bench/crowded_suite.sh [--stress]. Needs root or user namespaces, jackd.
# KELVO_CROWDED_COMMAND runs in place of the suite (a single test, or the suite of an older tree).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${KELVO_CROWDED_SHM:-}" ]; then
  export KELVO_CROWDED_SHM=1
  user=""
  unshare --mount --propagation private true 2>/dev/null || user=--map-root-user
  # shellcheck disable=SC2086
  exec unshare $user --mount --propagation private \
    sh -c 'mount -t tmpfs -o mode=1777 crowded-shm /dev/shm && exec sh "$0" "$@"' "$0" "$@"
fi

# Servers under other names, each killed once registered, until JACK refuses a new name.
log=$(mktemp /tmp/crowded-suite-jack.XXXXXX)
i=0
while [ "$i" -lt 16 ]; do
  i=$((i + 1))
  jackd --no-realtime -n "crowd-stale-$i" -d dummy -r 44100 -p 256 >"$log" 2>&1 &
  pid=$!
  waited=0
  until jack_wait -s "crowd-stale-$i" -w -t 1 >/dev/null 2>&1; do
    waited=$((waited + 1))
    kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 60 ] || break
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if grep -qi "too many servers" "$log"; then
    echo "crowded_suite: JACK's registry is full: $((i - 1)) stale servers"
    break
  fi
done
rm -f "$log"

stress=""
if [ "${1:-}" = --stress ]; then
  stress-ng --cpu $((4 * $(nproc))) --quiet &
  stress=$!
fi
start=$(date +%s)
echo "crowded_suite: start $(date -u +%H:%M:%S), load $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
if [ -n "${KELVO_CROWDED_COMMAND:-}" ]; then
  sh -c "$KELVO_CROWDED_COMMAND" || status=$?
else
  sh "$root/tools/run-tests.sh" || status=$?
fi
echo "crowded_suite: end $(date -u +%H:%M:%S), $(($(date +%s) - start)) s, status $status, load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$stress" ]; then
  kill "$stress"
  wait "$stress" 2>/dev/null
fi
exit $status

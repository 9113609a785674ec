#!/bin/sh
# Runs one test program against a private JACK server on the dummy driver, which needs no sound card.
# Usage: run_with_jack.sh PROGRAM [ARGS...]; exits with the program's status.
# JACK's registry holds only a few server names and keeps those of servers that died, so the name is
# fixed (a stale entry of the same name is taken over) and a lock keeps runs side by side apart.
set -u
server="kelvo-test"
lock="${TMPDIR:-/tmp}/kelvo-jack-test.lock"
exec 9>"$lock"
flock 9
# Holding the lock, no other run has a server of this name: one still there is an orphan of a run that
# was killed (a timeout), and it would answer in place of ours.
pkill -KILL -f "^jackd --no-realtime -n $server " 2>/dev/null
tries=0
while pgrep -f "^jackd --no-realtime -n $server " >/dev/null && [ "$tries" -lt 50 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
export JACK_NO_START_SERVER=1
export JACK_DEFAULT_SERVER="$server"
log="${TMPDIR:-/tmp}/$server-$$.log"

# The server must not inherit the lock: a server outliving a killed run would hold it for good.
# Synchronous (-S): each cycle waits for every client. In the default mode a client that a busy
# machine holds back past its cycle is skipped, and the MIDI events written to it in that cycle are
# lost (a few in every hundred note-ons between two clients of one process under a full load).
jackd --no-realtime -n "$server" -S -d dummy -r 44100 -p 256 >"$log" 2>&1 9>&- &
jack_pid=$!

stop_jack() {
  kill "$jack_pid" 2>/dev/null
  wait "$jack_pid" 2>/dev/null
  rm -f "$log"
}

if ! jack_wait -s "$server" -w -t 10 >/dev/null 2>&1; then
  echo "run_with_jack.sh: the JACK server did not start:" >&2
  cat "$log" >&2
  stop_jack
  exit 1
fi

"$@"
status=$?
# libjack now and then crashes inside jack_client_close (about once in a thousand closes, also in a
# bare RtMidi program). A run killed by a signal is repeated once; a failed assertion is not.
if [ "$status" -gt 128 ]; then
  echo "run_with_jack.sh: the test died of signal $((status - 128)); running it once more" >&2
  "$@"
  status=$?
fi
stop_jack
exit $status

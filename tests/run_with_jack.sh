#!/bin/sh
# Runs one test program against a private JACK server on the dummy driver, which needs no sound card.
# Usage: run_with_jack.sh PROGRAM [ARGS...]; exits with the program's status.
# The server runs with a /dev/shm of its own where the machine allows it (own_shm.sh), so stale
# entries of servers other programs killed cannot fill JACK's registry, and nothing else answers in
# its place. Where it does not, the machine's registry holds only a few server names and keeps those
# of servers that died, so the name is fixed (a stale entry of the same name is taken over) and a lock
# keeps runs side by side apart.
set -u
[ -n "${KELVO_OWN_SHM:-}" ] || exec sh "$(dirname "$0")/own_shm.sh" sh "$0" "$@"
server="kelvo-test"
if [ "$KELVO_OWN_SHM" != 1 ]; then
  lock="${TMPDIR:-/tmp}/kelvo-jack-test.lock"
  exec 9>"$lock"
  flock 9
  # Holding the lock, no other run has a server of this name: one still there is an orphan of a run
  # that was killed (a timeout), and it would answer in place of ours.
  pkill -KILL -f "^jackd --no-realtime -n $server " 2>/dev/null
  tries=0
  while pgrep -f "^jackd --no-realtime -n $server " >/dev/null && [ "$tries" -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
fi
export JACK_NO_START_SERVER=1
export JACK_DEFAULT_SERVER="$server"
# Not named by the process id: in a namespace of its own each run counts from 1.
log=$(mktemp "${TMPDIR:-/tmp}/kelvo-jack-log.XXXXXX")

# The server must not inherit the lock: a server outliving a killed run would hold it for good.
# Ahead of the programs around it (nice, where allowed), as a JACK server runs on a real machine (there
# in real time): on a crowded machine a server at the common priority answers its clients seconds late.
# Synchronous (-S): each cycle waits for every client. In the default mode a client that a busy
# machine holds back past its cycle is skipped, and the MIDI events written to it in that cycle are
# lost (a few in every hundred note-ons between two clients of one process under a full load).
start_jack() {
  nice -n -15 jackd --no-realtime -n "$server" -S -d dummy -r 44100 -p 256 >"$log" 2>&1 9>&- &
  jack_pid=$!
  # Waits while the server lives, up to a limit far above its start on a crowded machine.
  waited=0
  until jack_wait -s "$server" -w -t 1 >/dev/null 2>&1; do
    waited=$((waited + 1))
    kill -0 "$jack_pid" 2>/dev/null && [ "$waited" -lt 120 ] && continue
    echo "run_with_jack.sh: the JACK server did not start:" >&2
    cat "$log" >&2
    stop_jack
    exit 1
  done
}

stop_jack() {
  kill "$jack_pid" 2>/dev/null
  wait "$jack_pid" 2>/dev/null
}

start_jack
"$@"
status=$?
# libjack now and then crashes inside jack_client_close (about once in a thousand closes, also in a
# bare RtMidi program). A run killed by a signal is repeated once; a failed assertion is not. The
# repeat gets a fresh server: the synchronous server waits on the dead process's clients until it
# notices they are gone, and a client of the repeat that asks meanwhile gets no answer.
if [ "$status" -gt 128 ]; then
  echo "run_with_jack.sh: the test died of signal $((status - 128)); running it once more" >&2
  stop_jack
  start_jack
  "$@"
  status=$?
fi
stop_jack
rm -f "$log"
exit $status

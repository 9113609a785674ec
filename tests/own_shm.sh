#!/bin/sh
# Runs a command with a /dev/shm of its own. JACK keeps everything that makes a server findable there:
# the registry of server names (a few slots, never freed by a server that was killed), the servers'
# sockets and semaphores. A server the command starts is then the only one its clients see, whatever
# servers other programs start, kill or leave behind on the machine. The PID namespace ends whatever
# the command leaves running (a server of a run that CTest killed) when the command ends.
# Root makes the namespaces directly, others through a user namespace. Where neither is allowed the
# command runs on the machine's /dev/shm. KELVO_OWN_SHM tells the command which it got: 1 or 0.
# Usage: own_shm.sh COMMAND [ARGS...]; exits with the command's status.
if [ -z "${KELVO_OWN_SHM:-}" ]; then
  for user in "" --map-root-user; do
    # shellcheck disable=SC2086
    unshare $user --mount --pid --fork --kill-child --propagation private true 2>/dev/null || continue
    # The shell stays process 1 of the namespace and waits for the command: process 1 must reap the
    # orphans, or a dead server would still count as running (JACK asks by its process id).
    # shellcheck disable=SC2086
    exec unshare $user --mount --pid --fork --kill-child --propagation private sh -c '
      if mount -t tmpfs -o mode=1777 kelvo-shm /dev/shm 2>/dev/null; then
        export KELVO_OWN_SHM=1
      else
        export KELVO_OWN_SHM=0
      fi
      "$@"' own_shm "$@"
  done
  export KELVO_OWN_SHM=0
fi
exec "$@"

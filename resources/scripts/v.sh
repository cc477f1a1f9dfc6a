#!/bin/sh
# Started by the client after a log-out, detached, with the client's process id, its
# application name and its folder: waits until that process has ended, then starts the
# client again from its folder, where it opens on its login dialog.
pid="$1"
name="$2"
dir="$3"
case "$pid" in ''|*[!0-9]*) exit 2 ;; esac
case "$name" in ''|*/*|.|..) exit 2 ;; esac
[ -d "$dir" ] && [ -x "$dir/$name" ] || exit 2
# At most about two minutes: a client that hangs on its way out is not started twice.
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 1200 ] && exit 1
    sleep 0.1
done
cd "$dir" || exit 2
exec "./$name" </dev/null >/dev/null 2>&1

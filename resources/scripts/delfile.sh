#!/bin/sh
# Started by the client at its end, detached, with its process id and a cache folder that
# was not empty: waits until the client has ended, then removes the folder with its files.
pid="$1"
folder="$2"
case "$pid" in ''|*[!0-9]*) exit 2 ;; esac
# Only the client's own cache folder, never a path that merely came in as an argument.
case "$folder" in /*/facePicChche) ;; *) exit 2 ;; esac
[ -d "$folder" ] || exit 2
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 1200 ] && exit 1
    sleep 0.1
done
exec rm -rf -- "$folder"

#!/usr/bin/env bash
# Runs the README's main command, scripts/run.sh, as a newcomer would: its build step, then the
# client, started headless with a home of its own. The client must reach its login step, still
# run a few seconds later, and end with exit code 0 when asked to (SIGTERM, as a desktop's log-out
# asks). What the client wrote into the run folder is removed again: its database key lived in
# the temporary home, so those databases could not be opened by anyone later.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_BUILD_DIR:-$top/build}"
run_dir="$build/bin"
alive_seconds="${BV_START_CHECK_ALIVE:-5}"
timeout_seconds="${BV_START_CHECK_TIMEOUT:-1800}"

for state in brevantovms.ini BrevantoVMSEx.ini statusConfig.ini sqldatabase; do
  if [ -e "$run_dir/$state" ]; then
    echo "start check: $run_dir holds a client's own settings or databases ($state);"
    echo "start check: it needs a run folder no client has used (a fresh clone's), and leaves this one alone"
    exit 0
  fi
done

work="$(mktemp -d)"
client=""
cleanup() {
  [ -n "$client" ] && kill -KILL "$client" 2>/dev/null || true
  rm -rf "$run_dir/brevantovms.ini" "$run_dir/BrevantoVMSEx.ini" "$run_dir/statusConfig.ini" "$run_dir/sqldatabase" "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/tmp"
log="$work/run.log"

# run.sh ends in `exec` of the client, so this process becomes the client once it is built.
env HOME="$work/home" TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen BV_BUILD_DIR="$build" \
  "$top/scripts/run.sh" >"$log" 2>&1 &
client=$!

started=$(date +%s)
until grep -q "login step" "$log"; do
  if ! kill -0 "$client" 2>/dev/null; then
    wait "$client" && rc=0 || rc=$?
    client=""
    tail -n 40 "$log"
    echo "start check: FAILED: scripts/run.sh ended ($rc) before the client reached its login step"
    exit 1
  fi
  if [ $(( $(date +%s) - started )) -gt "$timeout_seconds" ]; then
    tail -n 40 "$log"
    echo "start check: FAILED: no login step within $timeout_seconds s"
    exit 1
  fi
  sleep 1
done
echo "start check: the client reached its login step after $(( $(date +%s) - started )) s"
sleep "$alive_seconds"
if ! kill -0 "$client" 2>/dev/null; then
  tail -n 40 "$log"
  echo "start check: FAILED: the client ended within $alive_seconds s of its login step"
  client=""
  exit 1
fi
kill -TERM "$client"
ended=$(date +%s)
rc=0
while kill -0 "$client" 2>/dev/null; do
  if [ $(( $(date +%s) - ended )) -gt 60 ]; then
    echo "start check: FAILED: the client did not end within 60 s of SIGTERM"
    exit 1
  fi
  sleep 0.2
done
wait "$client" || rc=$?
client=""
if [ "$rc" -ne 0 ]; then
  tail -n 40 "$log"
  echo "start check: FAILED: the client ended with exit code $rc"
  exit 1
fi
echo "start check: the client ran $alive_seconds s past its login step and ended with exit code 0"

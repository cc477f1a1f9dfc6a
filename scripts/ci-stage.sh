# Sourced by .ci/run: runs CI's stages one after another, each with its wall and CPU time (the
# CPU time of every process the stage waited for), its log kept in $ci_logs, and a summary at
# the end: the stages' times and shares, the ten slowest tests and ccache's hit rate per stage.
ci_logs="${BV_CI_LOG_DIR:-$top/build-ci-logs}"
mkdir -p "$ci_logs"
# The summary reads every log in the folder: an earlier run's must not speak for this one.
rm -f "$ci_logs"/*.log
ci_rows=()
ci_t0=$(date +%s.%N)

# CPU seconds (user + system) of the children reaped so far. `times` runs in this shell, not in
# a command substitution, whose subshell would count only its own children.
ci_cpu() {
  times >"$ci_logs/.times"
  tail -n 1 "$ci_logs/.times" | awk '{ n = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); n += p[1] * 60 + p[2] } printf "%.1f", n }'
}

ci_ccache_rate() {
  command -v ccache >/dev/null || { echo "-"; return; }
  ccache --print-stats 2>/dev/null | awk '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
    $1 == "cache_miss" { m += $2 }
    END { if (h + m == 0) print "-"; else printf "%d/%d hits (%.0f %%)", h, h + m, 100 * h / (h + m) }'
}

# ci_stage <name> <command...>: runs the command, its output shown and kept in a log.
ci_stage() {
  local name="$1"; shift
  local log="$ci_logs/$(echo "$name" | tr -c 'A-Za-z0-9\n' '-' | tr -s '-').log"
  local w0 c0 rc
  command -v ccache >/dev/null && ccache --zero-stats >/dev/null 2>&1 || true
  echo "::: $name: $*"
  w0=$(date +%s.%N); ci_cpu >"$ci_logs/.cpu0"; c0=$(cat "$ci_logs/.cpu0")
  set +e
  "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  local wall cpu
  wall=$(awk -v a="$(date +%s.%N)" -v b="$w0" 'BEGIN { print a - b }')
  ci_cpu >"$ci_logs/.cpu1"
  cpu=$(awk -v a="$(cat "$ci_logs/.cpu1")" -v b="$c0" 'BEGIN { print a - b }')
  ci_rows+=("$(printf '%s\t%.0f\t%.0f\t%s\t%s' "$name" "$wall" "$cpu" "$(ci_ccache_rate)" "$rc")")
  printf '::: %s: %s after %.0f s wall, %.0f s CPU\n' "$name" "$([ "$rc" -eq 0 ] && echo passed || echo "FAILED ($rc)")" "$wall" "$cpu"
  if [ "$rc" -ne 0 ]; then
    ci_stop_bg
    ci_summary
    exit "$rc"
  fi
}

# Background stages: a build that runs beside a foreground stage's tests at the lowest CPU
# priority, so that it takes only what the tests leave idle while they wait on sockets and timers.
#   ci_stage_bg <name> <command...>   starts it; its output goes to its log
#   ci_stage_wait <name>              waits for it, prints its log and adds its row (its wall time
#                                     runs from its start, so it overlaps the stages beside it)
declare -A ci_bg=()
ci_slug() { echo "$1" | tr -c 'A-Za-z0-9\n' '-' | tr -s '-'; }
ci_stage_bg() {
  local name="$1"; shift
  local key; key="$(ci_slug "$name")"
  echo "::: $name (beside the next stages, nice 19): $*"
  rm -f "$ci_logs/.bg-$key.done"
  (
    w0=$(date +%s.%N)
    set +e
    nice -n 19 "$@" >"$ci_logs/$key.log" 2>&1
    rc=$?
    times >"$ci_logs/.bg-$key.times"
    echo "$rc $w0 $(date +%s.%N)" >"$ci_logs/.bg-$key.done"
  ) &
  ci_bg[$key]=$!
}
ci_killtree() {
  local c
  for c in $(pgrep -P "$1" 2>/dev/null); do ci_killtree "$c"; done
  kill "$1" 2>/dev/null || true
}
ci_stop_bg() {
  local k
  for k in "${!ci_bg[@]}"; do ci_killtree "${ci_bg[$k]}"; done
  ci_bg=()
}
ci_stage_wait() {
  local name="$1"
  local key; key="$(ci_slug "$name")"
  local rc w0 w1 cpu
  wait "${ci_bg[$key]}" || true
  unset "ci_bg[$key]"
  cat "$ci_logs/$key.log"
  read -r rc w0 w1 <"$ci_logs/.bg-$key.done" || { rc=1; w0=$(date +%s.%N); w1=$w0; }
  cpu=$(tail -n 1 "$ci_logs/.bg-$key.times" | awk '{ n = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); n += p[1] * 60 + p[2] } printf "%.1f", n }')
  ci_rows+=("$(printf '%s\t%.0f\t%.0f\t%s\t%s' "$name (beside)" "$(awk -v a="$w1" -v b="$w0" 'BEGIN { print a - b }')" "$cpu" "-" "$rc")")
  printf '::: %s: %s after %.0f s wall (beside other stages), %.0f s CPU\n' "$name" "$([ "$rc" -eq 0 ] && echo passed || echo "FAILED ($rc)")" \
    "$(awk -v a="$w1" -v b="$w0" 'BEGIN { print a - b }')" "$cpu"
  if [ "$rc" -ne 0 ]; then
    ci_stop_bg
    ci_summary
    exit "$rc"
  fi
}

ci_summary() {
  local total
  total=$(awk -v a="$(date +%s.%N)" -v b="$ci_t0" 'BEGIN { print a - b }')
  echo
  echo "::: CI summary ($(nproc) CPUs, $(printf '%.0f' "$total") s in all)"
  # The budget: the whole run within 45 minutes on a machine of two CPUs. "of 45 min" is each
  # stage's wall time against it; on more CPUs the figures are smaller than a two-CPU run's.
  printf '%-34s %8s %8s %6s %10s  %s\n' stage "wall s" "CPU s" share "of 45 min" ccache
  local r name wall cpu rate rc
  for r in "${ci_rows[@]}"; do
    IFS=$'\t' read -r name wall cpu rate rc <<<"$r"
    printf '%-34s %8s %8s %5.0f%% %9.0f%%  %s%s\n' "$name" "$wall" "$cpu" "$(awk -v a="$wall" -v b="$total" 'BEGIN { print 100 * a / b }')" \
      "$(awk -v a="$wall" 'BEGIN { print 100 * a / 2700 }')" "$rate" "$([ "$rc" -eq 0 ] || echo "  FAILED ($rc)")"
  done
  printf '%-34s %8.0f %8s %6s %9.0f%%\n' "all" "$total" "" "" "$(awk -v a="$total" 'BEGIN { print 100 * a / 2700 }')"
  echo
  echo "::: ten slowest tests"
  cat "$ci_logs"/*.log 2>/dev/null | grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* sec$' |
    awk '{ t = $(NF - 1); n = $4; sub(/\.+$/, "", n); printf "%8.1f s  %s\n", t, n }' | sort -rn | head -n 10 || true
  # A failed run ends with why its tests failed: the lines a reader of only the log's end needs.
  local why
  why=$(cat "$ci_logs"/*.log 2>/dev/null | grep -E -A 5 ': Failure$|^\[  FAILED  \] .* \([0-9]+ ms\)$' | head -n 40 || true)
  if [ -n "$why" ]; then
    echo
    echo "::: why the failing tests failed (the first 40 lines)"
    echo "$why"
  fi
}

# Sourced by .ci/run: runs CI's stages one after another, each with its wall and CPU time (the
# CPU time of every process the stage waited for), its log kept in $ci_logs, and a summary at
# the end: the stages' times and shares, the ten slowest tests and ccache's hit rate per stage.
ci_logs="${BV_CI_LOG_DIR:-$top/build-ci-logs}"
mkdir -p "$ci_logs"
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
}

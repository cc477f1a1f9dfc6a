#!/usr/bin/env bash
# Builds every libFuzzer target (clang-14, ASan + UBSan) and runs each one briefly from a
# temporary copy of its seeds. Fails when a target crashes, leaks, times out or trips UB.
#
#   scripts/fuzz.sh [--replay] [target...]
#     --replay   run each target once over its seed files only (the named fixtures), no fuzzing
#     target...  only these fuzzers (default: all)
#
# Environment:
#   BV_FUZZ_BUILD_DIR      build folder (default: <top>/build-fuzz)
#   BV_FUZZ_SECONDS        fuzzing time per target (default: a share of BV_FUZZ_TOTAL_SECONDS, 2 to 60 s)
#   BV_FUZZ_TOTAL_SECONDS  budget for all targets together when BV_FUZZ_SECONDS is unset (120)
#   BV_FUZZ_ARTIFACTS      where crash reproducers go (default: <build>/fuzz-artifacts)
#   BV_FUZZ_ARGS           extra libFuzzer flags
#   BV_FUZZ_JOBS           targets run at once (default: the usable CPUs, at most 8)
#   BV_STEP                build: configure and build only; run: run the built targets only
#   BV_NO_OPTIMIZE         ON: compile with -O0 (CI's replay; campaigns keep -O1 for speed). The
#                          folder is shared with scripts/asan.sh: give both the same value
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_FUZZ_BUILD_DIR:-$top/build-fuzz}"
artifacts="${BV_FUZZ_ARTIFACTS:-$build/fuzz-artifacts}"

replay=0
targets=()
for a in "$@"; do
  case "$a" in
    --replay) replay=1 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) targets+=("$a") ;;
  esac
done

step="${BV_STEP:-all}"
if [ "$step" != run ]; then
  "$top/scripts/install-deps.sh"
  # Configured every time: fuzz/ picks up its subfolders when CMake runs. The "fuzz" preset is
  # shared with scripts/asan.sh, which builds its test executables in the same folder.
  cmake -S "$top" --preset fuzz -B "$build" -DBV_NO_OPTIMIZE="${BV_NO_OPTIMIZE:-OFF}" >/dev/null
  # Build-time generators are instrumented too; a leak in a one-shot generator is not a finding.
  ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" --target bv_fuzzers
  [ "$step" = build ] && exit 0
fi

manifest="$build/fuzzers.tsv"
mapfile -t lines < <(grep -v '^$' "$manifest" || true)
if [ ${#targets[@]} -gt 0 ]; then
  picked=()
  for t in "${targets[@]}"; do
    found=0
    for l in "${lines[@]}"; do
      if [ "${l%%$'\t'*}" = "$t" ]; then picked+=("$l"); found=1; fi
    done
    if [ $found -eq 0 ]; then echo "fuzz: no fuzzer named $t" >&2; exit 2; fi
  done
  lines=("${picked[@]}")
fi
if [ ${#lines[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets"
  exit 0
fi

count=${#lines[@]}
seconds="${BV_FUZZ_SECONDS:-}"
if [ -z "$seconds" ]; then
  # Every target first replays all of its seeds and named fixtures; the seconds after that are a
  # short look for what a change broke (longer campaigns run outside CI).
  seconds=$(( ${BV_FUZZ_TOTAL_SECONDS:-120} / count ))
  [ "$seconds" -lt 2 ] && seconds=2
  [ "$seconds" -gt 60 ] && seconds=60
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bv-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# What the targets leave in the temporary folder (the readers' input files, Qt's runtime folder)
# goes with the work folder.
export TMPDIR="$work/tmp"
mkdir -m 700 "$TMPDIR"
mkdir -p "$artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

# One target per CPU at once, each for its whole time: the same executions per target as one
# after another, in a fraction of the wall time. Each target's lines are printed when it ends.
jobs="${BV_FUZZ_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
[ "$jobs" -ge 1 ] || jobs=1

# run_target <manifest line>: copies the seeds and runs the target; its report goes to
# $work/<name>.out and its exit status to $work/<name>.rc.
run_target() {
  local name exe seeds preload corpus n d f log rc pid left
  IFS=$'\t' read -r name exe seeds preload <<<"$1"
  # A variant's library to preload (LateThreadEnd), none for most.
  local run=(env)
  [ -n "$preload" ] && run+=(LD_PRELOAD="$preload")
  IFS='|' read -r -a seed_dirs <<<"$seeds"
  corpus="$work/$name"
  mkdir -p "$corpus"
  n=0
  for d in "${seed_dirs[@]}"; do
    [ -n "$d" ] && [ -d "$d" ] || continue
    while IFS= read -r -d '' f; do
      n=$((n + 1))
      cp "$f" "$corpus/$(printf '%05d' "$n")-$(basename "$f")"
    done < <(find "$d" -type f -print0 | sort -z)
  done
  log="$work/$name.log"
  rc=0
  pid=
  {
    # The target runs as the subshell's own process: its pid names its folder in /dev/shm.
    if [ $replay -eq 1 ]; then
      echo "fuzz: $name: replaying $n seed files"
      if [ $n -gt 0 ]; then
        (cd "$work" && exec "${run[@]}" "$exe" -artifact_prefix="$artifacts/$name-" ${BV_FUZZ_ARGS:-} "$corpus"/* >"$log" 2>&1) &
        pid=$!
      fi
    else
      echo "fuzz: $name: ${seconds}s from $n seeds"
      (cd "$work" && exec "${run[@]}" "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 -artifact_prefix="$artifacts/$name-" ${BV_FUZZ_ARGS:-} "$corpus" >"$log" 2>&1) &
      pid=$!
    fi
    [ -z "$pid" ] || wait "$pid" || rc=$?
    # What a run makes it removes (fuzz/common/RunFolder.h): a folder left by a run that ended
    # well is a fault; one left by a failed run goes with it.
    if [ -n "$pid" ] && left="$(compgen -G "/dev/shm/bvfuzz-$pid-*")"; then
      if [ $rc -eq 0 ]; then
        echo "fuzz: $name left in /dev/shm: $left" >>"$log"
        rc=1
      fi
      rm -rf $left
    fi
    if [ $rc -ne 0 ]; then
      echo "fuzz: $name FAILED (exit $rc); reproducers in $artifacts"
      tail -n 60 "$log"
    elif [ -f "$log" ]; then
      grep -E '^(stat::number_of_executed_units|Done [0-9]+ runs|#[0-9]+\s+DONE)' "$log" | tail -n 1 | sed "s/^/fuzz: $name: /" || true
    fi
  } >"$work/$name.out" 2>&1
  echo "$rc" >"$work/$name.rc"
}

# report <name>: prints a finished target's lines (a failure's on stderr).
report() {
  local rc
  rc="$(cat "$work/$1.rc" 2>/dev/null || echo "none")"
  if [ "$rc" != 0 ]; then
    cat "$work/$1.out" >&2 2>/dev/null || echo "fuzz: $1 ended without a report" >&2
    failed+=("$1")
  else
    cat "$work/$1.out"
  fi
}

failed=()
declare -A running=()
for l in "${lines[@]}"; do
  while [ ${#running[@]} -ge "$jobs" ]; do
    wait -n || true
    for p in "${!running[@]}"; do
      if ! kill -0 "$p" 2>/dev/null; then wait "$p" || true; report "${running[$p]}"; unset "running[$p]"; fi
    done
  done
  run_target "$l" &
  running[$!]="${l%%$'\t'*}"
done
for p in "${!running[@]}"; do
  wait "$p" || true
  report "${running[$p]}"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failing targets: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all ${count} targets passed"

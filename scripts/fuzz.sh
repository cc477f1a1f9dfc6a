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
#   BV_FUZZ_SECONDS        fuzzing time per target (default: a share of BV_FUZZ_TOTAL_SECONDS, 3 to 60 s)
#   BV_FUZZ_TOTAL_SECONDS  budget for all targets together when BV_FUZZ_SECONDS is unset (150)
#   BV_FUZZ_ARTIFACTS      where crash reproducers go (default: <build>/fuzz-artifacts)
#   BV_FUZZ_ARGS           extra libFuzzer flags
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_FUZZ_BUILD_DIR:-$top/build-fuzz}"
artifacts="${BV_FUZZ_ARTIFACTS:-$build/fuzz-artifacts}"

replay=0
targets=()
for a in "$@"; do
  case "$a" in
    --replay) replay=1 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) targets+=("$a") ;;
  esac
done

"$top/scripts/install-deps.sh"
# Configured every time: fuzz/ picks up its subfolders when CMake runs. The "fuzz" preset is
# shared with scripts/asan.sh, which builds its test executables in the same folder.
cmake -S "$top" --preset fuzz -B "$build" >/dev/null
# Build-time generators are instrumented too; a leak in a one-shot generator is not a finding.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" --target bv_fuzzers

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
  seconds=$(( ${BV_FUZZ_TOTAL_SECONDS:-150} / count ))
  [ "$seconds" -lt 3 ] && seconds=3
  [ "$seconds" -gt 60 ] && seconds=60
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bv-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

failed=()
for l in "${lines[@]}"; do
  IFS=$'\t' read -r name exe seeds <<<"$l"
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
  if [ $replay -eq 1 ]; then
    echo "fuzz: $name: replaying $n seed files"
    if [ $n -eq 0 ]; then continue; fi
    set +e
    (cd "$work" && "$exe" -artifact_prefix="$artifacts/$name-" ${BV_FUZZ_ARGS:-} "$corpus"/* >"$log" 2>&1)
    rc=$?
    set -e
  else
    echo "fuzz: $name: ${seconds}s from $n seeds"
    set +e
    (cd "$work" && "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$name-" ${BV_FUZZ_ARGS:-} "$corpus" >"$log" 2>&1)
    rc=$?
    set -e
  fi
  if [ $rc -ne 0 ]; then
    echo "fuzz: $name FAILED (exit $rc); reproducers in $artifacts" >&2
    tail -n 60 "$log" >&2
    failed+=("$name")
  else
    grep -E '^(stat::number_of_executed_units|Done [0-9]+ runs|#[0-9]+\s+DONE)' "$log" | tail -n 1 | sed "s/^/fuzz: $name: /" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failing targets: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all ${count} targets passed"

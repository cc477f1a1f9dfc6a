#!/usr/bin/env bash
# Builds the device adapter, database and synchronised-play test executables with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs their tests: receivers deleted while devices stream and
# jobs wait, late callbacks and stale handles must end in a dropped event, never in freed memory.
# They are built in the fuzzers' folder (clang-14, ASan+UBSan at -O1, the "fuzz" preset), so
# after scripts/fuzz.sh only the test sources are compiled.
# Build folder: $BV_ASAN_BUILD_DIR, else $BV_FUZZ_BUILD_DIR, else build-fuzz beside the sources.
# BV_STEP=build only configures and builds; BV_STEP=run only runs the tests of a built folder.
# BV_NO_OPTIMIZE=ON compiles with -O0, as scripts/fuzz.sh does with the same value.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_ASAN_BUILD_DIR:-${BV_FUZZ_BUILD_DIR:-$top/build-fuzz}}"
step="${BV_STEP:-all}"
if [ "$step" != run ]; then
  "$top/scripts/install-deps.sh"
  cmake -S "$top" --preset fuzz -B "$build" -DBV_NO_OPTIMIZE="${BV_NO_OPTIMIZE:-OFF}" >/dev/null
fi

# Set for the build too: the build-time generators are sanitized as well. Leaks are not what
# this run looks for (Qt keeps process-lifetime objects).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The configuration window's tests (webconfig_tests) pass under ASan too, but building the web engine's
# users in this folder costs CI about 2.5 minutes on 2 cores: run them by hand after a change there
# (cmake --build build-fuzz --target webconfig_tests).
executables=(sdkwrapper_tests sdkwrapper_sim_tests database_tests play_sync_tests sdkwrapper_local_tests)
if [ "$step" != run ]; then
  cmake --build "$build" --target "${executables[@]}"
  [ "$step" = build ] && exit 0
fi

# Only the tests of these executables: a regex of their suites.
suites=()
for exe in "${executables[@]}"; do
    path="$(find "$build/tests" -type f -name "$exe" -perm -u+x | head -n1)"
    while IFS= read -r line; do
        [[ "$line" =~ ^([A-Za-z0-9_/]+)\.$ ]] && suites+=("${BASH_REMATCH[1]}")
    done < <(QT_QPA_PLATFORM=offscreen "$path" --gtest_list_tests)
done
regex="^($(IFS='|'; echo "${suites[*]}"))\\."

cd "$build"
# The simulators' Python compiles its modules once into the build folder, not at every start.
unset PYTHONDONTWRITEBYTECODE
export PYTHONPYCACHEPREFIX="$build/pycache"
# Two tests beyond the CPU count, as in the gcc stage: a third of these wait on the simulator.
QT_QPA_PLATFORM=offscreen ctest -R "$regex" --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(( $(nproc) + 2 ))}" "$@"

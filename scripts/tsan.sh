#!/usr/bin/env bash
# Builds the tests of the threaded areas (play library, network SDK, device SDK adapter,
# database, local recording) with ThreadSanitizer in a build folder of their own and runs them in parallel.
# Fails on any data race, lock-order inversion or test failure.
#
#   scripts/tsan.sh [extra ctest arguments]
#
# Environment:
#   BV_TSAN_BUILD_DIR  build folder (default: <top>/build-tsan)
#   BV_TSAN_JOBS       build jobs (default: ninja's choice)
#   BV_STEP            build: configure and build only; run: run the tests of a built folder only
#   BV_NO_OPTIMIZE     ON: compile with -O0 (CI: half the compile time, tests as long as at -O1)
#
# The compiler flags come from the "tsan" preset of CMakePresets.json (the same flags by hand
# when the preset is missing). Only the executables
# below are built, not the application, to keep the CI time short.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_TSAN_BUILD_DIR:-$top/build-tsan}"

targets=(
  play_common_tests play_tests
  BvNetCodecTest BvNetSimTest BvNetHttpTest BvNetHttpReplyTest
  sdkwrapper_tests sdkwrapper_sim_tests
  database_tests
  localrecord_tests localrecord_sim_tests
  playback_draw_tests
  filemanage_tests
  face_client_tests
  charts_tests
  attendancepage_tests
)
# Page modules enter only where they own a thread (file management's worker); so does the face
# feed's file worker (face_client_tests), and the paint bands' helper of the heat map (charts_tests) and
# of the attendance time line (attendancepage_tests). The local-recording
# and local-playback pages run on the GUI thread over the libraries tested here, so their tests
# run in the gcc stage only.

# Tests left out under TSan, each with its reason (a ctest -E regular expression):
#   NetHandles.StoppingTheConnectionFromItsOwnCallbackFailsLoudly: a death test; its forked
#     child makes the deliberately wrong call and aborts halfway through it, and TSan's report
#     on that dying child is about the abort, not a race. The check itself runs in the normal
#     test run.
exclude="NetHandles\.StoppingTheConnectionFromItsOwnCallbackFailsLoudly"

step="${BV_STEP:-all}"
if [ "$step" != run ]; then
  "$top/scripts/install-deps.sh"
  # The test build is wanted (BV_BUILD_TESTS) and the debug lock checks stay on, so the
  # lock-order and callback rules are checked in the same run.
  if grep -q '"name": *"tsan"' "$top/CMakePresets.json" 2>/dev/null; then
    cmake -S "$top" --preset tsan -B "$build" -DBV_BUILD_TESTS=ON -DBV_DEBUG_LOCKS=ON -DBV_NO_OPTIMIZE="${BV_NO_OPTIMIZE:-OFF}" >/dev/null
  else
    cmake -S "$top" -B "$build" -G Ninja -DBV_UNITY_BUILD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
      -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
      -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread -DBV_BUILD_TESTS=ON -DBV_DEBUG_LOCKS=ON -DBV_NO_OPTIMIZE="${BV_NO_OPTIMIZE:-OFF}" >/dev/null
  fi
  # The build runs instrumented generators (pictures, database templates); they are not what
  # this job checks, so their reports do not stop the build.
  TSAN_OPTIONS="report_bugs=0" cmake --build "$build" ${BV_TSAN_JOBS:+-j"$BV_TSAN_JOBS"} --target "${targets[@]}"
  [ "$step" = build ] && exit 0
fi

# One CTest file that includes only the tests of those executables, so that one ctest run
# schedules all of them together (their folders hold other executables, not built here).
runner="$build/tsan-run"
mkdir -p "$runner"
for t in "${targets[@]}"; do
  # The CTest files' own includes (a folder may keep files of an earlier configuration).
  found="$(find "$build/tests" -name CTestTestfile.cmake -exec grep -h -F "/$t[" {} + | grep '^include(' || true)"
  [ -n "$found" ] || { echo "tsan.sh: no CTest file for $t" >&2; exit 1; }
  echo "$found"
done >"$runner/CTestTestfile.cmake"

# Third-party code only; each line of the file says why it is there.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 history_size=4} suppressions=$top/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
# The tests' waits are stretched for TSan's slowdown (the "tsan" test preset's scale; ctest is
# not run through that preset here).
export BV_TEST_TIMEOUT_SCALE="${BV_TEST_TIMEOUT_SCALE:-5}"
cd "$runner"
# The simulators' Python compiles its modules once into the build folder, not at every start.
unset PYTHONDONTWRITEBYTECODE
export PYTHONPYCACHEPREFIX="$build/pycache"
# Two tests beyond the CPU count, as in the gcc stage: most of these wait on sockets and timers
# (at one test per CPU the run kept less than one of two CPUs busy).
ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(( $(nproc) + 2 ))}" ${exclude:+-E "$exclude"} "$@"

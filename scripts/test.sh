#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# Nothing needs a display: widget tests run on Qt's "offscreen" platform.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_BUILD_DIR:-$top/build}"
# BV_STEP=build stops after the build, BV_STEP=run only runs the tests of a built folder (.ci/run
# builds the sanitizer folders beside this run's tests); unset, both.
step="${BV_STEP:-all}"
if [ "$step" != run ]; then
  "$top/scripts/install-deps.sh"
  BV_BUILD_DIR="$build" "$top/scripts/configure.sh" ${BV_CMAKE_ARGS:-}
  cmake --build "$build"
  [ "$step" = build ] && exit 0
fi
cd "$build"
# The simulators' Python compiles its modules once into the build folder, not at every start.
unset PYTHONDONTWRITEBYTECODE
export PYTHONPYCACHEPREFIX="$build/pycache"
# Two tests more than CPUs: most simulator tests wait on sockets and timers much of their time.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(( $(nproc) + 2 ))}" "$@"

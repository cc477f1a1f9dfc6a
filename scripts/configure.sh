#!/usr/bin/env bash
# Configures the build folder (default: build/) with Ninja. A fresh folder gets the configuration
# of record (the "run" preset: unity builds, RelWithDebInfo, mold); extra arguments go to cmake
# instead (CI passes "--preset ci") and configure the folder again.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_BUILD_DIR:-$top/build}"
if [ $# -gt 0 ]; then
  cmake -S "$top" -B "$build" -G Ninja "$@"
elif [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja --preset run
fi

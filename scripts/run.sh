#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client from the run folder (build/bin).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
BV_BUILD_DIR="$build" "$top/scripts/configure.sh"
cmake --build "$build" --target BrevantoVMS
cd "$build/bin"
exec ./BrevantoVMS "$@"

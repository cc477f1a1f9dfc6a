#!/usr/bin/env bash
# Installs what is missing, builds the client, what the README lists in its run folder (the P2P
# agent stand-in, the record-crash tool) and the tools that the README uses beside it
# (build/tools), and starts the client from the run folder (build/bin). A fresh build folder gets
# the configuration of record (scripts/configure.sh); one that CI or scripts/test.sh configured
# is built as it is.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BV_BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
BV_BUILD_DIR="$build" "$top/scripts/configure.sh"
cmake --build "$build" --target BrevantoVMS RaZ2ARarive reccrash bv-devseed bv-devlive bv-devctl bv-lanprobe playclip
cd "$build/bin"
exec ./BrevantoVMS "$@"

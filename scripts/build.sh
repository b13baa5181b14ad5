#!/usr/bin/env bash
# Installs the dependencies (first run only) and builds the plug-in, the stand-in host,
# the tests and the benchmarks into build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LORVANE_BUILD:-$here/build}
bash "$here/scripts/bootstrap.sh"
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$build" -j "${LORVANE_JOBS:-$(nproc)}"

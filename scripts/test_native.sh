#!/usr/bin/env bash
# Builds the measuring core and its unit tests natively under AddressSanitizer and
# UndefinedBehaviorSanitizer (tests/native) into build/native-sanitized and runs them.
# Extra arguments go to ctest. Exits non-zero when any test fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LORVANE_BUILD:-$here/build}
native=$build/native-sanitized
jobs=${LORVANE_JOBS:-$(nproc)}
cmake -S "$here/tests/native" -B "$native" >/dev/null
cmake --build "$native" -j "$jobs"
ctest --test-dir "$native" --output-on-failure --no-tests=error -j "$jobs" "$@"

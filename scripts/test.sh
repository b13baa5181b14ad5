#!/usr/bin/env bash
# Runs every test: builds everything, runs the measuring core's unit tests natively
# under the sanitizers, then runs ctest under Wine in a private X display and a fresh
# Wine prefix. Extra arguments go to the ctest under Wine. Exits non-zero when any test
# fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LORVANE_BUILD:-$here/build}
bash "$here/scripts/build.sh"
# Seconds: the core under AddressSanitizer and UndefinedBehaviorSanitizer.
bash "$here/scripts/test_native.sh"

. "$here/scripts/wine_env.sh"
trap wine_env_cleanup EXIT
LORVANE_UNMANAGED_WINDOWS=1 wine_env_start
# The shipped library's capture is tested with the virtual camera's two devices.
wine_env_register_virtual_camera "$build/bin/LorvaneVirtualCamera.dll"
# A build that registered no tests is a failure, not an empty pass.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "${LORVANE_JOBS:-$(nproc)}" "$@"

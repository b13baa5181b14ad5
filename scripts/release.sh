#!/usr/bin/env bash
# The release archive in one command: builds everything (the library without its
# symbols, the help files and the installer come out of the build), then packs
# build/release/LorvaneV3-<version>.zip.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LORVANE_BUILD:-$here/build}
bash "$here/scripts/build.sh" >/dev/null
bash "$here/scripts/package_release.sh" "$build" "$build/release"

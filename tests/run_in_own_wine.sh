#!/usr/bin/env bash
# Runs a Windows program under Wine in an X display and a Wine prefix of its own, the
# prefix a copy of the run's ($WINEPREFIX, as scripts/test.sh made it): a test run this
# way shares no registry, no files and no windows with the tests beside it, so it needs
# no lock. Used as the emulator of the corrupt-settings batches.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/wine_env.sh"
trap wine_env_cleanup EXIT
WINE_ENV_COPY_FROM=${WINEPREFIX:?the run\'s Wine prefix} LORVANE_WINEPREFIX= LORVANE_KEEP_DISPLAY= \
    LORVANE_UNMANAGED_WINDOWS=1 wine_env_start
wine "$@"

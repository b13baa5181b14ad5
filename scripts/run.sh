#!/usr/bin/env bash
# The main job: the stand-in host with the shipped plug-in (build/bin/LorvaneV3.dll),
# whose OpenCV capture opens the virtual camera registered in the prefix; the camera
# is started through the plug-in's menu item and the live image shown.
# With a display it runs until the host window is closed. Without one it runs in a
# private Xvfb display for a few seconds and saves a picture of the screen as
# build/screen.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LORVANE_BUILD:-$here/build}
bash "$here/scripts/build.sh" >/dev/null

. "$here/scripts/wine_env.sh"
cd "$build/bin"
if [ -n "${DISPLAY:-}" ]; then
    export LORVANE_KEEP_DISPLAY=1 LORVANE_WINEPREFIX=${LORVANE_WINEPREFIX:-$build/wineprefix}
    trap wine_env_cleanup EXIT
    wine_env_start
    wine_env_register_virtual_camera "$build/bin/LorvaneVirtualCamera.dll"
    wine ./LorvaneHost.exe --plugin LorvaneV3.dll --start-camera
else
    trap wine_env_cleanup EXIT
    wine_env_start
    wine_env_register_virtual_camera "$build/bin/LorvaneVirtualCamera.dll"
    # Nobody is there to confirm the first-start warning: mark it as shown.
    for language in english german; do
        wine reg add 'HKCU\Software\Quellbrin\Mach3Lorvane' /v "Lorvane warning shown $language" \
            /t REG_DWORD /d 1 /f >/dev/null 2>&1
    done
    wine ./LorvaneHost.exe --plugin LorvaneV3.dll --start-camera \
        --screenshot screen.bmp --after "${LORVANE_RUN_SECONDS:-6}"
    convert screen.bmp "$build/screen.png"
    rm -f screen.bmp
    echo "screen saved as $build/screen.png"
fi

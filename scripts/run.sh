#!/usr/bin/env bash
# The main job, the workshop: the stand-in host with its simulated machine and the
# shipped plug-in (build/bin/LorvaneV3.dll), whose OpenCV capture opens the virtual
# camera registered in the prefix; the camera looks at the plate on the machine's
# table, is started through the plug-in's menu item and the live image shown beside
# the host's window.
# With a display it runs until the host window is closed. Without one it runs in a
# private Xvfb display for a few seconds and saves a picture of the screen as
# build/screen.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LORVANE_BUILD:-$here/build}
bash "$here/scripts/build.sh" >/dev/null

. "$here/scripts/wine_env.sh"
. "$here/scripts/workshop_settings.sh"
cd "$build/bin"

# The plug-in's settings for the workshop (workshop_settings.sh), unless the prefix has
# its own, with the first-start warning marked as shown, the "Move offset" button on the
# camera window and the axis positions shown.
workshop_settings() {
    wine reg query 'HKCU\Software\Quellbrin\Mach3Lorvane' /v 'Lorvane Offset X' >/dev/null 2>&1 && return 0
    {
        printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quellbrin\\Mach3Lorvane]\n'
        workshop_settings_values
        cat <<EOF
"Lorvane warning shown german"=dword:00000001
"Lorvane warning shown english"=dword:00000001
"Lorvane Remember window position"=dword:00000001
"Show button Move Offset on main window"=dword:00000001
"Lorvane Show coords"=dword:00000001
"Lorvane Show pos of axis X"=dword:00000001
"Lorvane Show pos of axis Y"=dword:00000001
"Lorvane Show pos of axis Z"=dword:00000001
EOF
    } >"$build/workshop.reg"
    wine regedit "Z:$build/workshop.reg" >/dev/null 2>&1
    rm -f "$build/workshop.reg"
}

if [ -n "${DISPLAY:-}" ]; then
    export LORVANE_KEEP_DISPLAY=1 LORVANE_WINEPREFIX=${LORVANE_WINEPREFIX:-$build/wineprefix}
    trap wine_env_cleanup EXIT
    wine_env_start
    wine_env_register_virtual_camera "$build/bin/LorvaneVirtualCamera.dll"
    workshop_settings
    wine ./LorvaneHost.exe --plugin LorvaneV3.dll --start-camera
else
    trap wine_env_cleanup EXIT
    wine_env_start
    # The settings also mark the first-start warning as shown: nobody is there to confirm it.
    wine_env_register_virtual_camera "$build/bin/LorvaneVirtualCamera.dll"
    workshop_settings
    wine ./LorvaneHost.exe --plugin LorvaneV3.dll --start-camera \
        --screenshot screen.bmp --after "${LORVANE_RUN_SECONDS:-6}"
    convert screen.bmp "$build/screen.png"
    rm -f screen.bmp
    echo "screen saved as $build/screen.png"
fi

#!/usr/bin/env bash
# The installer on a machine that has Mach3 and nothing of the plug-in: in a Wine
# prefix of its own, a silent installation into a folder without PlugIns is
# refused; one into the Mach3 folder puts the library, the help files, the
# uninstaller and the Programs and Features entry in place, and the stand-in host
# starts the plug-in from there; the silent uninstallation takes all of that away
# again and leaves the user's settings, screenshot and diagnostic files.
#
#   test_silent_install.sh DIST_FOLDER LorvaneHost.exe VERSION
set -euo pipefail
dist=$1
host=$2
version=$3
[ -n "${DISPLAY:-}" ] || { echo "test_silent_install: needs an X display (scripts/test.sh gives one)" >&2; exit 1; }

export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d /tmp/lorvane-install.XXXXXX)
export WINEPREFIX
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1
drive=$WINEPREFIX/drive_c
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\LorvaneV3'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_file() { [ -f "$1" ] || fail "${1#"$drive"/} is missing"; }
expect_no_file() { [ ! -e "$1" ] || fail "${1#"$drive"/} is still there"; }
# The value's data as reg query prints it, or nothing.
registry_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '
        index($0, "    " name "    ") == 1 { sub("^    " name "    REG_[A-Z_]+    ", ""); print; exit }'
}
# Every program of the prefix has ended (the uninstaller runs on from a copy).
wait_for_wine() { wineserver -w; }

mkdir -p "$drive/Mach3/PlugIns" "$drive/NotMach3"

echo "-- a folder without PlugIns is refused"
status=0
wine "$dist/LorvaneV3-Setup.exe" /S '/D=C:\NotMach3' || status=$?
wait_for_wine
[ "$status" -eq 2 ] || fail "the refused installation ended with $status, not 2"
[ -z "$(ls -A "$drive/NotMach3")" ] || fail "the refused installation wrote into C:\\NotMach3"
expect_no_file "$drive/Lorvane_Quellbrin"
[ -z "$(registry_value "$uninstall_key" DisplayName)" ] || fail "the refused installation left an uninstall entry"

echo "-- installation into C:\\Mach3"
status=0
wine "$dist/LorvaneV3-Setup.exe" /S '/D=C:\Mach3' || status=$?
wait_for_wine
[ "$status" -eq 0 ] || fail "the installation ended with $status"
cmp -s "$dist/LorvaneV3.dll" "$drive/Mach3/PlugIns/LorvaneV3.dll" || fail "C:\\Mach3\\PlugIns\\LorvaneV3.dll is not the shipped library"
for help in LorvaneHelpEng.chm LorvaneHelpGer.chm; do
    cmp -s "$dist/$help" "$drive/Lorvane_Quellbrin/$help" || fail "C:\\Lorvane_Quellbrin\\$help is not the built help file"
done
expect_file "$drive/Lorvane_Quellbrin/LorvaneV3-Uninstall.exe"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "the uninstall entry's version is not $version"
[ -n "$(registry_value "$uninstall_key" DisplayName)" ] || fail "the uninstall entry has no name"
[ "$(registry_value "$uninstall_key" InstallLocation)" = 'C:\Mach3' ] || fail "the uninstall entry does not name C:\\Mach3"
[ "$(registry_value "$uninstall_key" UninstallString)" = '"C:\Lorvane_Quellbrin\LorvaneV3-Uninstall.exe"' ] ||
    fail "the uninstall entry does not name the uninstaller"

echo "-- the plug-in starts from the installed place"
status=0
wine "$host" --plugin 'C:\Mach3\PlugIns\LorvaneV3.dll' --exit-after 1 || status=$?
wait_for_wine
[ "$status" -eq 0 ] || fail "the stand-in host could not start the installed plug-in (exit code $status)"
# Written by the plug-in's start-up into the folder the installer made.
expect_file "$drive/Lorvane_Quellbrin/SystemInfo"
[ -n "$(registry_value 'HKCU\Software\Quellbrin\Mach3Lorvane' 'Lorvane Language')" ] ||
    fail "the plug-in stored no settings"

echo "-- uninstallation"
printf 'user picture' >"$drive/Lorvane_Quellbrin/PluginScreenshot.jpg"
printf 'Mach3 interval time MAX:1.000ms' >"$drive/Lorvane_Quellbrin/Performance"
status=0
wine 'C:\Lorvane_Quellbrin\LorvaneV3-Uninstall.exe' /S || status=$?
wait_for_wine
[ "$status" -eq 0 ] || fail "the uninstallation ended with $status"
expect_no_file "$drive/Mach3/PlugIns/LorvaneV3.dll"
[ -d "$drive/Mach3/PlugIns" ] || fail "the uninstallation took Mach3's PlugIns folder"
for gone in LorvaneHelpEng.chm LorvaneHelpGer.chm LorvaneV3-Uninstall.exe; do
    expect_no_file "$drive/Lorvane_Quellbrin/$gone"
done
for kept in SystemInfo Performance PluginScreenshot.jpg; do
    expect_file "$drive/Lorvane_Quellbrin/$kept"
done
[ -z "$(registry_value "$uninstall_key" DisplayName)" ] || fail "the uninstall entry is still there"
[ -n "$(registry_value 'HKCU\Software\Quellbrin\Mach3Lorvane' 'Lorvane Language')" ] ||
    fail "the uninstallation took the user's settings"

if [ "$failures" -ne 0 ]; then
    echo "installer checks: $failures failed"
    exit 1
fi
echo "installer checks passed"

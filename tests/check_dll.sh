#!/usr/bin/env bash
# Checks the built library's file format: PE32 for i386, the host's 21 exports with
# undecorated names, and imports of Windows system libraries only.
set -euo pipefail
dll=$1
objdump=${2:-i686-w64-mingw32-objdump}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dump=$("$objdump" -p "$dll")
grep -q 'file format pei-i386' <<<"$dump" || fail "not a PE32 i386 file"

expected="Config DoDwell Home InitControl JogOff JogOn Notify PostInitControl Probe Purge Reset SetCode SetDoButton SetGetDRO SetGetLED SetGetMenuRange SetProName SetSetDRO SetSetLED StopPlug Update"
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^[ \t]*\[/ {print $NF} on && /^$/ {on = 0}' <<<"$dump" | sort | tr '\n' ' ' | sed 's/ $//')
[ "$exports" = "$expected" ] || fail "exports are '$exports'"

imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump" | sort -u)
for lib in $imports; do
    case "$lib" in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|comctl32.dll|ole32.dll|oleaut32.dll|msvcrt.dll|shell32.dll|comdlg32.dll|ws2_32.dll) ;;
        *) fail "imports $lib" ;;
    esac
done

grep -q 'V3.11c' <(strings -el "$dll") || fail "no version resource with V3.11c"
grep -q 'Needs Windows Vista or later' <(strings -el "$dll") || fail "the version resource names no Windows requirement"

[ "$failures" -eq 0 ] || exit 1
echo "library format checks passed"

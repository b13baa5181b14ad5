#!/usr/bin/env bash
# Checks the built library's file format: PE32 for i386, the host's 21 exports with
# undecorated names and imports of Windows system libraries only; and, given the
# libraries of the test cameras and of the OpenCV back end, that the library (not yet
# stripped) holds none of the test cameras' code: no symbol of theirs but the camera
# device interface, which the OpenCV back end defines as well.
#   check_dll.sh <dll> [objdump] [nm <test cameras' library> <OpenCV back end's library>]
set -euo pipefail
dll=$1
objdump=${2:-i686-w64-mingw32-objdump}
nm=${3:-}
test_cameras=${4:-}
opencv_camera=${5:-}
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

defined_symbols() { "$nm" -g --defined-only "$1" | awk 'NF == 3 {print $3}' | sort -u; }
# What the test cameras define themselves: not the interface both back ends define, not
# the library code (the runtime's and OpenCV's inline functions, templates and type
# information) that any file using it carries. A function template's name begins with
# its return type ("void std::vector<cv::Mat>::_M_realloc_insert<...>(...)").
library_code='^((typeinfo|typeinfo name|vtable) for )?([^ (<]+ )*(std|cv|__gnu_cxx)::'
test_camera_symbols() {
    local symbol demangled
    comm -23 <(defined_symbols "$test_cameras") <(defined_symbols "$opencv_camera") |
        while IFS= read -r symbol; do
            demangled=$(c++filt -_ "$symbol")
            [[ $demangled =~ $library_code ]] || echo "$symbol"
        done
}
if [ -n "$nm" ]; then
    own_symbols=$(test_camera_symbols)
    [ -n "$own_symbols" ] || fail "no symbols found in $test_cameras"
    while IFS= read -r symbol; do
        fail "the library contains the test cameras' $(c++filt -_ "$symbol")"
    done < <(comm -12 <(echo "$own_symbols") <(defined_symbols "$dll"))
fi

[ "$failures" -eq 0 ] || exit 1
echo "library format checks passed"

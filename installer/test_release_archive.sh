#!/usr/bin/env bash
# The release archive as scripts/release.sh packs it from this build: every file
# an operator needs is in it, the library in it is the stripped one, each licence
# text is the licence of what the library links, and the texts are Windows text.
#
#   test_release_archive.sh BUILD_DIR OBJDUMP
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
objdump=$2
work=$(mktemp -d /tmp/lorvane-release-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

archive=$(bash "$here/scripts/package_release.sh" "$build" "$work")
unzip -q "$archive" -d "$work/unpacked"
top=$work/unpacked/$(basename "$archive" .zip)
[ -d "$top" ] || fail "the archive has no folder $(basename "$archive" .zip)"

for file in LorvaneV3.dll LorvaneHelpEng.chm LorvaneHelpGer.chm LorvaneV3-Setup.exe; do
    cmp -s "$build/dist/$file" "$top/$file" || fail "$file is not the built one"
done
"$objdump" -t "$top/LorvaneV3.dll" | grep -qx 'no symbols' || fail "LorvaneV3.dll still has symbols"
if "$objdump" -h "$top/LorvaneV3.dll" | grep -q '\.debug'; then fail "LorvaneV3.dll still has debug sections"; fi

# Licence file | a phrase its licence text holds.
while IFS='|' read -r licence phrase; do
    grep -q -- "$phrase" "$top/licenses/$licence" 2>/dev/null || fail "licenses/$licence lacks \"$phrase\""
done <<'LICENCES'
OpenCV-LICENSE.txt|Apache License
libjpeg-turbo-LICENSE.md|libjpeg-turbo
libjpeg-turbo-README.ijg.txt|Independent JPEG Group
zlib-copyright.txt|Jean-loup Gailly and Mark Adler
MinGW-w64-runtime-copyright.txt|mingw-w64-libraries/winpthreads
GCC-runtime-copyright.txt|GCC RUNTIME LIBRARY EXCEPTION
LICENCES

while IFS='|' read -r text phrase; do
    file=$top/$text
    [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$text has no UTF-8 byte-order mark"
    [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || fail "$text has lines without a Windows line end"
    grep -q -- "$phrase" "$file" || fail "$text does not say \"$phrase\""
done <<'TEXTS'
INSTALL-EN.txt|Needs Windows Vista or later (32-bit or 64-bit)
INSTALL-DE.txt|Benötigt Windows Vista oder neuer (32 oder 64 Bit)
TEXTS

if [ "$failures" -ne 0 ]; then
    echo "release archive checks: $failures failed"
    exit 1
fi
echo "release archive checks passed: $(basename "$archive")"

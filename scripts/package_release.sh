#!/usr/bin/env bash
# Packs the release archive from a finished build: the library without symbols,
# the two help files and the installer (all from the build's dist/ folder), the
# install texts in English and German, and the licence texts of what the library
# links, taken from the sources the bootstrap fetched and from Debian's packages.
# Texts get Windows line ends; the install texts are UTF-8 with a byte-order mark
# so that Notepad shows their umlauts. Prints the archive's path.
#
#   package_release.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
output=$2
deps=${LORVANE_DEPS:-$HOME/.cache/lorvane-deps}
opencv_tag=$(sed -n 's/^opencv_tag=//p' "$here/cmake/dependencies.txt")

version=$(sed -n 's/^LORVANE_VERSION:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package_release: no product version in $build/CMakeCache.txt" >&2; exit 1; }
dist=$build/dist
first_match() { compgen -G "$1" | head -n 1 || true; }
opencv_source=$(first_match "$deps/src/opencv-4.*")
jpeg_source=$(first_match "$deps/src/libjpeg-turbo-2.*")

# Licence file in the archive <- where it comes from.
licences=(
    "OpenCV-LICENSE.txt|$opencv_source/LICENSE"
    "libjpeg-turbo-LICENSE.md|$jpeg_source/LICENSE.md"
    "libjpeg-turbo-README.ijg.txt|$jpeg_source/README.ijg"
    "zlib-copyright.txt|/usr/share/doc/libz-mingw-w64-dev/copyright"
    "MinGW-w64-runtime-copyright.txt|/usr/share/doc/mingw-w64-i686-dev/copyright"
    "GCC-runtime-copyright.txt|/usr/share/doc/gcc-mingw-w64-base/copyright"
)
# OpenCV's own build lists the licences of the third-party code it compiled in.
for extra in "$deps/opencv-$opencv_tag"/share/licenses/*; do
    [ -f "$extra" ] && licences+=("OpenCV-3rdparty-$(basename "$extra" .txt).txt|$extra")
done

missing=0
for file in LorvaneV3.dll LorvaneHelpEng.chm LorvaneHelpGer.chm LorvaneV3-Setup.exe; do
    [ -s "$dist/$file" ] || { echo "package_release: $dist/$file is missing; build first" >&2; missing=1; }
done
for entry in "${licences[@]}"; do
    [ -s "${entry#*|}" ] || { echo "package_release: licence text ${entry#*|} is missing" >&2; missing=1; }
done
[ "$missing" -eq 0 ] || exit 1

with_crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }

name=LorvaneV3-$version
stage=$(mktemp -d /tmp/lorvane-release.XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/licenses"
cp "$dist/LorvaneV3.dll" "$dist/LorvaneHelpEng.chm" "$dist/LorvaneHelpGer.chm" "$dist/LorvaneV3-Setup.exe" "$stage/$name/"
for text in INSTALL-EN.txt INSTALL-DE.txt; do
    { printf '\357\273\277'; sed 's/\r$//; s/$/\r/' "$here/installer/$text"; } >"$stage/$name/$text"
done
for entry in "${licences[@]}"; do
    with_crlf "${entry#*|}" "$stage/$name/licenses/${entry%%|*}"
done

mkdir -p "$output"
archive=$(cd "$output" && pwd)/$name.zip
rm -f "$archive"
(cd "$stage" && zip -q -r -X "$archive" "$name")
echo "$archive"

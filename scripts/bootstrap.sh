#!/usr/bin/env bash
# Installs everything the build and the tests need, from nothing, and builds the
# static third-party libraries for the MinGW target into a cache that later runs reuse.
# Safe to run again: each step checks whether its result is already there. Several
# bootstraps may share one cache: each step takes a lock of its own in the cache, so
# that no two of them build the same thing at once.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
deps=${LORVANE_DEPS:-$HOME/.cache/lorvane-deps}
jobs=${LORVANE_JOBS:-$(nproc)}
opencv_tag=$(sed -n 's/^opencv_tag=//p' "$here/cmake/dependencies.txt")
[ -n "$opencv_tag" ] || { echo "bootstrap: no opencv_tag in cmake/dependencies.txt" >&2; exit 1; }

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
# What a long step is doing, on standard error, so that no command sits silent.
phase() { echo "bootstrap: $*" >&2; }

# Runs a step under the lock $deps/.lock-<name>, waiting (and saying so) while another
# bootstrap holds it.
locked() { # name, command...
    local name=$1
    shift
    mkdir -p "$deps"
    (
        if ! flock -n 9; then
            phase "waiting for another bootstrap to finish with $name"
            flock 9
        fi
        "$@"
    ) 9>"$deps/.lock-$name"
}

# fonts-dejavu-core gives Wine the font face that the configuration dialog's tests and
# the help's pictures pick. fonts-wine holds Wine's own Tahoma, the face "MS Shell
# Dlg" maps to, and fonts-liberation Liberation Sans, which has Arial's metrics and
# stands in for it (wine_env.sh): with both, dialogs and texts are as wide as on Windows.
# g++ and libopencv-dev build the measuring core natively for its run under the sanitizers.
packages=(cmake make g++ libopencv-dev g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          mingw-w64-i686-dev mingw-w64-tools nasm wine wine32 xvfb xauth imagemagick
          libz-mingw-w64-dev googletest dpkg-dev locales
          fp-utils nsis libchm-bin zip unzip python3 fonts-dejavu-core
          fonts-wine fonts-liberation)

install_packages() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        sudo_if_needed dpkg --add-architecture i386
    fi
    # Source packages need a deb-src entry for bookworm main; it is derived from the
    # machine's own archive address so that no mirror is hard-wired here.
    local src=/etc/apt/sources.list.d/lorvane-deb-src.sources
    if [ ! -f "$src" ]; then
        local uri
        uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
        if [ -z "$uri" ]; then
            uri=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
        fi
        [ -n "$uri" ] || { echo "bootstrap: no Debian archive address found in the apt sources" >&2; exit 1; }
        printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$uri" | sudo_if_needed tee "$src" >/dev/null
        rm -f "$deps/.apt-updated"
    fi
    local missing=()
    for p in "${packages[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    mkdir -p "$deps"
    if [ ${#missing[@]} -gt 0 ] || [ ! -f "$deps/.apt-updated" ]; then
        phase "updating the package lists"
        sudo_if_needed apt-get -o DPkg::Lock::Timeout=600 update -q >&2
        touch "$deps/.apt-updated"
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        phase "installing ${#missing[@]} Debian packages (${missing[*]}), a few minutes"
        DEBIAN_FRONTEND=noninteractive sudo_if_needed apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}" >&2
    fi
    # The language tests run Wine with a German locale.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
        phase "generating the de_DE.UTF-8 locale"
        sudo_if_needed sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        sudo_if_needed locale-gen >/dev/null
    fi
}

fetch_source() { # package name, folder glob
    local pkg=$1
    mkdir -p "$deps/src"
    local found
    found=$(compgen -G "$deps/src/$2" | head -n 1 || true)
    if [ -z "$found" ]; then
        phase "fetching the Debian source of $pkg; log in $deps/src/$pkg.log"
        if ! (cd "$deps/src" && apt-get source -q "$pkg" >"$deps/src/$pkg.log" 2>&1); then
            echo "bootstrap: apt-get source $pkg failed, see $deps/src/$pkg.log" >&2
            local partial   # no half-unpacked tree for the next run to take as done
            while IFS= read -r partial; do rm -rf -- "$partial"; done < <(compgen -G "$deps/src/$2" || true)
            return 1
        fi
        found=$(compgen -G "$deps/src/$2" | head -n 1 || true)
        [ -n "$found" ] || { echo "bootstrap: apt-get source $pkg gave no $2" >&2; return 1; }
    fi
    echo "$found"
}

build_jpeg() {
    local prefix=$deps/jpeg
    [ -f "$prefix/lib/libjpeg.a" ] && return 0
    local src
    src=$(locked sources fetch_source libjpeg-turbo 'libjpeg-turbo-2.*')
    rm -rf "$deps/build/jpeg"
    phase "building libjpeg-turbo for the target, about a minute"
    cmake -S "$src" -B "$deps/build/jpeg" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=ON >/dev/null
    cmake --build "$deps/build/jpeg" -j "$jobs" >/dev/null
    cmake --install "$deps/build/jpeg" >/dev/null
}

build_opencv() {
    local prefix=$deps/opencv-$opencv_tag
    local build=$deps/build/opencv-$opencv_tag
    # Written last: a build cut short is started again.
    [ -f "$prefix/.complete" ] && return 0
    local src
    src=$(locked sources fetch_source opencv 'opencv-4.*')
    rm -rf "$build" "$prefix"
    phase "building OpenCV $opencv_tag for the target, a few minutes; log in $deps/opencv-$opencv_tag-build.log"
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS_RELEASE="-O3 -DNDEBUG -fno-data-sections" \
        -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG -fno-data-sections" \
        -DOPENCV_LIB_INSTALL_PATH=lib -DOPENCV_3P_LIB_INSTALL_PATH=lib -DOPENCV_INCLUDE_INSTALL_PATH=include \
        -DOPENCV_CONFIG_INSTALL_PATH=lib/cmake/opencv4 -DOPENCV_LICENSES_INSTALL_PATH=share/licenses \
        -DBUILD_LIST=core,imgproc,imgcodecs,videoio -DBUILD_SHARED_LIBS=OFF \
        -DCPU_BASELINE=SSE2 "-DCPU_DISPATCH=SSE4_1;SSE4_2;AVX;FP16" -DVIDEOIO_ENABLE_PLUGINS=OFF \
        -DWITH_DSHOW=ON -DWITH_MSMF=OFF -DWITH_OBSENSOR=OFF -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF \
        -DWITH_IPP=OFF -DWITH_OPENCL=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENEXR=OFF \
        -DWITH_JASPER=OFF -DWITH_OPENJPEG=OFF -DWITH_ITT=OFF -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF \
        -DWITH_PROTOBUF=OFF -DWITH_ADE=OFF -DWITH_QUIRC=OFF -DWITH_1394=OFF -DWITH_VTK=OFF -DWITH_WIN32UI=OFF \
        -DWITH_OPENMP=OFF -DWITH_IMGCODEC_HDR=OFF -DWITH_IMGCODEC_SUNRASTER=OFF -DWITH_IMGCODEC_PXM=OFF \
        -DWITH_IMGCODEC_PFM=OFF -DBUILD_JPEG=OFF -DBUILD_ZLIB=OFF \
        -DJPEG_INCLUDE_DIR="$deps/jpeg/include" -DJPEG_LIBRARY="$deps/jpeg/lib/libjpeg.a" \
        -DZLIB_LIBRARY=/usr/i686-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include \
        -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF \
        -DBUILD_JAVA=OFF -DBUILD_opencv_python3=OFF -DENABLE_PRECOMPILED_HEADERS=OFF -DCV_TRACE=OFF \
        -DOPENCV_GENERATE_PKGCONFIG=OFF >"$deps/opencv-$opencv_tag-configure.log"
    cmake --build "$build" -j "$jobs" >"$deps/opencv-$opencv_tag-build.log" 2>&1
    cmake --install "$build" >/dev/null
    touch "$prefix/.complete"
}

locked packages install_packages
locked jpeg build_jpeg
locked "opencv-$opencv_tag" build_opencv
# The real photographs the measuring tests and benchmark use (from the archive, never committed).
locked corpus env LORVANE_DEPS="$deps" bash "$here/scripts/fetch_corpus.sh"
phase "dependencies ready in $deps"

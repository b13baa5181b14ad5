#!/usr/bin/env bash
# Checks the shape of the code: every file of src/ includes headers of its own layer and
# the layers below only, the measuring core includes nothing else of src/, no product
# file includes a test camera, the stand-in host and the virtual camera reach into src/
# through the headers they are meant to use only, every message box goes through the one
# helper, and no control id is written as a bare number.
set -euo pipefail
root=$1
src=$root/src
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The product's layers from the bottom; display lies below capture (the frame cycle
# draws the overlays). The test cameras (synthetic/) sit above the whole product, so
# that no product file can include them.
rank() {
    case "$1" in
        common|resources) echo 0 ;;
        settings) echo 1 ;;
        diagnostics|measure) echo 2 ;;
        display) echo 3 ;;
        capture) echo 4 ;;
        motion) echo 5 ;;
        windows) echo 6 ;;
        host) echo 7 ;;
        synthetic) echo 8 ;;
        *) echo "" ;;
    esac
}

# What a folder may include from src/ beyond its own files, where that is narrower than
# the layers below it.
allowed_from_src() {
    case "$1" in
        measure) echo "measure/*" ;;
        synthetic) echo "synthetic/* measure/* capture/camera_device.h" ;;
        standin) echo "host/host_interface.h synthetic/synthetic_camera.h" ;;
        virtual_camera) echo "synthetic/test_pattern.h" ;;
        *) echo "" ;;
    esac
}

allowed() { # folder, header
    local pattern
    for pattern in $(allowed_from_src "$1"); do
        # shellcheck disable=SC2053  # the pattern is a glob on purpose
        [[ $2 == $pattern ]] && return 0
    done
    return 1
}

quoted_includes_with_folder() { sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$1"; }

while IFS= read -r file; do
    relative=${file#"$src"/}
    layer=${relative%%/*}
    own=$(rank "$layer")
    [ -n "$own" ] || { fail "$relative is in no layer"; continue; }
    narrow=$(allowed_from_src "$layer")
    while IFS= read -r header; do
        target=${header%%/*}
        theirs=$(rank "$target")
        if [ -z "$theirs" ]; then
            fail "$relative includes $header, which is in no layer"
        elif [ "$target" = synthetic ] && [ "$layer" != synthetic ]; then
            fail "$relative includes the test camera header $header"
        elif [ -n "$narrow" ] && ! allowed "$layer" "$header"; then
            fail "$relative ($layer) includes $header; $layer includes only $narrow"
        elif [ "$theirs" -gt "$own" ]; then
            fail "$relative ($layer) includes $header from a layer above it"
        fi
    done < <(quoted_includes_with_folder "$file")
done < <(find "$src" -name '*.cpp' -o -name '*.h')

for folder in standin virtual_camera; do
    while IFS= read -r file; do
        relative=${file#"$root"/}
        while IFS= read -r header; do
            allowed "$folder" "$header" ||
                fail "$relative includes $header; $folder includes from src/ only $(allowed_from_src "$folder")"
        done < <(quoted_includes_with_folder "$file")
    done < <(find "$root/$folder" -name '*.cpp' -o -name '*.h')
done

while IFS= read -r hit; do
    fail "MessageBoxA outside the message helper: $hit"
done < <(grep -rn 'MessageBoxA(' "$src" --include='*.cpp' | grep -v '^[^:]*common/message_box\.cpp:' || true)

tests=$root/tests
while IFS= read -r hit; do
    fail "a control id as a bare number: $hit"
done < <(grep -rnE '(GetDlgItem\([^,]*, *|\(HMENU\)\(?[A-Z_]*\)? *|MAKEWPARAM\(|press\(|click\()[0-9]+' \
             "$src" "$tests" --include='*.cpp' --include='*.h' || true)

[ "$failures" -eq 0 ] || exit 1
echo "layer checks passed"

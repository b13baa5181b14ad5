#!/usr/bin/env bash
# Checks the shape of the plug-in's code: every file of src/ includes headers of its
# own layer and the layers below only, every message box goes through the one helper,
# and no control id is written as a bare number.
set -euo pipefail
src=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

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
        *) echo "" ;;
    esac
}

while IFS= read -r file; do
    relative=${file#"$src"/}
    layer=${relative%%/*}
    own=$(rank "$layer")
    [ -n "$own" ] || { fail "$relative is in no layer"; continue; }
    while IFS= read -r header; do
        target=${header%%/*}
        theirs=$(rank "$target")
        if [ -z "$theirs" ]; then
            fail "$relative includes $header, which is in no layer"
        elif [ "$theirs" -gt "$own" ]; then
            fail "$relative ($layer) includes $header from a layer above it"
        fi
    done < <(sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.cpp' -o -name '*.h')

while IFS= read -r hit; do
    fail "MessageBoxA outside the message helper: $hit"
done < <(grep -rn 'MessageBoxA(' "$src" --include='*.cpp' | grep -v '^[^:]*common/message_box\.cpp:' || true)

tests=$(dirname "$0")
while IFS= read -r hit; do
    fail "a control id as a bare number: $hit"
done < <(grep -rnE '(GetDlgItem\([^,]*, *|\(HMENU\)\(?[A-Z_]*\)? *|MAKEWPARAM\(|press\(|click\()[0-9]+' \
             "$src" "$tests" --include='*.cpp' --include='*.h' || true)

[ "$failures" -eq 0 ] || exit 1
echo "layer checks passed"

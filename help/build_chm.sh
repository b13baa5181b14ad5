#!/usr/bin/env bash
# Compiles one language's help into its .chm file with Free Pascal's chmcmd.
# The sources are UTF-8; HTML Help reads pages, contents and index in the help
# file's Windows code page, so a staged copy is converted to Windows-1252 first
# (a character that code page lacks stops the build).
#
#   build_chm.sh LANGUAGE_DIR COMMON_DIR OUTPUT.chm
set -euo pipefail
sources=$1
common=$2
output=$3

project=$(find "$sources" -maxdepth 1 -name '*.hhp' | head -n 1)
[ -n "$project" ] || { echo "build_chm: no .hhp project in $sources" >&2; exit 1; }
stage=$(mktemp -d /tmp/lorvane-chm.XXXXXX)
trap 'rm -rf "$stage"' EXIT
cp -R "$common"/. "$sources"/. "$stage"/

while IFS= read -r -d '' text; do
    if ! iconv -f UTF-8 -t WINDOWS-1252 "$text" >"$text.cp1252"; then
        echo "build_chm: ${text#"$stage"/} holds a character that Windows-1252 lacks" >&2
        exit 1
    fi
    sed 's/charset=utf-8/charset=Windows-1252/' "$text.cp1252" >"$text"
    rm "$text.cp1252"
done < <(find "$stage" -type f \( -name '*.html' -o -name '*.hhc' -o -name '*.hhk' -o -name '*.css' \) -print0)

compiled=$(sed -n 's/^Compiled file=\(.*\)\r\{0,1\}$/\1/p' "$stage/$(basename "$project")")
(cd "$stage" && chmcmd --verbosity 1 "$(basename "$project")" >chmcmd.log 2>&1) || {
    cat "$stage/chmcmd.log" >&2
    exit 1
}
[ -s "$stage/$compiled" ] || { cat "$stage/chmcmd.log" >&2; echo "build_chm: chmcmd wrote no $compiled" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
mv "$stage/$compiled" "$output"

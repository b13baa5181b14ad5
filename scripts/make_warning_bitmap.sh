#!/usr/bin/env bash
# Draws the warning sign of the configuration dialog, bitmap 110, and writes it as a
# 16 x 16, 24-bit BMP file: a yellow triangle with a black outline and a black
# exclamation mark on the dialog's face colour. The committed
# src/resources/warning_sign.bmp is this script's output; the test warning_bitmap
# checks that the two still agree.
#   bash scripts/make_warning_bitmap.sh [output file]   (default: standard output)
set -euo pipefail

side=16
background="240 240 240"   # R G B
yellow="255 210 0"
black="0 0 0"

# Little-endian bytes of a number as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }

# Rows 1 to 14 hold the triangle: two pixels wide at the apex, the full width at the
# base, its edges one pixel of outline. The mark is two pixels wide: rows 5 to 9 the
# bar, rows 11 and 12 the dot.
colour_at() {
    local x=$1 y=$2
    if [ "$y" -lt 1 ] || [ "$y" -gt 14 ]; then
        echo "$background"; return
    fi
    local left=$((7 - (y - 1) * 7 / 13))
    local right=$((15 - left))
    if [ "$x" -lt "$left" ] || [ "$x" -gt "$right" ]; then
        echo "$background"
    elif [ "$x" -eq "$left" ] || [ "$x" -eq "$right" ] || [ "$y" -eq 1 ] || [ "$y" -eq 14 ]; then
        echo "$black"
    elif { [ "$x" -eq 7 ] || [ "$x" -eq 8 ]; } && { { [ "$y" -ge 5 ] && [ "$y" -le 9 ]; } || [ "$y" -eq 11 ] || [ "$y" -eq 12 ]; }; then
        echo "$black"
    else
        echo "$yellow"
    fi
}

row_bytes=$((side * 3))          # a multiple of 4: no row padding
pixel_bytes=$((row_bytes * side))
header_bytes=$((14 + 40))

bitmap() {
    # File header, then the BITMAPINFOHEADER of a bottom-up 24-bit image.
    printf 'BM'
    printf "$(le32 $((header_bytes + pixel_bytes)))$(le16 0)$(le16 0)$(le32 $header_bytes)"
    printf "$(le32 40)$(le32 $side)$(le32 $side)$(le16 1)$(le16 24)$(le32 0)$(le32 $pixel_bytes)"
    printf "$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
    # Rows from the bottom up, pixels as B G R.
    local y x r g b row
    for ((y = side - 1; y >= 0; y--)); do
        row=
        for ((x = 0; x < side; x++)); do
            read -r r g b <<<"$(colour_at "$x" "$y")"
            row+=$(printf '\\x%02x\\x%02x\\x%02x' "$b" "$g" "$r")
        done
        printf "$row"
    done
}

if [ $# -gt 0 ]; then
    bitmap >"$1"
else
    bitmap
fi

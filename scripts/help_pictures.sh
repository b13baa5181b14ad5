#!/usr/bin/env bash
# Takes the help's pictures of the plug-in's windows, in English and in German:
# for each shot of the table below the stand-in host runs the synthetic-camera
# build under a private Xvfb display, saves the screen and the list of its windows,
# and the picture is cut to the windows the shot names. Run it again whenever a
# window changes, and commit the pictures it writes into help/en/pictures and
# help/de/pictures.
#
#   bash scripts/help_pictures.sh [SHOT...]     (no names: every shot)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LORVANE_BUILD:-$here/build}

# One shot per line: picture name | switches of the stand-in host | the windows
# to show, an extended regular expression matched against each line of the
# window list ("class<TAB>title<TAB>..."; the pseudo-window "menubar" is the host's
# menu bar). The picture is the smallest rectangle holding every matching window.
# A dialog's shot opens it the way an operator does (--press clicks a button of a
# plug-in window, --context-command chooses an item of the right-click menu opened at
# a point of the screen; the ids are those of src/resources/resource.h) and names it
# by its title, so that a shot fails when another window (a message box) shows
# instead. Every shot but the menu's keeps the host's own window hidden
# (--host-hidden): Wine would draw it over the plug-in's topmost windows here.
#   1002 "Dialog settings", 1079 "Move crosshair" (camera frame window)
#   1148 "Camera 1" (configuration dialog): the probe, then the resolution dialog
#   1254 "Find centre", 1257 "Camera..." (right-click menu of the camera picture,
#   here its middle)
#   1250 to 1253 "Snap to edge" left, right, up, down, 1255 "Calibrate..." (the same menu)
#   1208 "Add point", 1209 "Solve", 1260 "Edge line", 1261 "Corner", 1263 "Set zero
#   here" of the steps, 1267 "Align part (G68)", 1281 "Verify" (measuring window); 6 "Yes"
#   (question)
# The jobs' shots are taken in the workshop as an operator does them: --look-at U,V
# places the machine so that the crosshair is over the plate's point (U, V) in mm,
# where the operator would have jogged to. So is every other shot with a measurement in
# it: the synthetic camera's test pattern steps its grid lines by a pixel and changes
# its frame counter with every frame, so that a measurement on it never sees the
# picture at rest and answers "Not settled", as it should.
menu_at=344,284
# The calibration on the scribed cross (plate 18, 20): a star of eight jogs round it.
calibrate="--context-command 1255@$menu_at --press 1208"
for point in 20,20 18,21.5 16,21.5 16,20 16,18.5 18,18.5 20,18.5 19,20; do
    calibrate+=" --look-at $point --press 1208"
done
calibrate+=" --press 1209"
# Points on the plate's left edge (snapped to the left, 0.15 mm inside the plate) and
# on its bottom edge (snapped downwards), each added to the steps.
edge_points() {
    local snap=$1 point
    shift
    for point in "$@"; do
        printf ' --look-at %s --context-command %s@%s --press 1208' "$point" "$snap" "$menu_at"
    done
}
left_edge="--press 1260$(edge_points 1250 0.15,6 0.15,12 0.15,18 0.15,24) --press 1209"
corner="--press 1261$(edge_points 1250 0.15,3 0.15,7 0.15,11) --press 1209$(edge_points 1253 12,0.15 8,0.15 4,0.15) --press 1209"
# The pocket's upper-left inside corner, from the plate beside its walls: its left wall
# (plate u 56) snapped to the right, its top wall (v 21) downwards.
inside_corner="--press 1261$(edge_points 1251 55.85,19 55.85,16 55.85,13) --press 1209$(edge_points 1253 64,21.15 61,21.15 58,21.15) --press 1209"
# A job's measurements wait for the machine and the picture to settle and average
# frames: each action waits for the one before it for longer.
job_action_ms=900
workshop_job="--plugin LorvaneV3.dll --host-hidden --start-camera --action-interval $job_action_ms $calibrate"
measure_window_title="^#32770	[^	]* (Measure|Messen) "
# Find centre on the plate's 3 mm hole, the crosshair a little off its centre.
small_bore="--look-at 7.2,6.9 --context-command 1254@$menu_at"
question_title="^#32770	Lorvane (warning|Warnung)	"
shots=(
    "camera_windows|--host-hidden --start-camera|^(LorvaneFrame|LorvanePositions)	"
    "frame_window|--host-hidden --start-camera|^LorvaneFrame	"
    "positions_window|--host-hidden --start-camera|	Lorvane   Axis Positions	"
    "crosshair_window|--host-hidden --start-camera|	Lorvane   Crosshair Positions	"
    "plugin_menu|--open-plugin-menu|^(menubar|#32768)	"
    "control_panel|--host-hidden --start-camera --press 1002|^#32770	[^	]* (Settings|Einstellungen) "
    "move_crosshair_dialog|--host-hidden --start-camera --press 1079|^#32770	[^	]* (Move Crosshair|Fadenkreuz verschieben) "
    "config_dialog|--host-hidden --config|^#32770	[^	]* Mach3 Config "
    "resolution_dialog|--host-hidden --config --press 1148|^#32770	[^	]* Kamera Aufl"
    "no_signal|--host-hidden --start-camera --camera-stops-after 25|^LorvaneFrame	"
    "workshop|--plugin LorvaneV3.dll --start-camera|^(LorvaneFrame|LorvanePositions|StandinHostMainWindow)	"
    "workshop_host|--plugin LorvaneV3.dll --start-camera --press 1118|^StandinHostMainWindow	"
    "camera_settings_window|--host-hidden --start-camera --context-command 1257@344,284|^#32770	[^	]* (Camera|Kamera) "
    "job_calibration|$workshop_job|$measure_window_title"
    "measure_window|$workshop_job $small_bore|$measure_window_title"
    "find_centre|$workshop_job $small_bore|^LorvaneFrame	"
    "job_edge|$workshop_job $left_edge|^LorvaneFrame	|$measure_window_title"
    "job_corner|$workshop_job $corner|^LorvaneFrame	|$measure_window_title"
    "job_zero_question|$workshop_job $corner --press 1263|$question_title"
    "job_inside_corner|$workshop_job $inside_corner|^LorvaneFrame	|$measure_window_title"
    "job_verify_corner|$workshop_job $corner --press 1281|^LorvaneFrame	|$measure_window_title"
    "job_bore|$workshop_job --look-at 29.3,8.2 --context-command 1254@$menu_at|^LorvaneFrame	|$measure_window_title"
    "job_align_question|$workshop_job $left_edge --press 1267|$question_title"
    "job_aligned|$workshop_job $left_edge --press 1267 --press 6|$measure_window_title"
    "job_realigned|$workshop_job $left_edge --press 1267 --press 6 $left_edge|$measure_window_title"
    "job_verify|$workshop_job --look-at 29.3,8.2 --context-command 1254@$menu_at --press 1281|^LorvaneFrame	|$measure_window_title"
)
# The workshop's shots run the shipped library with the virtual camera looking at the
# simulated machine's plate, the host's window beside the plug-in's; the machine starts
# with the crosshair over the plate's scribed cross (no --dro), and in the second
# "Move offset" (1118) has moved the spindle there, its lines in the host's log.
# Seconds from the host's start to the picture: enough for the windows to open and
# for the synthetic camera's frames to arrive (in the workshop, also for the move),
# and then for each further action (the host does one every half second, a job's
# every job_action_ms) and its measurement.
shot_after=3
workshop_after=10
action_seconds=0.6
# Positions the readout windows show.
dros=(--dro 800=12.5 --dro 801=-3.25 --dro 802=-1.5)

# The settings every shot starts from: window places that do not overlap, every
# overlay and readout on, every button of the camera frame window shown, and the
# first-start warning marked as shown. "Lorvane Language" is added per language.
# The settings font is one that Wine finds on this machine: the default, Arial, is
# not among its fonts, and the configuration dialog would select no face and leave
# its three size lists empty (as it does on any computer without the stored face).
settings_preset() {
    local language=$1
    cat <<EOF
REGEDIT4

[-HKEY_CURRENT_USER\\Software\\Quellbrin\\Mach3Lorvane]

[HKEY_CURRENT_USER\\Software\\Quellbrin\\Mach3Lorvane]
"Lorvane Language"=dword:$(printf %08x "$language")
"Lorvane warning shown german"=dword:00000001
"Lorvane warning shown english"=dword:00000001
"Lorvane Remember window position"=dword:00000001
"Lorvane Wnd frame camera left"=dword:$(printf %08x 20)
"Lorvane Wnd frame camera top"=dword:$(printf %08x 40)
"Lorvane Wnd frame camera width"=dword:$(printf %08x 680)
"Lorvane Wnd frame camera height"=dword:$(printf %08x 580)
"Lorvane Wnd camera width"=dword:$(printf %08x 648)
"Lorvane Wnd camera height"=dword:$(printf %08x 488)
"Lorvane Positions Wnd X"=dword:$(printf %08x 720)
"Lorvane Positions Wnd Y"=dword:$(printf %08x 40)
"Lorvane Crosshair wnd pos X"=dword:$(printf %08x 720)
"Lorvane Crosshair wnd pos Y"=dword:$(printf %08x 180)
"Lorvane Crosshair scrolling enabled"=dword:00000001
"Lorvane Crosshair Scroll X"=dword:$(printf %08x 320)
"Lorvane Crosshair Scroll Y"=dword:$(printf %08x 240)
"Lorvane Rectangle On"=dword:00000001
"Lorvane Rectangle width"=dword:$(printf %08x 120)
"Lorvane Rectangle height"=dword:$(printf %08x 80)
"Lorvane circle Diameter"=dword:$(printf %08x 160)
"Lorvane Show coords"=dword:00000001
"Lorvane Show pos of axis X"=dword:00000001
"Lorvane Show pos of axis Y"=dword:00000001
"Lorvane Show pos of axis Z"=dword:00000001
"Lorvane Show distance"=dword:00000001
"Lorvane Show distance of axis X"=dword:00000001
"Lorvane Show distance of axis Y"=dword:00000001
"Lorvane show crosshair pos"=dword:00000001
"Show button Move Offset on main window"=dword:00000001
"Lorvane Font face name"="DejaVu Sans"
EOF
}

# Added for the workshop's shots: its settings (workshop_settings.sh), fewer readouts and
# overlays, and no question before the move.
workshop_preset() {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quellbrin\\Mach3Lorvane]\n'
    workshop_settings_values
    cat <<EOF
"Lorvane Show distance"=dword:00000000
"Lorvane show crosshair pos"=dword:00000000
"Lorvane Rectangle On"=dword:00000000
"Lorvane Show warning"=dword:00000000
EOF
}

# The bounding box "WIDTHxHEIGHT+LEFT+TOP" of the listed windows matching $2; empty
# when none matches.
crop_geometry() {
    { LC_ALL=C grep -E -- "$2" "$1" || true; } | awk -F '\t' '
        { left = $3 + 0; top = $4 + 0; right = $5 + 0; bottom = $6 + 0 }
        NR == 1 || left < l { l = left }
        NR == 1 || top < t { t = top }
        NR == 1 || right > r { r = right }
        NR == 1 || bottom > b { b = bottom }
        END { if (NR > 0) printf "%dx%d+%d+%d\n", r - l, b - t, l, t }'
}

wanted=("$@")
is_wanted() {
    [ ${#wanted[@]} -eq 0 ] && return 0
    local name
    for name in "${wanted[@]}"; do [ "$name" = "$1" ] && return 0; done
    return 1
}

bash "$here/scripts/build.sh" >/dev/null
. "$here/scripts/wine_env.sh"
. "$here/scripts/workshop_settings.sh"
work=$(mktemp -d /tmp/lorvane-pictures.XXXXXX)
trap 'wine_env_cleanup; rm -rf "$work"' EXIT
# There is no window manager on the private display: with Wine's windows unmanaged
# (as in the tests) Wine draws every frame and caption itself and keeps their order,
# where managed windows would wait for a window manager to draw their captions.
# The screen is taller than the tests' so that the measuring window fits whole.
LORVANE_SCREEN=${LORVANE_SCREEN:-1280x1200x24} LORVANE_UNMANAGED_WINDOWS=1 wine_env_start
wine_env_register_virtual_camera "$build/bin/LorvaneVirtualCamera.dll"
workshop_preset >"$work/workshop.reg"
cd "$build/bin"

# Shots with the same switches are cut from one run of the host.
runs=()
for shot in "${shots[@]}"; do
    IFS='|' read -r name switches windows <<<"$shot"
    is_wanted "$name" || continue
    known=0
    for run in "${runs[@]}"; do [ "$run" = "$switches" ] && known=1; done
    [ "$known" -eq 1 ] || runs+=("$switches")
done

failures=0
for language in en de; do
    mkdir -p "$here/help/$language/pictures"
    settings_preset "$([ $language = de ] && echo 0 || echo 1)" >"$work/settings-$language.reg"
    for run in "${runs[@]}"; do
        wine regedit "$work/settings-$language.reg" >/dev/null 2>&1
        positions=("${dros[@]}")
        after=$shot_after
        if [[ $run == "--plugin LorvaneV3.dll "* ]]; then
            wine regedit "$work/workshop.reg" >/dev/null 2>&1
            positions=()
            after=$workshop_after
        fi
        actions=$({ grep -o -E -- '--(press|context-command|look-at) ' <<<"$run " || true; } | wc -l)
        each=$action_seconds
        [[ $run == *"--action-interval $job_action_ms "* ]] && each=$(awk -v ms="$job_action_ms" 'BEGIN { print ms / 1000 + 0.1 }')
        after=$(awk -v base="$after" -v actions="$actions" -v each="$each" \
            'BEGIN { print base + (actions > 1 ? (actions - 1) * each : 0) }')
        # shellcheck disable=SC2086  # the switches are words
        if ! wine ./LorvaneHost.exe --plugin 'synthetic\LorvaneV3.dll' $run ${positions[@]+"${positions[@]}"} \
                --screenshot 'Z:'"$work/screen.bmp" --after "$after" \
                --window-list 'Z:'"$work/windows.txt"; then
            echo "help_pictures: the host failed with $run ($language)" >&2
            failures=$((failures + 1))
            continue
        fi
        for shot in "${shots[@]}"; do
            IFS='|' read -r name switches windows <<<"$shot"
            is_wanted "$name" && [ "$switches" = "$run" ] || continue
            geometry=$(crop_geometry "$work/windows.txt" "$windows")
            if [ -z "$geometry" ]; then
                echo "help_pictures: no window for $language/$name; the host showed:" >&2
                cut -f 1,2 "$work/windows.txt" >&2
                failures=$((failures + 1))
                continue
            fi
            convert "$work/screen.bmp" -crop "$geometry" +repage -strip "$here/help/$language/pictures/$name.png"
            echo "help/$language/pictures/$name.png ($geometry)"
        done
    done
done
[ "$failures" -eq 0 ]

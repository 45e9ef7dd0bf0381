#!/bin/sh
# Where the window goes on a desktop of two monitors side by side (1920x1080, the primary, and
# 1280x1024 right of it): a start in a window opens whole on the monitor under the pointer, as
# it would on that monitor alone; full screen fills that monitor exactly; Alt+Enter back gives
# the start's place on the same monitor.
#   monitors_test.sh ZEVRA X11_PROBE
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
test_name="monitors test"
# shellcheck source-path=SCRIPTDIR source=../support/window_game.sh
. "$(dirname "$0")/../support/window_game.sh"
command -v xrandr >/dev/null || fail "xrandr (x11-xserver-utils) is missing"
start_monitors

# A place moved right by DX: "X,Y WxH / X,Y WxH".
moved() {
    echo "$1" | awk -F'[ ,x/]+' -v dx="$2" \
        '{ print $1 + dx "," $2 " " $3 "x" $4 " / " $5 + dx "," $6 " " $7 "x" $8 }'
}
# The desktop's monitors as xrandr lays them out: none but the one named at 0,0, or both.
alone() {
    if [ "$1" = DUMMY0 ]; then
        lay_out_monitors --output DUMMY1 --off --output DUMMY0 --mode 1920x1080 --pos 0x0 \
            --primary --fb 1920x1080
    else
        lay_out_monitors --output DUMMY0 --off --output DUMMY1 --mode 1280x1024 --pos 0x0 \
            --primary --fb 1280x1024
    fi
    sleep 0.5
}
side_by_side() {
    lay_out_monitors --fb 3200x1080 --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary \
        --output DUMMY1 --mode 1280x1024 --pos 1920x0
    sleep 0.5
}
windowed_start() {
    xdotool mousemove "$1" "$2"
    launch_game --windowed
    wait_until settled || fail "the window never settled"
}

# Each monitor alone: where a start in a window goes on it.
alone DUMMY0
windowed_start 960 540
on_large="$(placed)"
close_game
alone DUMMY1
windowed_start 640 512
on_small="$(moved "$(placed)" 1920)"
close_game
echo "a start in a window on each monitor alone: $on_large; $on_small (moved onto the right)"
[ "${on_large#* }" != "${on_small#* }" ] ||
    fail "the two monitors give the same window ($on_large), so the sizes tell nothing"

# Side by side, the pointer on each monitor before the start. (The X server keeps the pointer
# on a monitor, so the place below the smaller one, where the primary is taken, is the unit
# tests'.)
side_by_side
for case in "960 540 0 0 1920x1080 $on_large" "2560 512 1920 0 1280x1024 $on_small"; do
    # shellcheck disable=SC2086 # the case's fields
    set -- $case
    pointer="$1,$2"
    monitor="$3,$4 $5"
    windowed="$6 $7 / $9 ${10}"
    windowed_start "$1" "$2"
    [ "$(placed)" = "$windowed" ] ||
        fail "with the pointer at $pointer a start in a window is at $(placed), not $windowed"
    xdotool key alt+Return
    wait_until placed_is "$monitor / $monitor" ||
        fail "with the pointer at $pointer full screen from a window is $(placed), not $monitor"
    close_game

    xdotool mousemove "$1" "$2"
    launch_game
    wait_until placed_is "$monitor / $monitor" ||
        fail "with the pointer at $pointer full screen is $(placed), not the monitor $monitor"
    sleep 0.5
    xdotool key alt+Return
    wait_until placed_is "$windowed" ||
        fail "with the pointer at $pointer leaving full screen gives $(placed), not $windowed"
    xdotool key alt+Return
    wait_until placed_is "$monitor / $monitor" ||
        fail "with the pointer at $pointer full screen again is $(placed), not $monitor"
    close_game
    echo "the pointer at $pointer: full screen $monitor, in a window $windowed"
done
# A window moved onto the other monitor: full screen fills that one, and leaving it puts the
# window where a start on that monitor would.
windowed_start 960 540
xdotool windowmove "$window" 2000 100
wait_until settled || fail "the moved window never settled"
xdotool key alt+Return
wait_until placed_is "1920,0 1280x1024 / 1920,0 1280x1024" ||
    fail "full screen of a window moved onto the smaller monitor is $(placed), not that monitor"
sleep 0.5
xdotool key alt+Return
wait_until placed_is "$on_small" ||
    fail "leaving full screen on the smaller monitor gives $(placed), not $on_small"
close_game
echo "a window moved onto the smaller monitor: full screen there, then $on_small"
# A panel along the top of the smaller monitor: a start there fits, frame and all, centred in
# what the panel leaves of that monitor (1920,40 1280x984).
xmessage -name panel -geometry 1280x40+1920+0 panel &
panel=$!
panel_window() { xdotool search --name '^panel$' >"$work/panel"; }
wait_until panel_window || fail "the panel did not appear"
xprop -id "$(head -n 1 "$work/panel")" -f _NET_WM_STRUT_PARTIAL 32c \
    -set _NET_WM_STRUT_PARTIAL "0,0,40,0,0,0,0,0,1920,3199,0,0"
sleep 0.5
windowed_start 2560 512
beside_panel="$(placed)"
close_game
kill "$panel"
echo "a start beside a panel on the smaller monitor: $beside_panel"
[ "$beside_panel" != "$on_small" ] || fail "the panel left the window at $on_small"
echo "${beside_panel#*/ }" | awk -F'[ ,x]' '{
    left = $1 - 1920; right = 3200 - $1 - $3; top = $2 - 40; bottom = 1024 - $2 - $4
    exit !(left >= 0 && right >= 0 && top >= 0 && bottom >= 0 &&
           left - right <= 1 && right - left <= 1 && top - bottom <= 1 && bottom - top <= 1)
}' || fail "beside the panel the window's frame is not centred on what is left: $beside_panel"
echo "monitors test: all passed"

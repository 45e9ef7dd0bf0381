#!/bin/sh
# Where the window goes under Xvfb and openbox: leaving full screen puts it, frame and all,
# exactly where a start in a window does, however quickly Alt+Enter comes and however often.
#   placement_test.sh ZEVRA X11_PROBE
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
test_name="placement test"
# shellcheck source-path=SCRIPTDIR source=../support/window_game.sh
. "$(dirname "$0")/../support/window_game.sh"
start_display 1920x1080

# The window's inside and its frame (the window manager's _NET_FRAME_EXTENTS about it):
# "X,Y WxH / X,Y WxH", from outside.
placed() {
    extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')"
    xwininfo -id "$window" | awk -v extents="${extents:-0,0,0,0}" '
        /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width/ { w = $2 } /Height/ { h = $2 }
        END {
            split(extents, e, ",")
            print x "," y " " w "x" h " / " x - e[1] "," y - e[3] " " w + e[1] + e[2] "x" h + e[3] + e[4]
        }'
}
placed_is() { [ "$(placed)" = "$1" ]; }
settled() { # the place stays the same for half a second
    before="$(placed)"
    sleep 0.5
    [ "$(placed)" = "$before" ]
}

# Where a start in a window goes, once the window manager has framed it.
launch_game --windowed
wait_until settled || fail "the window never settled"
windowed="$(placed)"
echo "a start in a window: $windowed"
# Its frame lies on the screen.
echo "${windowed#*/ }" | awk -F'[ ,x]' '{ exit !($1 >= 0 && $2 >= 0 && $1 + $3 <= 1920 && $2 + $4 <= 1080) }' ||
    fail "a start in a window puts its frame off the screen: $windowed"
close_game

# A start in full screen, then 20 round trips of Alt+Enter, each as quick as a player's.
launch_game
wait_until placed_is "0,0 1920x1080 / 0,0 1920x1080" ||
    fail "full screen is not the whole screen: $(placed)"
sleep 0.5
xdotool key alt+Return
wait_until placed_is "$windowed" || fail "the first window left for is $(placed), not $windowed"
for round in $(seq 20); do
    xdotool key alt+Return
    sleep 0.15
    xdotool key alt+Return
    sleep 0.15
    echo "round $round: $(placed)"
done
wait_until settled || fail "the window never settled"
[ "$(placed)" = "$windowed" ] || fail "after 20 round trips the window is at $(placed), not $windowed"
close_game
echo "placement test: all passed"

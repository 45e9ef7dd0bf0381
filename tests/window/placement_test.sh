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

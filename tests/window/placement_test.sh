#!/bin/sh
# Where the window goes under Xvfb and openbox: leaving full screen puts it, frame and all,
# exactly where a start in a window does, however quickly Alt+Enter comes and however often;
# and a start maps its window at its final size, drawn once, on a desktop where the frame
# decides that size as on one with room to spare.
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

# Each start's window, watched from before it is made: the size it maps at is the one it keeps.
for start in "1366x768 --windowed" "1024x768 --windowed" "1920x1080 --windowed" "1366x768" \
    "1920x1080"; do
    screen="${start%% *}"
    options="${start#"$screen"}"
    stop_display
    start_display "$screen"
    # shellcheck disable=SC2086 # the start's options, as words
    launch_game_noting_sizes $options
    wait_until settled || fail "$start: the window never settled"
    place="$(placed)"
    close_game
    sizes="$(tr '\n' ' ' <"$work/sizes")"
    echo "$start: $place, sized $sizes"
    [ "$sizes" = "$(echo "$place" | cut -d' ' -f2) " ] ||
        fail "$start: the window mapped at another size than its own ($place): $sizes"
    echo "${place#*/ }" | awk -F'[ ,x]' -v screen="$screen" '
        { split(screen, s, "x"); exit !($1 >= 0 && $2 >= 0 && $1 + $3 <= s[1] && $2 + $4 <= s[2]) }' ||
        fail "$start: the frame is off the screen: $place"
done
echo "placement test: all passed"

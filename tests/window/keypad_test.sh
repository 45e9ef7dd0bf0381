#!/bin/sh
# A game without a keyboard: at the blank-hole prompt a click that types nothing shows the
# keypad, its keys type as the keyboard's would, the discs take the rest; the keypad lies in
# the bar beside the picture of a wide screen and over the picture's bottom band of a 4:3 one,
# goes at the next key typed on the keyboard, and is never in a screenshot.
#   keypad_test.sh ZEVRA X11_PROBE
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
test_name="keypad test"
# shellcheck source-path=SCRIPTDIR source=../support/window_game.sh
. "$(dirname "$0")/../support/window_game.sh"

start() { start_game "$zevra" "$@"; }
keypad_is() { "$probe" keypad "$window" "$1"; }
# A click on the keypad's key of that label, where the probe works it out for the window.
click_key() {
    at="$("$probe" keypad-key "$window" "$1")" || fail "no keypad key $1"
    # shellcheck disable=SC2086 # x and y, as two words
    xdotool mousemove --window "$window" $at click 1
}
# A click on the centre of a hole's disc (its image's point + (20, 20)), on a picture of
# WIDTH x HEIGHT at (LEFT, 0): click_hole HOLE LEFT WIDTH HEIGHT.
click_hole() {
    row=1
    while [ $((row * (row + 1) / 2)) -lt "$1" ]; do row=$((row + 1)); done
    k=$(($1 - row * (row - 1) / 2))
    x=$((345 - 25 * row + 50 * (k - 1) + 20))
    y=$((15 + 35 * row + 20))
    xdotool mousemove --window "$window" $(($2 + (2 * x + 1) * $3 / 1280)) \
        $(((2 * y + 1) * $4 / 700)) click 1
}

jumps="4 1 9 2 11 4 12 5 2 7 3 8 10 3 1 6 7 9 14 12 6 13 12 14 15 13"
"$zevra" --headless --keys /dev/null --dump "$work/prompt" || [ $? -eq 3 ]
keys="1
"
for hole in $jumps; do keys="$keys$hole
"; done
printf '%s' "$keys" | "$zevra" --headless --dump "$work/won" || [ $? -eq 3 ]
printf '1\n' | "$zevra" --headless --dump "$work/start" || [ $? -eq 3 ]

# A wide screen, in full screen: the picture is 1440 x 1080 at (240, 0), the keypad beside it.
start_display 1920x1080
mkdir "$work/shots"
start --screenshot-dir "$work/shots"
wait_until "$probe" match "$window" "$work/prompt.png" || fail "no blank-hole prompt"
keypad_is hidden || fail "the keypad shows before a click"
xdotool mousemove --window "$window" 960 300 click 1
wait_until keypad_is shown || fail "a click that typed nothing did not show the keypad"
# (The typing cursor blinks over the prompt: the picture matches whenever it is off.)
wait_until "$probe" match-picture "$window" "$work/prompt.png" ||
    fail "the keypad beside the picture changed the picture"
click_key 1
click_key Enter
# The discs take clicks once the board is drawn and its first prompt waits.
wait_until "$probe" match-picture "$window" "$work/start.png" ||
    fail "the keypad's 1 and Enter did not start"
for hole in $jumps; do
    click_hole "$hole" 240 1440 1080
    sleep 0.05
done
wait_until "$probe" match-picture "$window" "$work/won.png" "${ZEVRA_KEYPAD_SHOT:-$work/beside.png}" ||
    fail "the game played by clicks alone does not show the won game"
keypad_is shown || fail "the keypad went away without a key typed"
xdotool key F12
shot_saved() { ls "$work"/shots/zevra-*.png >/dev/null 2>&1; }
wait_until shot_saved || fail "F12 saved no screenshot"
for shot in "$work"/shots/zevra-*.png; do break; done
"$probe" shot-matches "$shot" "$work/won.png" || fail "the screenshot holds more than the picture"
# A key typed on the keyboard (one the replay question ignores) takes the keypad away, and the
# window is the game's picture alone again, bars black.
xdotool key x
wait_until keypad_is hidden || fail "a key typed on the keyboard did not take the keypad away"
wait_until "$probe" match "$window" "$work/won.png" || fail "the picture is not the game's own"
# The replay question answered on the keypad, shown again by a click that types nothing.
xdotool mousemove --window "$window" 960 60 click 1
wait_until keypad_is shown || fail "a second click that typed nothing did not show the keypad"
click_key N
expect_exit 0
stop_display

# A 4:3 screen: the keypad over the picture's bottom band, where the game prints nothing.
printf '5\n' | "$zevra" --headless --dump "$work/board" || [ $? -eq 3 ]
start_display 1600x1200
start --windowed
wait_until "$probe" match "$window" "$work/prompt.png" || fail "no blank-hole prompt (4:3)"
xdotool mousemove --window "$window" 640 300 click 1
wait_until keypad_is shown || fail "a click that typed nothing did not show the keypad (4:3)"
"$probe" match "$window" "$work/prompt.png" "${ZEVRA_KEYPAD_OVER_SHOT:-$work/over.png}" &&
    fail "the keypad does not show over the picture"
click_key 5
click_key Enter
# Backspace on the empty line of the next prompt types nothing the game shows.
xdotool key BackSpace
wait_until keypad_is hidden || fail "a key typed on the keyboard did not take the keypad away (4:3)"
wait_until "$probe" match "$window" "$work/board.png" || fail "the keypad's 5 and Enter did not start"
"$probe" close "$window"
expect_exit 0

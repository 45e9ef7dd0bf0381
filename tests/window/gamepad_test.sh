#!/bin/sh
# A game won with a gamepad alone: SDL's virtual gamepad, pressed from inside the real game
# (gamepad_player), walks the highlight over the keypad and the discs. At the replay question
# the keypad and the highlight show over the won game, F12's screenshot holds neither, and
# the gamepad's no ends the game.
#   gamepad_test.sh ZEVRA GAMEPAD_PLAYER X11_PROBE
set -eu
zevra="$(realpath "$1")"
player="$(realpath "$2")"
probe="$(realpath "$3")"
test_name="gamepad test"
# shellcheck source-path=SCRIPTDIR source=../support/window_game.sh
. "$(dirname "$0")/../support/window_game.sh"

keys="1
"
for hole in 4 1 9 2 11 4 12 5 2 7 3 8 10 3 1 6 7 9 14 12 6 13 12 14 15 13; do keys="$keys$hole
"; done
printf '%s' "$keys" | "$zevra" --headless --dump "$work/won" || [ $? -eq 3 ]

# A wide screen: the keypad in the bar beside the 1440 x 1080 picture.
start_display 1920x1080
mkdir "$work/shots"
start_game "$player" "$work/shots" "$work/ready" "$work/go"
wait_until test -e "$work/ready" || fail "the gamepad did not reach the replay question:" \
    "$(cat "$work/game.err")"
"$probe" keypad "$window" shown || fail "the gamepad did not show the keypad"
# The hint of the buttons went once the gamepad typed.
# The probe says 1 for "not there" and 2 when it could not look: only 1 will do.
hint=0
"$probe" gamepad-hint "$window" >"$work/hint" || hint=$?
[ "$hint" -eq 1 ] ||
    fail "the gamepad's hint at the replay question (probe status $hint): $(cat "$work/hint")"
# The won game, with the highlight over the picture (on the replay question's <Y>): the
# picture matches but for the highlight, so the probe says 1 (not the picture), never 2.
highlight=0
"$probe" match-picture "$window" "$work/won.png" "${ZEVRA_GAMEPAD_SHOT:-$work/gamepad.png}" \
    >"$work/highlight" || highlight=$?
[ "$highlight" -eq 1 ] ||
    fail "the highlight over the won game (probe status $highlight): $(cat "$work/highlight")"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F12
shot_saved() { ls "$work"/shots/zevra-*.png >/dev/null 2>&1; }
wait_until shot_saved || fail "F12 saved no screenshot"
for shot in "$work"/shots/zevra-*.png; do break; done
"$probe" shot-matches "$shot" "$work/won.png" ||
    fail "the screenshot holds more than the won game's picture"
touch "$work/go"
expect_exit 0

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
# The display libraries keep a few allocations that LeakSanitizer would report.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
work="$(mktemp -d)"
test_name="gamepad test"
# shellcheck source-path=SCRIPTDIR source=../support/display.sh
. "$(dirname "$0")/../support/display.sh"
game=""
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

keys="1
"
for hole in 4 1 9 2 11 4 12 5 2 7 3 8 10 3 1 6 7 9 14 12 6 13 12 14 15 13; do keys="$keys$hole
"; done
printf '%s' "$keys" | "$zevra" --headless --dump "$work/won" || [ $? -eq 3 ]

# A wide screen: the keypad in the bar beside the 1440 x 1080 picture.
start_display 1920x1080
mkdir "$work/shots"
"$player" "$work/shots" "$work/ready" "$work/go" 2>"$work/game.err" &
game=$!
wait_until test -e "$work/ready" || fail "the gamepad did not reach the replay question:" \
    "$(cat "$work/game.err")"
window="$(xdotool search --onlyvisible --name '^The Zevra Game' | head -n 1)"
[ -n "$window" ] || fail "no window"
"$probe" keypad "$window" shown || fail "the gamepad did not show the keypad"
# The won game, with the highlight over the picture (on the replay question's <Y>).
"$probe" match-picture "$window" "$work/won.png" "${ZEVRA_GAMEPAD_SHOT:-$work/gamepad.png}" &&
    fail "the highlight does not show over the won game"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F12
shot_saved() { ls "$work"/shots/zevra-*.png >/dev/null 2>&1; }
wait_until shot_saved || fail "F12 saved no screenshot"
for shot in "$work"/shots/zevra-*.png; do break; done
"$probe" shot-matches "$shot" "$work/won.png" ||
    fail "the screenshot holds more than the won game's picture"
touch "$work/go"
ended() { ! kill -0 "$game" 2>/dev/null; }
wait_until ended || fail "the gamepad's no did not end the game"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with $status, not 0: $(cat "$work/game.err")"

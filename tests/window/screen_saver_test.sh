#!/bin/sh
# The screen may sleep: while the game waits at a prompt, nothing moves, and the X screen
# saver starts at its timeout as it does over any other program. A gamepad pressed now and
# then keeps it off, as keys do, though the X server sees no gamepad.
#   screen_saver_test.sh ZEVRA X11_PROBE GAMEPAD_PLAYER
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
player="$(realpath "$3")"
test_name="screen saver test"
# shellcheck source-path=SCRIPTDIR source=../support/window_game.sh
. "$(dirname "$0")/../support/window_game.sh"
start_display 1600x1200

saver_on() { "$probe" screen-saver root; }
saver_off() { ! "$probe" screen-saver root; }
# A second of idleness starts it; the pointer moved stops it.
xset s 1 0
wait_until saver_on || fail "the screen saver does not start even without the game"

start_game "$zevra" --windowed
xdotool mousemove 10 10
wait_until saver_off || fail "the pointer moved did not stop the screen saver"
wait_until saver_on || fail "the screen saver did not start while the game waits at its prompt"
if ended; then fail "the game ended: $(cat "$work/game.err")"; fi
kill "$game"
wait "$game" 2>/dev/null || true
game=""

# The gamepad every 0.7 s for 5.6 s, against a saver of 3 s: off from the first press to the
# last, and on again once the presses stop.
xset s 3 0
start_game "$player" --keep-awake "$work/started" "$work/done"
wait_until test -e "$work/started" || fail "the gamepad did not press: $(cat "$work/game.err")"
# The first press shows the keypad with the hint of the buttons, which stays while the
# gamepad types nothing.
"$probe" gamepad-hint "$window" >"$work/hint" ||
    fail "no hint of the gamepad's buttons by the keypad: $(cat "$work/hint")"
while [ ! -e "$work/done" ]; do
    if saver_on; then fail "the screen saver started while the gamepad was pressed"; fi
    if ended; then fail "the gamepad player ended: $(cat "$work/game.err")"; fi
    sleep 0.1
done
wait_until saver_on || fail "the screen saver did not start after the gamepad's last press"

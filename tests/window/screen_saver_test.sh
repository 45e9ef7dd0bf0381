#!/bin/sh
# The screen may sleep: while the game waits at a prompt, nothing moves, and the X screen
# saver starts at its timeout as it does over any other program.
#   screen_saver_test.sh ZEVRA X11_PROBE
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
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

#!/bin/sh
# The screen may sleep: while the game waits at a prompt, nothing moves, and the X screen
# saver starts at its timeout as it does over any other program.
#   screen_saver_test.sh ZEVRA X11_PROBE
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
# The display libraries keep a few allocations that LeakSanitizer would report.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
work="$(mktemp -d)"
test_name="screen saver test"
# shellcheck source-path=SCRIPTDIR source=../support/display.sh
. "$(dirname "$0")/../support/display.sh"
game=""
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
start_display 1600x1200

saver_on() { "$probe" screen-saver root; }
saver_off() { ! "$probe" screen-saver root; }
# A second of idleness starts it; the pointer moved stops it.
xset s 1 0
wait_until saver_on || fail "the screen saver does not start even without the game"

"$zevra" --windowed 2>"$work/game.err" &
game=$!
find_window() { xdotool search --onlyvisible --name '^The Zevra Game' >/dev/null 2>&1; }
wait_until find_window || fail "no window appeared: $(cat "$work/game.err")"
xdotool mousemove 10 10
wait_until saver_off || fail "the pointer moved did not stop the screen saver"
wait_until saver_on || fail "the screen saver did not start while the game waits at its prompt"
kill -0 "$game" || fail "the game ended: $(cat "$work/game.err")"

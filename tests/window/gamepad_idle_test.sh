#!/bin/sh
# A held direction moves on: held right for 1.5 s over the keypad, the highlight passes more
# than the next key (one step, then one every 125 ms after 400 ms; however late the wakes
# under load, more than one).
# An idle gamepad costs what no gamepad costs: with SDL's virtual gamepad plugged in and
# opened, the window at a settled prompt sleeps in one poll() without a timeout, and nothing
# in the program sleeps by the clock to look at the gamepad again. Counted under strace,
# never timed.
#   gamepad_idle_test.sh GAMEPAD_PLAYER
set -eu
player="$(realpath "$1")"
test_name="gamepad held and idle test"
# shellcheck source-path=SCRIPTDIR source=../support/window_game.sh
. "$(dirname "$0")/../support/window_game.sh"
start_display 1920x1080

start_game "$player" --hold "$work/held" -
expect_exit 0
held="$(cat "$work/held")"
case "$held" in
[3-9]) ;;
*) fail "held right for 1.5 s from the keypad's 1, the highlight typed $held" ;;
esac

trace="$work/idle.trace"
start_game "$(command -v strace)" -f -qq -e trace=poll,ppoll,nanosleep,clock_nanosleep,openat \
    -o "$trace" "$player" --idle "$work/ready" -
wait_until test -e "$work/ready" || fail "the window did not open the gamepad: $(cat "$work/game.err")"
# The program's own thread: the one that wrote READY, once strace has written that down.
main=""
ready_traced() {
    main="$(sed -n "s|^\([0-9]*\) *openat(.*\"$work/ready\".*|\1|p" "$trace" | head -n 1)"
    [ -n "$main" ]
}
wait_until ready_traced || fail "no READY written in the trace: $(grep -m 3 openat "$trace")"
# Settled: the cursor stops blinking 10 s after the prompt began to wait, and the wait then
# has no timer left.
settled() {
    grep "^$main " "$trace" | tail -n 1 | grep -q 'poll(\[.*\], [0-9]*, -1\( <unfinished \.\.\.>\)\?$'
}
wait_until settled || wait_until settled ||
    fail "the window's wait never slept without a timeout: $(grep "^$main " "$trace" | tail -n 3)"
after_ready() { sed -n "\|\"$work/ready\"|,\$p" "$trace"; }
sleeps="$(after_ready | grep -c 'nanosleep(' || true)"
timed="$(after_ready | grep "^$main " | grep -c 'poll(\[.*\], [0-9]*, [1-9][0-9]\?) ' || true)"
kill "$game"
[ "$sleeps" -eq 0 ] || fail "$sleeps sleeps by the clock with an idle gamepad:" \
    "$(after_ready | grep 'nanosleep(' | head -n 3)"
echo "gamepad idle test: after READY, $sleeps clock sleeps, $timed short timed polls (a blink's" \
    "timers are longer)"

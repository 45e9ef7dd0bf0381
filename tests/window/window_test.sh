#!/bin/sh
# The game in a real window under Xvfb: typed at with xdotool, compared with the headless
# runner's picture of the same keys, screenshot with F12, closed by the window manager's
# close request and by signals.
#   window_test.sh ZEVRA X11_PROBE
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
# The display libraries (D-Bus, the GL driver, unloaded at exit) keep a few allocations that
# LeakSanitizer would report in a sanitized build; the unit tests check our own code for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
work="$(mktemp -d)"
xvfb=""
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "window test: $*" >&2
    exit 1
}

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
# Full screen is the window manager's to grant, so the test runs one.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5

# Starts the game in the work folder and waits for its window. A background job starts with
# SIGINT ignored; "env --default-signal=INT" as the launcher gives the game a terminal's default.
launcher=""
start() {
    # shellcheck disable=SC2086
    (cd "$work" && exec $launcher "$zevra" "$@" 2>"$work/game.err") &
    game=$!
    window=""
    for _ in $(seq 100); do
        window="$(xdotool search --onlyvisible --name '^The Zevra Game' 2>/dev/null | head -n 1)" || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window appeared: $(cat "$work/game.err")"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Waits for the game to end and checks its exit status.
expect_exit() {
    status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1 ($(cat "$work/game.err"))"
}

printf '5\n0\n' | "$zevra" --headless --dump "$work/headless" || [ $? -eq 3 ]

start --windowed
sleep 0.5
xdotool type --delay 30 "5"
xdotool key Return
sleep 0.3
xdotool type --delay 30 "0"
xdotool key KP_Enter
sleep 1
"$probe" match "$window" "$work/headless.png" "${ZEVRA_WINDOW_SHOT:-$work/window.png}" ||
    fail "the window does not show the headless picture"

# A wider window keeps the 4:3 picture, with black bars at the sides.
xdotool windowsize "$window" 1400 700
sleep 1
"$probe" match "$window" "$work/headless.png" || fail "the resized window lost the picture"

# F11 and Alt+Enter switch to full screen (1600 x 1200, itself 4:3) and back; neither is a
# key of the game, so the picture stays the same.
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'; }
xdotool key F11
sleep 1
[ "$(geometry)" = "1600x1200" ] || fail "F11 gave a window of $(geometry), not the full screen"
"$probe" match "$window" "$work/headless.png" || fail "the full screen lost the picture"
xdotool key alt+Return
sleep 1
[ "$(geometry)" != "1600x1200" ] || fail "Alt+Enter did not leave full screen"
"$probe" match "$window" "$work/headless.png" || fail "Alt+Enter reached the game"

# F12 saves exactly what the headless runner dumps.
xdotool key F12
sleep 0.5
shot="$(ls "$work"/zevra-*.png 2>/dev/null | head -n 1)"
[ -n "$shot" ] || fail "F12 saved no screenshot"
cmp -s "$shot" "$work/headless.png" || fail "the screenshot differs from the headless dump"

# Keys that are neither Y nor N change nothing; the close request ends the game with 0.
xdotool key x F1 Up
sleep 0.3
"$probe" match "$window" "$work/headless.png" || fail "an ignored key changed the picture"
"$probe" close "$window"
expect_exit 0

start --scale 1
sleep 0.5
kill -TERM "$game"
expect_exit 143

launcher="env --default-signal=INT"
start --windowed
sleep 0.5
kill -INT "$game"
expect_exit 130

echo "window test: all passed"

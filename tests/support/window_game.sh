# shellcheck shell=sh disable=SC2034,SC2154 # $work and $game are the sourcing test's too;
# $zevra and $probe are its own.
# The frame of a test that plays the game in a window under Xvfb; sourced, with $test_name
# set, after display.sh's folder is known.
#   $work                  a folder of the test's own, removed at its end with the display
#   start_game PROGRAM...  runs it in the background as $game and waits for its window ($window)
#   expect_exit STATUS     waits for the game to end by itself with that status
#   ended                  the game has ended
#   launch_game ARGS...    starts $zevra with ARGS in the work folder through $probe (x11_probe),
#                          which notes how it ends, and waits for its window ($window)
#   launch_game_noting_sizes ARGS...  the same, and once it ends, $work/sizes holds each size
#                          its window had from when it became viewable, one a line
#   close_game             asks the window to close and checks the game ended by itself with 0
#   placed                 the window's inside and frame from outside: "X,Y WxH / X,Y WxH"
#   placed_is PLACE, settled  it is there; it stays where it is for half a second
# The display libraries keep a few allocations that LeakSanitizer would report in a sanitized
# build; the unit tests check our own code for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
work="$(mktemp -d)"
# shellcheck source-path=SCRIPTDIR source=../support/display.sh
. "$(dirname "$0")/../support/display.sh"
game=""
window=""
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

find_window() {
    window="$(xdotool search --onlyvisible --name '^The Zevra Game' 2>/dev/null | head -n 1)"
    [ -n "$window" ]
}
start_game() {
    "$@" 2>"$work/game.err" &
    game=$!
    wait_until find_window || fail "no window appeared: $(cat "$work/game.err")"
    find_window
}
ended() { ! kill -0 "$game" 2>/dev/null; }
expect_exit() {
    wait_until ended || fail "the game did not end"
    status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq "$1" ] || fail "the game ended with $status, not $1: $(cat "$work/game.err")"
}

launch_game() {
    rm -f "$work/pid" "$work/status"
    if [ -n "${sizes_file:-}" ]; then
        (cd "$work" && exec "$probe" launch-sizes "$sizes_file" "$work/pid" "$work/status" \
            "$zevra" "$@" 2>"$work/game.err") &
    else
        (cd "$work" && exec "$probe" launch "$work/pid" "$work/status" "$zevra" "$@" \
            2>"$work/game.err") &
    fi
    launcher=$!
    wait_until test -s "$work/pid" || fail "the game did not start"
    game="$(cat "$work/pid")"
    wait_until find_window || fail "no window appeared: $(cat "$work/game.err")"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}
launch_game_noting_sizes() {
    rm -f "$work/sizes"
    sizes_file="$work/sizes"
    launch_game "$@"
    sizes_file=""
}
close_game() {
    "$probe" close "$window"
    wait "$launcher" || true
    game=""
    [ "$(cat "$work/status")" = "exited 0" ] ||
        fail "the game $(cat "$work/status"): $(cat "$work/game.err")"
}

# The window's inside and its frame (the window manager's _NET_FRAME_EXTENTS about it):
# "X,Y WxH / X,Y WxH", from outside.
placed() {
    extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')"
    xwininfo -id "$window" | awk -v extents="${extents:-0,0,0,0}" '
        /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width/ { w = $2 } /Height/ { h = $2 }
        END {
            split(extents, e, ",")
            print x "," y " " w "x" h " / " x - e[1] "," y - e[3] " " w + e[1] + e[2] "x" h + e[3] + e[4]
        }'
}
placed_is() { [ "$(placed)" = "$1" ]; }
settled() { # the place stays the same for half a second
    before="$(placed)"
    sleep 0.5
    [ "$(placed)" = "$before" ]
}

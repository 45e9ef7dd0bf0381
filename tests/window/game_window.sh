# shellcheck shell=sh disable=SC2154 # $zevra, $probe and $work are the sourcing test's.
# The game in a window, for the window scripts beside this one; sourced after display.sh, with
# $zevra, $probe (x11_probe) and $work set.
#   start_game ARGS...  starts the game in the work folder through the probe, which notes how
#                       it ends, and waits for its window ($window)
#   close_game          asks the window to close and checks the game ended by itself with 0
# At the test's exit the game, the display and the work folder go.

# The display libraries keep a few allocations that LeakSanitizer would report in a sanitized
# build; the unit tests check our own code for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
game=""
find_window() {
    window="$(xdotool search --onlyvisible --name '^The Zevra Game' 2>/dev/null | head -n 1)"
    [ -n "$window" ]
}
start_game() {
    rm -f "$work/pid" "$work/status"
    (cd "$work" && exec "$probe" launch "$work/pid" "$work/status" "$zevra" "$@" \
        2>"$work/game.err") &
    launcher=$!
    wait_until test -s "$work/pid" || fail "the game did not start"
    game="$(cat "$work/pid")"
    wait_until find_window || fail "no window appeared: $(cat "$work/game.err")"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

close_game() {
    "$probe" close "$window"
    wait "$launcher" || true
    game=""
    [ "$(cat "$work/status")" = "exited 0" ] ||
        fail "the game $(cat "$work/status"): $(cat "$work/game.err")"
}

clean_up() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    game=""
    stop_display
    rm -rf "$work"
}
trap clean_up EXIT

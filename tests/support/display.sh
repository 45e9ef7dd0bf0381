# shellcheck shell=sh disable=SC2154 # $test_name and $work are the sourcing test's.
# What the tests of a real window share; sourced, with $test_name and $work set.
#   fail MESSAGE       ends the test with a line that names it
#   wait_until CMD...  runs CMD again and again until it succeeds, for up to 15 seconds
#   start_display [WxH]  an Xvfb screen of that size (1600x1200) with a window manager, as
#                        $DISPLAY
#   stop_display       ends both (for the test's cleanup)

fail() {
    # printf, not echo: a Windows path's backslashes are told as they are.
    printf '%s: %s\n' "$test_name" "$*" >&2
    exit 1
}

wait_until() {
    for _ in $(seq 150); do
        "$@" >"$work/last-try" 2>&1 && return 0
        sleep 0.1
    done
    cat "$work/last-try" >&2
    return 1
}

display_server=""
window_manager=""
start_display() {
    # The number of a display started before is no sign that this one is ready.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1600x1200}x24" -nolisten tcp 3>"$work/display" \
        2>"$work/xvfb.log" &
    display_server=$!
    wait_until test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    # Full screen is the window manager's to grant, so the tests run one.
    openbox --sm-disable >/dev/null 2>&1 &
    window_manager=$!
    sleep 0.5
}

stop_display() {
    # Waited for: a server still ending would remove the socket of the next one of its number.
    for process in $window_manager $display_server; do
        kill "$process" 2>/dev/null || true
        wait "$process" 2>/dev/null || true
    done
    window_manager=""
    display_server=""
}

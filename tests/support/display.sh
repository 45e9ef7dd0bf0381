# shellcheck shell=sh disable=SC2154 # $test_name and $work are the sourcing test's.
# What the tests of a real window share; sourced, with $test_name and $work set.
#   fail MESSAGE       ends the test with a line that names it
#   wait_until CMD...  runs CMD again and again until it succeeds, for up to 15 seconds
#   start_display [WxH]  an Xvfb screen of that size (1600x1200) with a window manager, as
#                        $DISPLAY
#   start_monitors     a 3200x1080 desktop of two monitors side by side, 1920x1080 (the
#                      primary) and 1280x1024, from Xorg's dummy driver: Xvfb has one RandR
#                      output only, and SDL counts a desktop's monitors by their outputs
#   lay_out_monitors XRANDR_ARGS...  lays the dummy's monitors out anew (xrandr's words)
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
# The window manager has taken the display once it names its check window on the root, after
# it has set up everything a client's window meets (EWMH's _NET_SUPPORTING_WM_CHECK).
window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}
start_window_manager() {
    # Full screen is the window manager's to grant, so the tests run one; a window mapped
    # before it runs would be placed by nobody.
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    window_manager=$!
    wait_until window_manager_running ||
        fail "the window manager did not start on $DISPLAY: $(tail -n 3 "$work/openbox.log")" \
            "(the server $(kill -0 "$display_server" 2>/dev/null && echo runs || echo "has ended")," \
            "its socket file $([ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && echo there || echo gone);" \
            "it said: $(tail -n 3 "$work/xvfb.log" "$work/xorg.out" 2>/dev/null))"
}

start_display() {
    # The number of a display started before is no sign that this one is ready.
    rm -f "$work/display"
    # -noreset: the server would start afresh each time its last client leaves, and a client
    # connecting meanwhile (the window manager, as the check for it comes and goes) is refused.
    Xvfb -displayfd 3 -screen 0 "${1:-1600x1200}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    display_server=$!
    wait_until test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    start_window_manager
}

start_monitors() {
    mkdir -p "$work/xorg.conf.d"
    cat >"$work/xorg.conf" <<'END'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3200 1080
    EndSubSection
EndSection
END
    /usr/lib/xorg/Xorg -displayfd 3 -config "$work/xorg.conf" -configdir "$work/xorg.conf.d" \
        -logfile "$work/xorg.log" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xorg.out" 2>&1 &
    display_server=$!
    wait_until test -s "$work/display" || fail "Xorg did not start: $(tail -n 5 "$work/xorg.out")"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    xrandr --addmode DUMMY1 1280x1024 2>/dev/null || true
    lay_out_monitors --fb 3200x1080 --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary \
        --output DUMMY1 --mode 1280x1024 --pos 1920x0
    start_window_manager
}

lay_out_monitors() {
    xrandr "$@" || fail "xrandr $* failed: $(xrandr 2>&1 | head -n 3)"
    # The dummy tells an output connected only when asked to probe it: a client that reads the
    # current state alone, as SDL does, would not see a monitor just turned on.
    xrandr --query >/dev/null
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

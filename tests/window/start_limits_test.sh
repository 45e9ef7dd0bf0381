#!/bin/sh
# The window's start on a machine short of memory or of file descriptors, and a display that
# goes away: each ends with the program's own line and status, never an abort, a crash or a
# library's line of its own; a recording that got no key is removed, one that got keys kept.
#   start_limits_test.sh ZEVRA
# ZEVRA: a build without sanitizers, which reserve more address space than any limit leaves.
set -eu
zevra="$(realpath "$1")"
work="$(mktemp -d)"
test_name="start limits test"
# shellcheck source-path=SCRIPTDIR source=../support/display.sh
. "$(dirname "$0")/../support/display.sh"
own_server=""
cleanup() {
    [ -z "$own_server" ] || kill "$own_server" 2>/dev/null || true
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
start_display 1024x768

# A whole short game, played back in the window: a run that has what it needs ends by itself.
printf '5\n0\nn' >"$work/game.keys"
run_under() { # ulimit's OPTION and VALUE
    status=0
    # shellcheck disable=SC2016 # expanded by the inner shell
    timeout 30 sh -c 'ulimit "$1" "$2"; exec "$3" --windowed --key-delay 1 --keys "$4"' \
        limit "$1" "$2" "$zevra" "$work/game.keys" </dev/null >/dev/null 2>"$work/err" ||
        status=$?
    said="$(cat "$work/err")"
}

# Memory: the loader's refusal before the program (127, or a loader that cannot start even
# --version), our "out of memory", or a whole game.
limit=2000
played=0
out_of_memory=0
while [ "$played" -lt 5 ] && [ "$limit" -lt 1048576 ]; do
    run_under -v "$limit"
    case "$status" in
    0) [ -z "$said" ] || fail "a game at $limit KiB said: $said"
        played=$((played + 1)) ;;
    1) [ "$said" = "zevra: out of memory" ] || fail "at $limit KiB the start said: $said"
        out_of_memory=$((out_of_memory + 1)) ;;
    127) case "$said" in zevra*) fail "at $limit KiB status 127 with our line: $said" ;; esac ;;
    *)
        # The dynamic loader itself may fall over when the limit leaves it just short of the
        # program's thread-local storage (glibc's init_tls): then not even --version starts,
        # and nothing of the program ran. Any other end is the program's, and a fault.
        version=0
        # shellcheck disable=SC2016 # expanded by the inner shell
        sh -c 'ulimit -v "$1"; exec "$2" --version' limit "$limit" "$zevra" >/dev/null 2>&1 ||
            version=$?
        [ "$version" -ne 0 ] ||
            fail "at $limit KiB the start ended with $status, where --version runs: $said"
        ;;
    esac
    limit=$((limit + limit / 200 + 20))
done
[ "$out_of_memory" -gt 0 ] || fail "no memory limit reached the window's start"
[ "$played" -eq 5 ] || fail "no memory limit up to $limit KiB was enough for a game"

# Descriptors: the loader's refusal before the program (127), too few for the window said as
# such, or a whole game.
too_few=0
for descriptors in 3 4 5 6 8 16; do
    run_under -n "$descriptors"
    case "$status" in
    0) [ -z "$said" ] || fail "a game with $descriptors descriptors said: $said" ;;
    1) [ "$said" = "zevra: cannot open the window: too many open files" ] ||
        fail "with $descriptors descriptors the start said: $said"
        too_few=$((too_few + 1)) ;;
    127) case "$said" in zevra*) fail "with $descriptors descriptors 127 and our line: $said" ;; esac ;;
    *) fail "with $descriptors descriptors the start ended with $status: $said" ;;
    esac
done
[ "$too_few" -gt 0 ] || fail "no descriptor limit was too few for the window"
[ "$status" -eq 0 ] || fail "16 descriptors were not enough for a game"

# The display's server killed while the game waits for a key: our line, status 1, the
# recording removed when it got no key and kept with the keys it got.
for typed in "" 5; do
    Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$work/own-display" \
        2>/dev/null &
    own_server=$!
    wait_until test -s "$work/own-display" || fail "a second Xvfb did not start"
    own=":$(cat "$work/own-display")"
    rm -f "$work/own-display" "$work/rec.keys"
    DISPLAY="$own" "$zevra" --windowed --record "$work/rec.keys" 2>"$work/err" &
    game=$!
    shows_window() { DISPLAY="$own" xdotool search --name '^The Zevra Game' >/dev/null; }
    wait_until shows_window || fail "no window on the second display: $(cat "$work/err")"
    if [ -n "$typed" ]; then
        window="$(DISPLAY="$own" xdotool search --name '^The Zevra Game' | head -n 1)"
        DISPLAY="$own" xdotool type --window "$window" "$typed"
        recorded() { [ "$(cat "$work/rec.keys" 2>/dev/null)" = "$typed" ]; }
        wait_until recorded || fail "the recording did not get $typed"
    fi
    kill "$own_server"
    wait "$own_server" 2>/dev/null || true
    own_server=""
    status=0
    wait "$game" || status=$?
    said="$(cat "$work/err")"
    [ "$status" -eq 1 ] || fail "a lost display ended the game with $status: $said"
    [ "$said" = "zevra: the display's connection was lost" ] || fail "a lost display said: $said"
    if [ -z "$typed" ]; then
        [ ! -e "$work/rec.keys" ] || fail "a recording that got no key was left behind"
    else
        [ "$(cat "$work/rec.keys")" = "$typed" ] || fail "the recording lost its keys"
    fi
done
echo "start limits test: all passed"

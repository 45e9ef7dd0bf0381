#!/bin/sh
# A key script played back in a window under Xvfb, and F12 into a folder not yet made: the
# notices that mark a playback's start and end, the player's key that takes over on a fresh
# line (and the recording of it), and the shot's folder made with its parents.
#   playback_test.sh ZEVRA X11_PROBE
set -eu
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
test_name="playback test"
# shellcheck source-path=SCRIPTDIR source=../support/window_game.sh
. "$(dirname "$0")/../support/window_game.sh"
start_display 1600x1200

notice_is() { # TEXT: the notice over the picture reads so
    "$probe" notice "$window" >/dev/null 2>&1 && [ "$("$probe" notice "$window" | tail -n 1)" = "$1" ]
}
recorded() { printf '%b' "$1" | cmp -s - "$work/taken.keys"; }

# The playback's start is told, with the script's whole path; the player's key, typed when
# the script has typed "1" of "14", starts a fresh line: Esc, then the player's 0. The
# recording shows what the game read, the Esc included, and replays to the window's screen.
printf '5\n14\n5\n' >"$work/slow.keys"
launch_game --windowed --keys "$work/slow.keys" --key-delay 700 --record "$work/taken.keys"
wait_until notice_is "Playing back $work/slow.keys: any key takes over" ||
    fail "no notice of the playback's start: $(cat "$work/last-try")"
wait_until recorded '5\n1' || fail "the playback did not begin: $(cat "$work/taken.keys")"
xdotool type --delay 30 "0"
xdotool key Return
wait_until notice_is "Playback stopped: your keys from here" ||
    fail "no notice of the take-over: $(cat "$work/last-try")"
wait_until recorded '5\n1{Esc}0\n' ||
    fail "the player's keys were not typed on a fresh line: $(cat "$work/taken.keys")"
printf '5\n0\n' | "$zevra" --headless --dump "$work/quit" || [ $? -eq 3 ]
wait_until "$probe" match "$window" "$work/quit.png" ||
    fail "the window does not show the game quit at the source prompt"
"$zevra" --headless --keys "$work/taken.keys" --dump "$work/replayed" || [ $? -eq 3 ]
cmp -s "$work/quit.png" "$work/replayed.png" || fail "the recording does not replay to that screen"
close_game

# A key typed when the script is at the start of a line types no Esc.
rm -f "$work/taken.keys"
launch_game --windowed --keys "$work/slow.keys" --key-delay 700 --record "$work/taken.keys"
wait_until recorded '5\n' || fail "the playback did not begin: $(cat "$work/taken.keys")"
xdotool type --delay 30 "0"
xdotool key Return
wait_until recorded '5\n0\n' || fail "the take-over at a line's start: $(cat "$work/taken.keys")"
close_game

# The playback's end is told when the script ran out and the keyboard has the game.
printf '5\n' >"$work/short.keys"
launch_game --windowed --keys "$work/short.keys" --key-delay 5
wait_until notice_is "Playback ended: your keys from here" ||
    fail "no notice of the playback's end: $(cat "$work/last-try")"
close_game

# A script that answers the replay question with N ends the game as that key typed would: the
# window closes by itself, the run's status a whole game's.
launch_game --windowed --keys "$(dirname "$0")/../surfaces/replay.keys" --key-delay 5
wait_until test -s "$work/status" || fail "a playback that answers N left the game running"
wait "$launcher" || true
game=""
[ "$(cat "$work/status")" = "exited 0" ] ||
    fail "a playback that answers N: the game $(cat "$work/status"): $(cat "$work/game.err")"

# F12 into a folder that is not there yet: made with its parents, and the notice names the
# shot, whole, where it went, its letters the font lacks written as the font's ("Cafe").
launch_game --windowed --screenshot-dir "$work/not/yet/Café"
xdotool key F12
shot_saved() { ls "$work"/not/yet/Café/zevra-*.png >/dev/null 2>&1; }
wait_until shot_saved || fail "F12 saved no screenshot into a folder it had to make"
for shot in "$work"/not/yet/Café/zevra-*.png; do break; done
wait_until notice_is "Screenshot saved: $(printf '%s' "$shot" | sed 's/é/e/')" ||
    fail "F12's notice: $(cat "$work/last-try")"
close_game
echo "playback test: all passed"

#!/bin/sh
# The game in a real window under Xvfb: typed at with xdotool, compared with the headless
# runner's picture of the same keys, its picture's fit measured from outside, screenshot with
# F12, closed by the window manager's close request and by signals at any moment. Each
# scenario is a function scenario_NAME below; the named ones run (all, in order, unless
# told), sharing a display where their desktops are the same.
#   window_test.sh ZEVRA X11_PROBE [NAME...]
#   window_test.sh --list       the scenarios' names, in order, one a line
# shellcheck disable=SC2317 # the scenarios and their helpers are called by name
set -eu
scenarios() { sed -n 's/^scenario_\([a-z0-9_]*\)() {.*/\1/p' "$0"; }
if [ "${1:-}" = "--list" ]; then
    scenarios
    exit 0
fi
zevra="$(realpath "$1")"
probe="$(realpath "$2")"
shift 2
# shellcheck disable=SC2046 # the names, one a word
[ $# -gt 0 ] || set -- $(scenarios)
for name in "$@"; do
    scenarios | grep -qx "$name" || {
        echo "window test: no scenario named $name (window_test.sh --list names them)" >&2
        exit 2
    }
done
# The display libraries (D-Bus, the GL driver, unloaded at exit) keep a few allocations that
# LeakSanitizer would report in a sanitized build; the unit tests check our own code for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
work="$(mktemp -d)"
test_name="window test"
# shellcheck source-path=SCRIPTDIR source=../support/display.sh
. "$(dirname "$0")/../support/display.sh"
game=""
launcher=""
traced=""
desktop_now=""
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

# A display of that size (1600x1200 unless told), the one already running if it has it.
use_display() {
    [ "$desktop_now" = "${1:-1600x1200}" ] && return 0
    stop_display
    start_display "${1:-1600x1200}"
    desktop_now="${1:-1600x1200}"
}
# Starts the game in the work folder through the probe, which reports how it ended (by itself
# or killed by a signal), and waits for its window.
start() {
    rm -f "$work/pid" "$work/status"
    # shellcheck disable=SC2086 # $traced: strace and its options, or nothing
    (cd "$work" && exec "$probe" launch "$work/pid" "$work/status" $traced "$zevra" "$@" \
        2>"$work/game.err") &
    launcher=$!
    wait_until test -s "$work/pid" || fail "the game did not start"
    game="$(cat "$work/pid")"
    find_window() {
        window="$(xdotool search --onlyvisible --name '^The Zevra Game' 2>/dev/null | head -n 1)"
        [ -n "$window" ]
    }
    wait_until find_window || fail "no window appeared: $(cat "$work/game.err")"
    window="$(xdotool search --onlyvisible --name '^The Zevra Game' | head -n 1)"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Waits for the game to end and checks that it ended by itself with that status.
expect_exit() {
    wait "$launcher" || true
    game=""
    ended="$(cat "$work/status")"
    [ "$ended" = "exited $1" ] || fail "the game $ended, expected exited $1 ($(cat "$work/game.err"))"
}

matches() { "$probe" match "$window" "$@"; }
exact() { "$probe" exact "$window" "$@"; }
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
geometry_is_not() { [ "$(geometry)" != "$1" ]; }

# The headless runner's screen of the keys on standard input, as $work/NAME.png and .txt: made
# once, for every scenario that compares the window with it.
dump() { # NAME
    if [ ! -s "$work/$1.png" ]; then "$zevra" --headless --dump "$work/$1" || [ $? -eq 3 ]; fi
}
# The jumps of a won game after the blank hole 1.
jumps="4 1 9 2 11 4 12 5 2 7 3 8 10 3 1 6 7 9 14 12 6 13 12 14 15 13"
shot_saved() { ls "$work"/shots/zevra-*.png >/dev/null 2>&1; }
# The notice over the picture names the file saved, whole or shortened in its middle: the
# path's start and its end as they are.
notice_tells() { # PATH: the notice read from the window says it was saved there
    wait_until "$probe" notice "$window" || return 1
    said="$(tail -n 1 "$work/last-try")"
    named="${said#Screenshot saved: }"
    [ "$named" != "$said" ] || return 1
    [ "$named" = "$1" ] || case "$named" in
        *...*)
            start="${named%%...*}" end="${named#*...}"
            [ -n "$start" ] && [ -n "$end" ] && [ "${1#"$start"}" != "$1" ] && [ "${1%"$end"}" != "$1" ]
            ;;
        *) false ;;
    esac
}
# The centre of a hole's disc (its image's point + (20, 20)) in a 1280 x 960 window; a second
# argument moves it up that many text rows, as a scroll of the text area shows it.
click_hole() {
    row=1
    while [ $((row * (row + 1) / 2)) -lt "$1" ]; do row=$((row + 1)); done
    k=$(($1 - row * (row - 1) / 2))
    x=$((345 - 25 * row + 50 * (k - 1) + 20))
    y=$((15 + 35 * row + 20 - 14 * ${2:-0}))
    xdotool mousemove --window "$window" $(((2 * x + 1) * 1280 / 1280)) $(((2 * y + 1) * 960 / 700)) click 1
}

# Typed keys show the headless runner's picture; a resize, F11 and Alt+Enter keep it; keys of
# no meaning change nothing; the close request ends the game with 0.
scenario_typed_resized_toggled() {
    printf '5\n0\n' | dump headless
    start --windowed
    xdotool type --delay 30 "5"
    xdotool key Return
    xdotool type --delay 30 "0"
    xdotool key KP_Enter
    wait_until matches "$work/headless.png" "${ZEVRA_WINDOW_SHOT:-$work/window.png}" ||
        fail "the window does not show the headless picture"
    # Drawn in parts as the keys came (their echoes, the board anew), the picture is the one a
    # whole drawing makes, to the pixel.
    wait_until exact "$work/headless.png" ||
        fail "the picture drawn in parts is not the whole one: $(tail -n 1 "$work/last-try")"

    # A wider window keeps the 4:3 picture, with black bars at the sides.
    xdotool windowsize "$window" 1400 700
    wait_until matches "$work/headless.png" || fail "the resized window lost the picture"

    # F11 and Alt+Enter switch to full screen (1600 x 1200, itself 4:3) and back; neither is a
    # key of the game, so the picture stays the same.
    xdotool key F11
    wait_until geometry_is 1600x1200 || fail "F11 gave a window of $(geometry), not the full screen"
    wait_until matches "$work/headless.png" || fail "the full screen lost the picture"
    xdotool key alt+Return
    wait_until geometry_is_not 1600x1200 || fail "Alt+Enter did not leave full screen"
    wait_until matches "$work/headless.png" || fail "Alt+Enter reached the game"

    # Keys that are neither Y nor N change nothing; the close request ends the game with 0.
    xdotool key x F1 Up
    sleep 0.3
    matches "$work/headless.png" >/dev/null || fail "an ignored key changed the picture"
    "$probe" close "$window"
    expect_exit 0
}

# SDL_RENDER_DRIVER may choose a renderer that does not draw into the window's surface (GL,
# by Mesa here): the picture then goes to it whole, through a texture, and is the same to the
# pixel, a resize too.
scenario_another_renderer() {
    printf '5\n0\n' | dump headless
    SDL_RENDER_DRIVER=opengl
    export SDL_RENDER_DRIVER
    start --windowed
    unset SDL_RENDER_DRIVER
    grep -q '_dri\.so\|libGLX_mesa' "/proc/$game/maps" || fail "the window did not draw with GL"
    xdotool type --delay 30 "5"
    xdotool key Return
    xdotool type --delay 30 "0"
    xdotool key KP_Enter
    wait_until exact "$work/headless.png" ||
        fail "GL does not show the fit of the headless picture: $(tail -n 1 "$work/last-try")"
    xdotool windowsize "$window" 1000 900
    wait_until exact "$work/headless.png" ||
        fail "GL lost the picture in a resize: $(tail -n 1 "$work/last-try")"
    "$probe" close "$window"
    expect_exit 0
}

# The typing cursor blinks; keys with modifiers type nothing; F12 saves the picture as seen into
# --screenshot-dir: 4:3, at least 1280 x 960, the dump's colours, without the typing cursor (the
# blank-hole prompt blinks it) and without the notice that tells where it went; the window has
# its own icon.
scenario_cursor_and_screenshot() {
    dump prompt </dev/null
    rm -rf "$work/shots" && mkdir "$work/shots"
    start --windowed --screenshot-dir "$work/shots"
    wait_until matches "$work/prompt.png" || fail "the window does not show the blank-hole prompt"
    # The typing cursor blinks after the prompt (row 12, column 44), each blink a cell's redraw.
    wait_until "$probe" cursor "$window" 12 44 on || fail "the typing cursor does not show"
    wait_until "$probe" cursor "$window" 12 44 off || fail "the typing cursor does not blink off"
    wait_until "$probe" cursor "$window" 12 44 on || fail "the typing cursor does not blink on again"
    # Characters typed with Ctrl, Alt or Super held are the desktop's shortcuts: they type
    # nothing. (The cursor blinks over the prompt: the picture matches whenever it is off, and a
    # character that got through would never let it match again.)
    xdotool key ctrl+5 alt+5 super+5 alt+q ctrl+q
    sleep 0.3
    wait_until matches "$work/prompt.png" || fail "a character typed with a modifier reached the game"
    xdotool key F12
    wait_until shot_saved || fail "F12 saved no screenshot"
    for shot in "$work"/shots/zevra-*.png; do break; done
    notice_tells "$shot" || fail "F12's notice said: $(cat "$work/last-try")"
    "$probe" shot-matches "$shot" "$work/prompt.png" || fail "the screenshot is not the picture as seen"
    file "$shot" | grep -q "RGB," || fail "the screenshot is $(file -b "$shot")"
    # The window's own icon.
    "$probe" icon "$window" || fail "the window has no icon"
    "$probe" close "$window"
    expect_exit 0
}

# A screenshot that cannot be saved (the folder is a loop of links) is a notice: the game goes on.
scenario_failed_screenshot() {
    dump prompt </dev/null
    printf '5\n0\n' | dump headless
    ln -sf loop "$work/loop"
    start --windowed --screenshot-dir "$work/loop"
    wait_until matches "$work/prompt.png" || fail "no blank-hole prompt"
    xdotool key F12
    sleep 0.3
    xdotool type --delay 30 "5"
    xdotool key Return
    xdotool type --delay 30 "0"
    xdotool key Return
    wait_until matches "$work/headless.png" || fail "the game did not go on after a failed screenshot"
    "$probe" close "$window"
    expect_exit 0
}

# A game won with the mouse alone after the blank-hole entry, recorded as it is played; the
# recording replays headless to the same screen, and plays back in the window.
scenario_clicked_game_recorded() {
    dump prompt </dev/null
    keys="1
"
    for hole in $jumps; do keys="$keys$hole
"; done
    printf '%s' "$keys" | dump won
    rm -f "$work/game.keys"
    start --windowed --record "$work/game.keys"
    wait_until matches "$work/prompt.png" || fail "no blank-hole prompt"
    xdotool type --delay 30 "1"
    xdotool key Return
    for hole in $jumps; do
        click_hole "$hole"
        sleep 0.05
    done
    wait_until matches "$work/won.png" || fail "the clicked game does not show the won game"
    "$probe" close "$window"
    expect_exit 0
    "$zevra" --headless --keys "$work/game.keys" --dump "$work/replayed" || [ $? -eq 3 ]
    cmp -s "$work/replayed.png" "$work/won.png" ||
        fail "the recording does not replay to the same screen: $(cat "$work/game.keys")"
    start --windowed --keys "$work/game.keys" --key-delay 5
    wait_until matches "$work/won.png" || fail "the recording does not play back in the window"
    "$probe" close "$window"
    expect_exit 0
}

# A key typed during a playback takes it over: it is typed, the rest of the script is not
# played, and the recording goes on with the player's keys.
scenario_playback_taken_over() {
    printf '5\n0\n' | dump headless
    printf '5\n1\n4\n' >"$work/slow.keys"
    rm -f "$work/taken.keys"
    start --windowed --keys "$work/slow.keys" --key-delay 1000 --record "$work/taken.keys"
    recorded() { printf '%b' "$1" | cmp -s - "$work/taken.keys"; }
    wait_until recorded '5\n' || fail "the playback did not begin: $(cat "$work/taken.keys")"
    xdotool type --delay 30 "0"
    xdotool key Return
    wait_until matches "$work/headless.png" || fail "a key typed did not take over the playback"
    sleep 2.5
    recorded '5\n0\n' || fail "the playback went on after the player took over: $(cat "$work/taken.keys")"
    "$probe" close "$window"
    expect_exit 0
}

# A key script plays back one key every --key-delay ms, 150 unless told. Counted, never timed:
# the window waits for each key of the script, once its picture is shown, with an event wait
# whose timeout is the delay, as the timeouts SDL hands poll() show under strace. 7 keys: at
# least 7 waits of about the delay (a wait that began late asks for a little less), and one of
# the delay exactly.
scenario_playback_paced() {
    printf '5\n14\n5\n' >"$work/paced.keys"
    recorded_in() { printf '%b' "$1" | cmp -s - "$2"; }
    poll_timeouts() { sed -n 's/.*poll(\[[^]]*\], [0-9]*, \([0-9-]*\)[,) ].*/\1/p' "$1"; }
    for paced in "150" "321 --key-delay 321"; do
        delay="${paced%% *}"
        rm -f "$work/paced.rec" "$work/paced.trace"
        traced="$(command -v strace) -f -qq -e trace=poll -o $work/paced.trace"
        # shellcheck disable=SC2086 # the options after the delay, as words
        start --windowed --keys "$work/paced.keys" --record "$work/paced.rec" ${paced#"$delay"}
        traced=""
        wait_until recorded_in '5\n14\n5\n' "$work/paced.rec" ||
            fail "the script did not play back: $(cat "$work/paced.rec")"
        "$probe" close "$window"
        expect_exit 0
        waits="$(poll_timeouts "$work/paced.trace" |
            awk -v delay="$delay" '$1 > delay / 2 && $1 <= delay' | wc -l)"
        # The longest wait is the delay, or a little less for a start a moment late (a wait
        # asked a millisecond after the key was typed asks a millisecond less): within 5 %.
        longest="$(poll_timeouts "$work/paced.trace" |
            awk -v delay="$delay" '$1 <= delay && $1 > most { most = $1 } END { print most + 0 }')"
        if [ "$waits" -lt 7 ] || [ $((longest * 20)) -lt $((delay * 19)) ]; then
            fail "a playback at $delay ms waited $waits times for about that long, at most" \
                "$longest: $(poll_timeouts "$work/paced.trace" | sort -n | uniq -c | tr -s ' \n' ' ')"
        fi
    done
}

# After two lines that are no number scroll the board up two rows, a click on hole 1's disc
# as shown names hole 1: the jump 4 over 2 into 1.
scenario_scrolled_click() {
    dump prompt </dev/null
    printf '1\n4\nabc\nxyz\n1\n' | dump scrolled
    start --windowed
    wait_until matches "$work/prompt.png" || fail "no blank-hole prompt"
    xdotool type --delay 30 "1"
    xdotool key Return
    xdotool type --delay 30 "4"
    xdotool key Return
    xdotool type --delay 30 "abc"
    xdotool key Return
    xdotool type --delay 30 "xyz"
    xdotool key Return
    sleep 0.3
    click_hole 1 2
    wait_until matches "$work/scrolled.png" || fail "a click on the scrolled disc did not make the jump"
    "$probe" close "$window"
    expect_exit 0
}

# The coach, asked for, speaks in the title bar and never in the picture: the count of the
# start, as --solve gives it, then the board's after a move.
scenario_coach_in_title() {
    dump prompt </dev/null
    printf '5\n14\n5\n' | dump coached
    ways="$("$zevra" --solve 5 | sed 's/.*empty: \([0-9,]*\) ways.*/\1/')"
    title() { xdotool getwindowname "$window"; }
    start --windowed --coach
    wait_until matches "$work/prompt.png" || fail "the coach changed the blank-hole prompt"
    xdotool type --delay 30 "5"
    xdotool key Return
    # The line names one jump that keeps the best outcome.
    named_jump='[0-9]+ over [0-9]+ into [0-9]+'
    at_start() { title | grep -qE "^The Zevra Game - Can still be won: $ways ways - $named_jump\$"; }
    wait_until at_start || fail "the coach's title at the start: $(title)"
    xdotool type --delay 30 "14"
    xdotool key Return
    xdotool type --delay 30 "5"
    xdotool key Return
    moved() { title | grep -qE "^The Zevra Game - Can still be won: [0-9,]+ ways? - $named_jump\$" &&
        ! title | grep -q "won: $ways ways"; }
    wait_until moved || fail "the coach's title after a move: $(title)"
    wait_until matches "$work/coached.png" || fail "the coach changed the picture"
    "$probe" close "$window"
    expect_exit 0
}

# In full screen, which has no title bar, the coach speaks beside the picture, never over
# it: in the bar left of it on wide desktops, read back with the font. Back in a window it
# leaves the screen for the title bar.
scenario_coach_in_full_screen() {
    printf '5\n' | dump source_prompt
    printf '5\nq\nq\nq\nq\nq\nq\nq\nq\n' | dump redone
    ways="$("$zevra" --solve 5 | sed 's/.*empty: \([0-9,]*\) ways.*/\1/')"
    coach_says() { "$probe" aside "$window" && tail -n 1 "$work/last-try" |
        grep -qE "^Can still be won: $ways ways - [0-9]+ over [0-9]+ into [0-9]+\$"; }
    for desktop in 1920x1080 1366x768 1024x768; do
        use_display "$desktop"
        start --coach
        wait_until geometry_is "$desktop" || fail "a start at $desktop is not full screen: $(geometry)"
        xdotool type --delay 30 "5"
        xdotool key Return
        wait_until coach_says || fail "the coach in full screen at $desktop: $(cat "$work/last-try")"
        if [ "$desktop" = 1024x768 ]; then
            # At 4:3 the line lies over the picture's bottom band: the text scrolled under it,
            # drawn only where it changed, leaves the line as it was.
            for _ in 1 2 3 4 5 6 7 8; do
                xdotool type --delay 30 "q"
                xdotool key Return
            done
            wait_until "$probe" match-beside-coach "$window" "$work/redone.png" ||
                fail "the refused entries did not scroll the text: $(cat "$work/last-try")"
            wait_until coach_says ||
                fail "the picture drew into the coach's line: $(cat "$work/last-try")"
            "$probe" close "$window"
            expect_exit 0
            continue
        fi
        wait_until "$probe" match-picture "$window" "$work/source_prompt.png" ||
            fail "the coach's line covers the picture at $desktop: $(cat "$work/last-try")"
        xdotool key alt+Return
        wait_until geometry_is_not "$desktop" || fail "Alt+Enter left the window in full screen"
        wait_until matches "$work/source_prompt.png" ||
            fail "the coach's line stays on the screen in a window at $desktop: $(cat "$work/last-try")"
        "$probe" close "$window"
        expect_exit 0
    done
}

# A start in a window takes the desktop's scale for what it draws (Xft.dpi): at 192 dpi twice
# as wide and high as at 96, and as at 96 where the desktop says nothing.
scenario_desktop_density() {
    use_display 3840x2160
    for resources in "Xft.dpi: 192" "Xft.dpi: 96" ""; do
        if [ -n "$resources" ]; then
            echo "$resources" | xrdb -nocpp -load -
        else
            xrdb -remove
        fi
        case "$resources" in *192) inside=2560x1920 ;; *) inside=1280x960 ;; esac
        start --windowed
        wait_until geometry_is "$inside" ||
            fail "a start in a window with \"$resources\" is $(geometry), not $inside"
        "$probe" close "$window"
        expect_exit 0
    done
}

# The game started through a tool (a limit, a tracer), F12's shots into an empty folder, and
# its blank-hole prompt shown.
start_through() { # TOOL [OPTION...]
    rm -rf "$work/shots" && mkdir "$work/shots"
    traced="$1"
    shift
    start --windowed --screenshot-dir "$work/shots" "$@"
    wait_until matches "$work/prompt.png" || fail "no blank-hole prompt through $traced"
    traced=""
}

# A file size limit (ulimit -f) fails the shot's write: a notice, the game goes on, and no
# temporary is left behind. Without hard links, shots are saved all the same. A burst of F12 and a stop signal during the first shot (strace
# sends it at the first link, which puts the shot in place): the run ends with 143 before the
# next shot, not after all.
scenario_screenshot_faults() {
    dump prompt </dev/null
    start_through "$(command -v prlimit) --fsize=1024"
    xdotool key F12
    wait_until "$probe" notice "$window" || fail "F12 past the file size limit told nothing"
    # The path stays whole in the band, so the reason may lose its end.
    case "$(tail -n 1 "$work/last-try")" in
        "No screenshot: "*"File too large" | "No screenshot: "*"File too"*...) ;;
        *) fail "F12 past the file size limit said: $(tail -n 1 "$work/last-try")" ;;
    esac
    [ -z "$(ls -A "$work/shots")" ] || fail "F12 past the file size limit left $(ls -A "$work/shots")"
    "$probe" close "$window"
    expect_exit 0

    # A folder without hard links (exFAT, FAT), and then without a rename that replaces
    # nothing: two shots in one second each go in, under names of their own, and no temporary
    # is left.
    for refused in "-e trace=link -e inject=link:error=EPERM" \
        "-e trace=link,renameat2 -e inject=link:error=EPERM -e inject=renameat2:error=EINVAL"; do
        start_through "$(command -v strace) -f -qq -o /dev/null $refused"
        xdotool key F12 F12
        two_shots() { [ "$(find "$work/shots" -name 'zevra-*.png' | wc -l)" -eq 2 ]; }
        wait_until two_shots || fail "F12 twice without hard links ($refused) saved: $(ls -A "$work/shots")"
        wait_until "$probe" notice "$window" || fail "F12 without hard links told nothing"
        case "$(tail -n 1 "$work/last-try")" in
        "Screenshot saved: "*) ;;
        *) fail "F12 without hard links ($refused) said: $(tail -n 1 "$work/last-try")" ;;
        esac
        "$probe" close "$window"
        expect_exit 0
        [ "$(find "$work/shots" -mindepth 1 | wc -l)" -eq 2 ] ||
            fail "F12 without hard links left $(ls -A "$work/shots")"
    done

    stop_at_first_link="-e trace=link -e inject=link:signal=TERM:when=1"
    start_through "$(command -v strace) -f -qq -o /dev/null $stop_at_first_link"
    # shellcheck disable=SC2046
    xdotool key --delay 0 $(seq 60 | sed 's/.*/F12/')
    expect_exit 143
    shots="$(find "$work/shots" -name 'zevra-*.png' | wc -l)"
    [ "$shots" -eq 1 ] || fail "a stop during a burst of F12 came after $shots shots"
}

# A stop signal while F12's picture is being saved on a disk that stalls (strace holds the save
# 6 s once its temporary is made): the alarm that ends a run whose display froze comes 2 s after
# the stop and cuts the save short. The run ends with 143, and leaves neither the picture's
# temporary nor its recording, which got no key.
scenario_stop_during_a_stalled_screenshot() {
    dump prompt </dev/null
    rm -f "$work/r.keys"
    start_through "$(command -v strace) -f -qq -o /dev/null -e trace=fchmod -e inject=fchmod:delay_exit=6000000:when=1" \
        --record "$work/r.keys"
    xdotool key F12
    temporary_made() { [ -n "$(find "$work/shots" -name '.zevra-*')" ]; }
    wait_until temporary_made || fail "F12 began no picture: $(ls -A "$work/shots")"
    # To the game itself: strace would pass it on and let the save go.
    kill -TERM "$(ps -o pid= --ppid "$game")"
    expect_exit 143
    [ -z "$(ls -A "$work/shots")" ] || fail "a stop during a stalled save left $(ls -A "$work/shots")"
    [ ! -e "$work/r.keys" ] || fail "a stop during a stalled save left its empty recording"
}

# The window's start, seen under strace: it starts no other program (no session bus launched
# where there is none) and reads no table of compose sequences, services the game does not use.
scenario_lean_start() {
    traced="$(command -v strace) -f -qq -e trace=execve,openat,read,close -o $work/start.trace"
    start --windowed
    traced=""
    "$probe" close "$window"
    expect_exit 0
    started="$(grep -c 'execve(' "$work/start.trace")" || true
    [ "$started" -eq 1 ] ||
        fail "the start tried to run other programs: $(grep 'execve(' "$work/start.trace" |
            sed 's/.*execve("\([^"]*\)".*/\1/' | grep -vx "$zevra" | sort -u | tr '\n' ' ')"
    # The bytes read from each Compose file opened, until it is closed.
    composed="$(awk '/\/Compose", O_RDONLY/ && !/= -1/ { fd = $NF; reading = 1; next }
        reading && $0 ~ "read\\(" fd "," { split($0, got, "= "); bytes += got[2] }
        reading && $0 ~ "close\\(" fd "\\)" { reading = 0 } END { print bytes + 0 }' \
        "$work/start.trace")"
    [ "$composed" -eq 0 ] || fail "the start read $composed bytes of compose sequences"
}

# The picture's fit, measured from outside: the title's green screen, held by a slow count,
# against the black bars, in windows of three shapes. A signal during the pause is handled
# by the program itself.
scenario_fit_and_signals() {
    start --windowed --count-rate 1
    for size in "1280 960" "1400 700" "1000 900"; do
        # shellcheck disable=SC2086
        xdotool windowsize "$window" $size
        wait_until "$probe" edges "$window" || fail "the picture does not fit $size to the pixel"
    done
    kill -TERM "$game"
    expect_exit 143

    start --windowed
    kill -INT "$game"
    expect_exit 130

    # The terminal closed (SIGHUP): the window ends as when it is asked to, with 129.
    start --windowed
    kill -HUP "$game"
    expect_exit 129
}

# --scale 3 (1920 x 1440) cannot fit the 1600 x 1200 screen: the window takes the largest
# whole scale that fits with its frame, 2, says so, and lies wholly on the screen.
scenario_scale_too_big() {
    start --scale 3
    wait_until geometry_is 1280x960 || fail "--scale 3 gave a window of $(geometry)"
    position() { xdotool getwindowgeometry "$window" | awk '/Position/ { print $2 }'; }
    on_screen() {
        x="${1%,*}"
        y="${1#*,}"
        [ "$x" -ge 0 ] && [ "$y" -gt 0 ] && [ $((x + 1280)) -le 1600 ] && [ $((y + 960)) -le 1200 ]
    }
    wait_until on_screen "$(position)" || fail "the window at $(position) is not wholly on the screen"
    grep -q "does not fit the desktop.*using --scale 2" "$work/game.err" ||
        fail "no notice of the smaller scale: $(cat "$work/game.err")"
    "$probe" close "$window"
    expect_exit 0
}

# Where not even --scale 1 fits, the window takes the largest 4:3 size that fits, as without a
# scale, never below the smallest window, and says which it took: 640 x 480 (openbox's frame
# leaves 638 x 455), and 320 x 200, where even the smallest window does not fit.
scenario_scale_on_small_desktops() {
    for case in "640x480 2 606x455 a window of 606 x 455, the largest that fits" \
        "320x200 16 320x240 the smallest window, 320 x 240, which does not fit either" \
        "320x200 1 320x240 the smallest window, 320 x 240, which does not fit either"; do
        # shellcheck disable=SC2086 # the case's words
        set -- $case
        desktop="$1" scale="$2" size="$3"
        shift 3
        use_display "$desktop"
        start --scale "$scale"
        wait_until geometry_is "$size" || fail "--scale $scale at $desktop gave a window of $(geometry)"
        wait_until grep -q "does not fit the desktop" "$work/game.err" ||
            fail "--scale $scale at $desktop: no notice"
        said="$(cat "$work/game.err")"
        [ "$said" = "zevra: a window of --scale $scale ($((scale * 640)) x $((scale * 480))) does not fit the desktop (${desktop%x*} x ${desktop#*x}); using $*" ] ||
            fail "--scale $scale at $desktop said: $said"
        "$probe" close "$window"
        expect_exit 0
    done
}

# The display there, but no descriptor or memory left for its connection (strace makes the
# connection's socket fail): told as what it is, never as a missing display.
scenario_start_short_of_handles() {
    gone() { ! kill -0 "$game" 2>/dev/null; }
    for case in "ENFILE:too many open files" "EMFILE:too many open files" "ENOMEM:out of memory"; do
        error="${case%%:*}"
        # In the background: a start the injection missed opens its window and waits.
        strace -f -qq -o /dev/null -e trace=socket -e inject=socket:error="$error" \
            "$zevra" --windowed 2>"$work/err" &
        game=$!
        wait_until gone ||
            fail "with the display's socket refused ($error) the game started: $(cat "$work/err")"
        status=0
        wait "$game" || status=$?
        game=""
        said="$(cat "$work/err")"
        case "${case#*:}" in
        "out of memory") expected="zevra: out of memory" ;;
        *) expected="zevra: cannot open the window: ${case#*:}" ;;
        esac
        if [ "$status" -ne 1 ] || [ "$said" != "$expected" ]; then
            fail "with the display's socket refused ($error) the start said \"$said\", status $status"
        fi
    done
}

# A signal at any moment of the start, even before the window: never taken for the player's N.
scenario_signal_during_start() {
    for ms in 0 10 20 30 40 50; do
        ended="$("$probe" signal-after "$ms" 15 "$zevra" --windowed 2>/dev/null)"
        case "$ended" in
            "exited 143" | "signalled 15") ;;
            *) fail "SIGTERM after $ms ms: the game $ended" ;;
        esac
    done
}

# A display that stops answering (its server stopped): SIGTERM still ends the game, with 143,
# whether it comes while the game connects or in the middle of a game, where a library waits
# on the display for ever.
scenario_signal_while_display_stopped() {
    gone() { ! kill -0 "$game" 2>/dev/null; }
    holds_a_socket() {
        for fd in "/proc/$game/fd"/*; do
            case "$(readlink "$fd")" in socket:*) return 0 ;; esac
        done
        return 1
    }
    resume() { kill -CONT "$display_server"; }
    kill -STOP "$display_server"
    rm -f "$work/pid" "$work/status"
    (cd "$work" && exec "$probe" launch "$work/pid" "$work/status" "$zevra" --windowed \
        2>"$work/game.err") &
    launcher=$!
    wait_until test -s "$work/pid" || { resume; fail "the game did not start"; }
    game="$(cat "$work/pid")"
    wait_until holds_a_socket || { resume; fail "the game never connected to the display"; }
    kill -TERM "$game"
    wait_until gone || { resume; fail "SIGTERM did not end a start on a stopped display"; }
    resume
    expect_exit 143

    start --windowed
    kill -STOP "$display_server"
    kill -TERM "$game"
    wait_until gone || { resume; fail "SIGTERM did not end a game whose display stopped"; }
    resume
    expect_exit 143
}

# 500 keys typed at once, during a message pause and the redraws after it, are all read: the
# window ends on the headless runner's screen of the same keys.
scenario_typed_ahead_burst() {
    burst=""
    for _ in $(seq 100); do burst="${burst}16
"; done
    for hole in $jumps; do
        burst="${burst}${hole}
"
    done
    while [ "${#burst}" -lt 500 ]; do burst="${burst}x"; done
    printf '1\n1\n%s' "$burst" | dump burst
    grep -q "SUPER GENIUS" "$work/burst.txt" || fail "the burst's keys do not win the game"
    start --windowed
    xdotool type --delay 30 "1"
    xdotool key Return
    xdotool type --delay 30 "1"
    xdotool key Return
    # One xdotool call for all 500 keys, a newline typed as Return.
    # shellcheck disable=SC2046
    xdotool key --delay 0 $(printf '%s' "$burst" | tr '\n' 'R' | sed 's/./& /g; s/R/Return/g') >/dev/null
    wait_until matches "$work/burst.png" || fail "keys typed ahead were lost"
    wait_until exact "$work/burst.png" ||
        fail "the picture drawn in parts is not the whole one: $(tail -n 1 "$work/last-try")"
    "$probe" close "$window"
    expect_exit 0
}

# Where the typing cursor stood is drawn again as it moves and blinks: a key typed at the turn's
# prompt (its cursor the cell's upper and lower scan lines) as the keypad goes, so that the
# picture with the cursor lit is drawn whole, leaves nothing of the cursor once it blinks off,
# in a window whose picture is no whole number of the screen's pixels (its cursor's bands round
# a pixel past the cell's part of the picture).
scenario_cursor_leaves_nothing() {
    printf '5\n4' | dump turn_echo
    start --windowed
    xdotool type --delay 30 "5"
    xdotool key Return
    xdotool windowsize "$window" 1228 921
    wait_until geometry_is 1228x921 || fail "a window sized 1228 x 921 is $(geometry)"
    # A click beside the discs types nothing and shows the keypad; the key takes it away. Twice:
    # the first click also brings the pointer in, whose events may draw the window whole again
    # once the cursor is off.
    for typed in first again; do
        xdotool mousemove --window "$window" 2 2 click 1
        wait_until "$probe" keypad "$window" shown || fail "no keypad for a click beside the discs"
        xdotool type "4"
        wait_until exact "$work/turn_echo.png" ||
            fail "the cursor left a trace where it stood ($typed): $(tail -n 1 "$work/last-try")"
        xdotool key BackSpace
    done
    "$probe" close "$window"
    expect_exit 0
}

# Leaving a full-screen start on the desktops of smaller laptops gives the window a start in a
# window has there: its frame wholly on the screen, resizable, never smaller than 320 x 240;
# the pointer stays where it is on the screen, hidden in full screen and shown in a window; the
# notice of F12 lies over the picture.
scenario_small_desktops() {
    inside() {
        xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
            /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
    }
    inside_is() { [ "$(inside)" = "$1" ]; }
    frame_on_screen() { # WIDTH HEIGHT: the window, its frame included, lies on a screen that size
        # shellcheck disable=SC2046
        set -- "$1" "$2" $(inside) $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        [ $# -eq 10 ] && [ $(($3 - $7)) -ge 0 ] && [ $(($4 - $9)) -ge 0 ] &&
            [ $(($3 + $5 + $8)) -le "$1" ] && [ $(($4 + $6 + ${10})) -le "$2" ]
    }
    pointer_is() { [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "$1" ]; }
    # The window manager may still be busy with the last toggle: the size is asked again until
    # the window has it (or another it insists on).
    resized_to() { xdotool windowsize "$window" "$1" "$2"; sleep 0.2; geometry_is "$3"; }
    for desktop in 1366x768 1024x768; do
        use_display "$desktop"
        width="${desktop%x*}"
        height="${desktop#*x}"
        start --windowed
        wait_until frame_on_screen "$width" "$height" ||
            fail "a start in a window at $desktop lies at $(inside), off the screen"
        windowed="$(inside)"
        "$probe" close "$window"
        expect_exit 0
        rm -rf "$work/shots" && mkdir "$work/shots"
        start --screenshot-dir "$work/shots"
        wait_until geometry_is "$desktop" || fail "a start at $desktop is not full screen: $(geometry)"
        # In full screen the notice lies over the picture, not over the bars beside it.
        xdotool key F12
        wait_until shot_saved || fail "F12 in full screen at $desktop saved no screenshot"
        for shot in "$work"/shots/zevra-*.png; do break; done
        notice_tells "$shot" || fail "F12's notice in full screen at $desktop: $(cat "$work/last-try")"
        # The pointer shows while the mouse moves, and hides in full screen once it stops.
        xdotool mousemove 700 300
        wait_until "$probe" pointer "$window" shown || fail "the moved pointer is hidden at $desktop"
        wait_until "$probe" pointer "$window" hidden ||
            fail "the pointer stays in full screen at $desktop"
        xdotool key alt+Return
        wait_until inside_is "$windowed" ||
            fail "leaving full screen at $desktop gave $(inside), a start in a window $windowed"
        frame_on_screen "$width" "$height" || fail "the window left at $desktop is off the screen"
        wait_until pointer_is "x:700 y:300" || fail "the pointer moved to $(xdotool getmouselocation)"
        # In a window the pointer shows, also while the keyboard types.
        wait_until "$probe" pointer "$window" shown || fail "the pointer is hidden in a window"
        xdotool key shift
        sleep 0.3
        "$probe" pointer "$window" shown || fail "a key hid the pointer in a window"
        # Into full screen and out again: the same window, the pointer where it was.
        xdotool key F11
        wait_until geometry_is "$desktop" || fail "F11 at $desktop gave $(geometry)"
        wait_until pointer_is "x:700 y:300" ||
            fail "into full screen the pointer moved: $(xdotool getmouselocation)"
        wait_until "$probe" pointer "$window" hidden || fail "F11 left the pointer over the picture"
        xdotool key F11
        wait_until inside_is "$windowed" || fail "leaving full screen again gave $(inside)"
        wait_until pointer_is "x:700 y:300" ||
            fail "the pointer moved to $(xdotool getmouselocation) again"
        wait_until resized_to 700 525 700x525 ||
            fail "the window left at $desktop is $(geometry), not resized"
        wait_until resized_to 100 80 320x240 ||
            fail "a window made 100 x 80 is $(geometry), not 320 x 240"
        "$probe" close "$window"
        expect_exit 0
    done
}

# The first picture the window shows is the title's first, fitted at 4:3 to the window as it
# shows: in full screen, and in a window that a small desktop's room has it placed anew as it
# shows (its first picture drawn while it mapped is drawn again at the size it came to).
scenario_first_picture() {
    "$zevra" --headless --keys /dev/null --dump-frames "$work/frames" || [ $? -eq 3 ]
    for desktop in 1024x768 1600x1200; do
        use_display "$desktop"
        for start in --windowed ""; do
            # shellcheck disable=SC2086 # the start's option, or none: full screen
            "$probe" first-picture "$work/frames/00001.png" "$zevra" $start --count-rate 1 \
                >"$work/first" ||
                fail "the first picture at $desktop ${start:-in full screen}: $(cat "$work/first")"
        done
    done
}

for name in "$@"; do
    test_name="window test, $name"
    # Every scenario but those of small desktops starts on the 1600 x 1200 screen.
    case "$name" in
    small_desktops | scale_on_small_desktops | first_picture | coach_in_full_screen | desktop_density) ;;
    *) use_display ;;
    esac
    "scenario_$name"
    echo "window test, $name: passed"
done

#!/bin/sh
# The Windows build under Wine: the zip holds what it should (its texts with Windows' line
# ends, the licences of what it is made of as the build's sources give them) and needs no DLL
# but Windows' own and its SDL2.dll; zevra.exe carries its manifest and version; it plays
# headless to the same files as the Linux build, with Windows paths; a bad key script gets
# its status and message; and the window, under Xvfb with a window manager, shows the headless
# runner's picture of the same keys, saves F12 into Pictures and leaves full screen for a
# window that fits and can be resized.
#   windows_test.sh ZIP LINUX_ZEVRA X11_PROBE WINEPREFIX SOURCES
# SOURCES: the sources scripts/build-windows fetched.
set -eu
zip="$(realpath "$1")"
zevra="$(realpath "$2")"
probe="$(realpath "$3")"
WINEPREFIX="$(realpath -m "$4")"
export WINEPREFIX
sources="$(realpath "$5")"
# No debug chatter, and no offer to download Wine's Mono or Gecko: the game needs neither.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work="$(mktemp -d)"
test_name="windows test"
# shellcheck source-path=SCRIPTDIR source=../support/display.sh
. "$(dirname "$0")/../support/display.sh"
cleanup() {
    wineserver -k 2>/dev/null || true
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
# A path of the work folder as Windows sees it (Wine's Z: is /), with backslashes.
windows_path() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }

# The zip: exactly the program, SDL2.dll, the README, the licence and the third-party notices,
# in one folder; every text with CR LF line ends.
folder="$(basename "$zip" .zip)"
unzip -Z1 "$zip" | sort >"$work/listing"
printf '%s\n' "$folder/" "$folder/LICENSE.txt" "$folder/README.txt" "$folder/SDL2.dll" \
    "$folder/THIRD-PARTY-NOTICES.txt" "$folder/zevra.exe" | sort >"$work/expected"
cmp -s "$work/listing" "$work/expected" || fail "the zip holds: $(cat "$work/listing")"
(cd "$work" && unzip -q "$zip")
exe="$work/$folder/zevra.exe"
for text in "$work/$folder"/*.txt; do
    awk '!/\r$/ { bad = 1 } END { exit bad }' "$text" ||
        fail "$(basename "$text") has lines without CR LF"
done
grep -q "^To quit: answer N" "$work/$folder/README.txt" || fail "README.txt does not say how to quit"

# The notices: each library's licence as the source the build used gives it, under that
# source's version, and the MinGW-w64 runtime's parts as Debian's copyright file of the
# installed version gives them.
notices="$work/$folder/THIRD-PARTY-NOTICES.txt"
rule="----------------------------------------------------------------------"
licence_in_notices() { # NAME SOURCE_PACKAGE: the text of its section
    version="$(basename "$(ls "$sources/$2"_*.dsc)" .dsc | sed 's/^[^_]*_//')"
    tr -d '\r' <"$notices" | awk -v title="$1 $version " -v rule="$rule" '
        index($0, title) == 1 { found = 1; getline; getline; next }
        found && $0 == rule { exit }
        found { lines[++count] = $0 }
        END { for (i = 1; i < count; ++i) print lines[i] }'
}
for licence in "SDL2 libsdl2 LICENSE.txt" "libpng libpng1.6 LICENSE" "zlib zlib LICENSE"; do
    # shellcheck disable=SC2086 # three words
    set -- $licence
    licence_in_notices "$1" "$2" | cmp -s - "$sources/$2/$3" ||
        fail "THIRD-PARTY-NOTICES.txt does not hold $2's $3 under its version"
done
mingw="$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
tr -d '\r' <"$notices" >"$work/notices"
grep -q "^MinGW-w64 $mingw (in zevra.exe)" "$work/notices" || fail "no MinGW-w64 $mingw notice"
for stanza in "Files: mingw-w64-libraries/winpthreads/\*" "Files: mingw-w64-crt/crt/\*" \
    "License: ZPL-2.1" "License: expat" "License: BSD-3-clause-Lockless"; do
    grep -q "^$stanza" "$work/notices" || fail "the MinGW-w64 notice lacks $stanza"
done

# The manifest and the version, read back from the program's resources.
x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$exe" "$work/resources"
for line in '<dpiAwareness [^>]*>PerMonitorV2' '<dpiAware [^>]*>true/pm<' \
    '<requestedExecutionLevel level="asInvoker"' 'UTF-8</activeCodePage>' \
    'supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"' \
    'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
    grep -aq "$line" "$work/resources" || fail "zevra.exe's manifest lacks $line"
done
version="$(echo "$folder" | sed 's/^zevra-//; s/-windows-x64$//')"
x86_64-w64-mingw32-strings -el "$work/resources" >"$work/version-strings"
for field in FileVersion ProductVersion; do
    grep -A1 -x "$field" "$work/version-strings" | grep -qx "$version" ||
        fail "zevra.exe's $field is not $version"
done
for field in ProductName FileDescription LegalCopyright; do
    grep -qx "$field" "$work/version-strings" || fail "zevra.exe carries no $field"
done
# Nothing imported from outside the zip but Windows' own libraries.
for binary in "$exe" "$work/$folder/SDL2.dll"; do
    x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print $3 }' >"$work/imports"
    while read -r dll; do
        case "$(echo "$dll" | tr '[:upper:]' '[:lower:]')" in
        sdl2.dll | kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll | \
            shell32.dll | ole32.dll | oleaut32.dll | imm32.dll | setupapi.dll | version.dll | \
            winmm.dll) ;;
        *) fail "$(basename "$binary") imports $dll, which is neither Windows' nor in the zip" ;;
        esac
    done <"$work/imports"
done

# Every Wine process, the prefix's own included, sees the one display.
start_display ""
# The game's icon is in the program, for Explorer and the taskbar.
x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.rsrc' || fail "zevra.exe carries no resources"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"

# A whole winning game, headless, from a key script named by a Windows path: the same PNG and
# text, byte for byte, as the Linux build's.
{
    printf '1\n'
    for hole in 4 1 9 2 11 4 12 5 2 7 3 8 10 3 1 6 7 9 14 12 6 13 12 14 15 13; do
        printf '%s\n' "$hole"
    done
    printf 'n'
} >"$work/won.keys"
"$zevra" --headless --keys "$work/won.keys" --dump "$work/linux" --dump-each "$work/linux-frames"
status=0
wine "$exe" --headless --keys "$(windows_path "$work/won.keys")" \
    --dump "$(windows_path "$work/windows")" \
    --dump-each "$(windows_path "$work/windows-frames")" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the headless game ended with $status: $(cat "$work/err")"
cmp -s "$work/linux.png" "$work/windows.png" || fail "the PNG dumps differ"
cmp -s "$work/linux.txt" "$work/windows.txt" || fail "the text dumps differ"
frames() { find "$1" -mindepth 1 -maxdepth 1 | wc -l; }
[ "$(frames "$work/windows-frames")" -eq "$(frames "$work/linux-frames")" ] ||
    fail "--dump-each wrote $(frames "$work/windows-frames") files"
for frame in "$work"/linux-frames/*; do
    cmp -s "$frame" "$work/windows-frames/$(basename "$frame")" ||
        fail "the frame $(basename "$frame") differs"
done

# The same game on both, time included: each key script of tests/surfaces ends on the same
# picture and text, and the game asks for pauses of the same lengths (--pauses): a count or a
# rate worked out in Windows' 32-bit long would differ.
surfaces="$(cd "$(dirname "$0")/../surfaces" && pwd)"
for script in "$surfaces"/*.keys; do
    name="$(basename "$script" .keys)"
    "$zevra" --headless --keys "$script" --dump "$work/linux-$name" \
        --pauses "$work/linux-$name.pauses" 2>/dev/null || true
    wine "$exe" --headless --keys "$(windows_path "$script")" \
        --dump "$(windows_path "$work/windows-$name")" \
        --pauses "$(windows_path "$work/windows-$name.pauses")" 2>/dev/null || true
    for part in png txt pauses; do
        cmp -s "$work/linux-$name.$part" "$work/windows-$name.$part" ||
            fail "tests/surfaces/$name.keys: its $part file differs from Linux's" \
                "($(tr '\n' ' ' <"$work/windows-$name.pauses" 2>/dev/null) against" \
                "$(tr '\n' ' ' <"$work/linux-$name.pauses"))"
    done
done
echo "windows test: $(find "$surfaces" -name '*.keys' | wc -l) scripts of tests/surfaces give" \
    "the same pictures and pauses as on Linux"

# Names beyond the ANSI code page: the same game from a script in a folder of Japanese name,
# dumped there.
mkdir -p "$work/日本"
cp "$work/won.keys" "$work/日本/鍵.keys"
status=0
(cd "$work" && wine "$exe" --headless --keys '日本\鍵.keys' --dump '日本\出力' \
    --dump-each '日本\コマ') 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the game from 日本\\鍵.keys ended with $status: $(cat "$work/err")"
cmp -s "$work/linux.png" "$work/日本/出力.png" || fail "the dump in 日本 differs"
cmp -s "$work/linux.txt" "$work/日本/出力.txt" || fail "the text dump in 日本 differs"
count() { find "$1" -mindepth 1 -maxdepth 1 | wc -l; }
[ "$(count "$work/日本/コマ")" -eq "$(count "$work/linux-frames")" ] ||
    fail "--dump-each 日本\\コマ wrote $(count "$work/日本/コマ") files"

# A bad key script: status 2 and its one-line message.
printf '5\n{Foo}\n' >"$work/bad.keys"
status=0
wine "$exe" --headless --keys "$(windows_path "$work/bad.keys")" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a bad key script ended with $status"
grep -q "^zevra: key script line 2, column 1: unknown key name {Foo}" "$work/err" ||
    fail "a bad key script said: $(cat "$work/err")"

# A dump over the key script, named or on standard input: refused, the script as it was.
printf '5\n0\nn' >"$work/victim.txt"
cp "$work/victim.txt" "$work/victim.before"
for how in named stdin; do
    status=0
    if [ "$how" = named ]; then
        (cd "$work" && wine "$exe" --headless --keys victim.txt --dump victim) 2>"$work/err" ||
            status=$?
    else
        (cd "$work" && wine "$exe" --headless --dump victim <victim.txt) 2>"$work/err" ||
            status=$?
    fi
    [ "$status" -eq 2 ] || fail "a dump over the $how script ended with $status"
    cmp -s "$work/victim.txt" "$work/victim.before" || fail "a dump replaced the $how script"
    grep -q "^zevra: --dump victim would overwrite the key script victim.txt" "$work/err" ||
        fail "a dump over the $how script said: $(cat "$work/err")"
done

# A frame folder that holds the key script under a frame's name in other letters' case (the
# same file to Windows): refused, the script as it was.
for frames in "fe 0001.TXT --dump-each" "ff 00001.PNG --dump-frames"; do
    # shellcheck disable=SC2086 # three words
    set -- $frames
    mkdir -p "$work/$1"
    cp "$work/victim.before" "$work/$1/$2"
    status=0
    (cd "$work" && wine "$exe" --headless --keys "$1\\$2" "$3" "$1") 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "$3 $1 over the key script $1\\$2 ended with $status"
    cmp -s "$work/$1/$2" "$work/victim.before" || fail "$3 $1 replaced the key script $1\\$2"
    grep -q "^zevra: $1 already holds frames of another run ($2)" "$work/err" ||
        fail "$3 $1 over the key script $1\\$2 said: $(cat "$work/err")"
done

# Standard input is read as bytes: CR LF is one Enter, and a Ctrl+Z is refused as any byte
# that is no key, never taken for the end of the input.
tr -d '\r' <"$work/won.keys" | sed 's/$/\r/' >"$work/won-crlf.keys"
status=0
(cd "$work" && wine "$exe" --headless --dump crlf <won-crlf.keys) 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "a CR LF script on standard input ended with $status: $(cat "$work/err")"
cmp -s "$work/linux.png" "$work/crlf.png" || fail "a CR LF script on standard input played otherwise"
printf '5\r\n0\r\n\032n' >"$work/ctrl-z.keys"
status=0
(cd "$work" && wine "$exe" --headless <ctrl-z.keys) 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a Ctrl+Z on standard input ended with $status: $(cat "$work/err")"
grep -q "^zevra: key script line 3, column 1: character 0x1A is not a key" "$work/err" ||
    fail "a Ctrl+Z on standard input said: $(cat "$work/err")"

# A dump whose name is longer than Windows' old limit of 260 characters is written; one that
# cannot be written (a folder in its place, a device's name) is said in Windows' words, and
# leaves no temporary behind.
long="$(printf '%0200d' 0 | tr 0 l)"
mkdir -p "$work/$long/$long/blocked.png" "$work/blocked.png"
status=0
wine "$exe" --headless --keys "$(windows_path "$work/won.keys")" \
    --dump "$(windows_path "$work/$long/$long/shot")" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "a dump of a long name ended with $status: $(cat "$work/err")"
cmp -s "$work/linux.png" "$work/$long/$long/shot.png" || fail "the dump of a long name differs"
cmp -s "$work/linux.txt" "$work/$long/$long/shot.txt" || fail "the text of a long name differs"
for name in blocked CON "$long\\$long\\blocked"; do
    status=0
    (cd "$work" && wine "$exe" --headless --dump "$name" <won.keys) 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "a dump to $name ended with $status: $(cat "$work/err")"
    grep -qF "zevra: cannot write $name.png: " "$work/err" ||
        fail "a dump to $name said: $(cat "$work/err")"
    ! grep -q "Windows error" "$work/err" || fail "a dump to $name said: $(cat "$work/err")"
    # One line, ending as the C library's texts do: Windows' sentence without its full stop.
    if [ "$(tr -d '\r' <"$work/err" | wc -l)" -ne 1 ] || tr -d '\r' <"$work/err" | grep -q '\.$'; then
        fail "a dump to $name said, not in one line without a full stop: $(cat "$work/err")"
    fi
done
leftovers="$(find "$work" -name '.zevra-*')"
[ -z "$leftovers" ] || fail "failed dumps left temporaries: $leftovers"

# A dump to a name already dumped replaces it.
status=0
(cd "$work" && wine "$exe" --headless --dump twice <"$work/victim.before") 2>"$work/err" ||
    status=$?
[ "$status" -eq 0 ] || fail "the first dump ended with $status: $(cat "$work/err")"
! cmp -s "$work/linux.png" "$work/twice.png" || fail "the first dump is already the second's"
(cd "$work" && wine "$exe" --headless --keys won.keys --dump twice) 2>"$work/err" ||
    fail "the second dump failed: $(cat "$work/err")"
cmp -s "$work/linux.png" "$work/twice.png" || fail "a second dump did not replace the first"

# The window: keys typed with xdotool, the picture compared at 4:3 with the headless dump.
printf '5\n0\n' | "$zevra" --headless --dump "$work/board" || [ $? -eq 3 ]
wine "$exe" --windowed 2>"$work/window.err" &
game=$!
find_window() {
    window="$(xdotool search --onlyvisible --name '^The Zevra Game' 2>/dev/null | head -n 1)"
    [ -n "$window" ]
}
wait_until find_window || fail "no window appeared: $(cat "$work/window.err")"
window="$(xdotool search --onlyvisible --name '^The Zevra Game' | head -n 1)"
xdotool windowfocus --sync "$window" 2>/dev/null || true
"$zevra" --headless --keys /dev/null --dump "$work/prompt" || [ $? -eq 3 ]
wait_until "$probe" match "$window" "$work/prompt.png" || fail "the window shows no prompt"
xdotool type --delay 50 "5"
xdotool key Return
xdotool type --delay 50 "0"
xdotool key Return
wait_until "$probe" match "$window" "$work/board.png" ||
    fail "the window does not show the headless picture"
# F12 saves into the user's Pictures folder, and says so with Windows' separators.
pictures="$WINEPREFIX/drive_c/users/$(id -un)/Pictures"
# The prefix is the test's own, kept between runs: no shot of an earlier run counts.
rm -f "$pictures"/zevra-*.png
xdotool key F12
shot_saved() { ls "$pictures"/zevra-*.png >/dev/null 2>&1; }
wait_until shot_saved || fail "F12 saved nothing in $pictures"
# The notice, read from the window, names the file with backslashes alone.
for shot in "$pictures"/zevra-*.png; do break; done
wait_until "$probe" notice "$window" || fail "F12 showed no notice: $(cat "$work/last-try")"
said="$(tail -n 1 "$work/last-try")"
case "$said" in
*/*) fail "F12's notice mixes separators: $said" ;;
"Screenshot saved: "*"\\Pictures\\$(basename "$shot")") ;;
*) fail "F12's notice does not name $(basename "$shot") in Pictures: $said" ;;
esac
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
windowed="$(geometry)"
"$probe" close "$window"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the window's close ended the game with $status"

# F12 twice in one second into a folder of a name beyond ASCII, made by the first shot, and
# into the Pictures folder of a user whose name is beyond ASCII (the profile set through cmd,
# as Wine sets its own): two pictures there each time, no temporary left, and no twin folder
# of the name read in another code page ("CafÃ©").
users="$WINEPREFIX/drive_c/users"
find "$users/Public" -maxdepth 1 -name 'Caf*' -exec rm -rf {} +
find "$users" -maxdepth 1 -name 'Zo*' -exec rm -rf {} +
mkdir -p "$users/Zoë/Pictures"
for asked in 'C:\users\Public\Café' 'C:\users\Zoë'; do
    case "$asked" in
    *Café)
        shots="$users/Public/Café"
        wine "$exe" --windowed --screenshot-dir "$asked" 2>"$work/window.err" &
        ;;
    *)
        shots="$users/Zoë/Pictures"
        wine cmd /c "set USERPROFILE=$asked&& $(windows_path "$exe") --windowed" \
            2>"$work/window.err" &
        ;;
    esac
    game=$!
    wait_until find_window || fail "no window appeared for F12 into $asked: $(cat "$work/window.err")"
    window="$(xdotool search --onlyvisible --name '^The Zevra Game' | head -n 1)"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    wait_until "$probe" match "$window" "$work/prompt.png" || fail "the window shows no prompt"
    xdotool key F12 F12
    two_shots() { [ "$(find "$shots" -name 'zevra-*.png' | wc -l)" -eq 2 ]; }
    wait_until two_shots ||
        fail "F12 twice into $asked saved: $(ls -A "$shots" 2>&1) (notice: $("$probe" notice "$window" 2>&1))"
    "$probe" close "$window"
    status=0
    wait "$game" || status=$?
    [ "$status" -eq 0 ] || fail "the game of F12 into $asked ended with $status"
    leftovers="$(find "$users" -name '.zevra-*')"
    [ -z "$leftovers" ] || fail "F12 into $asked left temporaries: $leftovers"
    twins="$(find "$users" "$users/Public" -maxdepth 1 \( -name 'Caf*' -o -name 'Zo*' \) \
        ! -name 'Café' ! -name 'Zoë')"
    [ -z "$twins" ] || fail "F12 into $asked made a twin folder: $twins"
done

# A start in full screen, left with Alt+Enter: the window of a start in a window, its frame on
# the screen, resizable. (Its smallest size is Windows' to keep, when the frame is dragged;
# Wine's X11 windows leave it to the window manager, which is never told.)
wine "$exe" 2>"$work/window.err" &
game=$!
wait_until find_window || fail "no full-screen window appeared: $(cat "$work/window.err")"
window="$(xdotool search --onlyvisible --name '^The Zevra Game' | head -n 1)"
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_until geometry_is 1600x1200 || fail "the start is not full screen: $(geometry)"
xdotool key alt+Return
wait_until geometry_is "$windowed" ||
    fail "leaving full screen gave $(geometry), a start in a window $windowed"
frame_on_screen() {
    # shellcheck disable=SC2046
    set -- $(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print x, y, w, h }') $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ $# -eq 8 ] && [ $(($1 - $5)) -ge 0 ] && [ $(($2 - $7)) -ge 0 ] &&
        [ $(($1 + $3 + $6)) -le 1600 ] && [ $(($2 + $4 + $8)) -le 1200 ]
}
wait_until frame_on_screen || fail "the window left full screen is off the screen"
xdotool windowsize "$window" 700 525
wait_until geometry_is 700x525 || fail "the window left full screen is $(geometry), not resized"
"$probe" close "$window"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the full-screen start's close ended the game with $status"
echo "windows test: all passed"

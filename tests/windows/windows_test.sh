#!/bin/sh
# The Windows build under Wine: the zip holds what it should and needs no DLL but Windows' own
# and its SDL2.dll; zevra.exe plays headless to the same files as the Linux build, with
# Windows paths; a bad key script gets its status and message; and the window, under Xvfb
# with a window manager, shows the headless runner's picture of the same keys.
#   windows_test.sh ZIP LINUX_ZEVRA X11_PROBE WINEPREFIX
set -eu
zip="$(realpath "$1")"
zevra="$(realpath "$2")"
probe="$(realpath "$3")"
WINEPREFIX="$(realpath -m "$4")"
export WINEPREFIX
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

# The zip: exactly the program, SDL2.dll, the README and the licence, in one folder.
folder="$(basename "$zip" .zip)"
unzip -Z1 "$zip" | sort >"$work/listing"
printf '%s\n' "$folder/" "$folder/LICENSE.txt" "$folder/README.txt" "$folder/SDL2.dll" \
    "$folder/zevra.exe" | sort >"$work/expected"
cmp -s "$work/listing" "$work/expected" || fail "the zip holds: $(cat "$work/listing")"
(cd "$work" && unzip -q "$zip")
exe="$work/$folder/zevra.exe"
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
start_display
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
"$probe" close "$window"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the window's close ended the game with $status"
echo "windows test: all passed"

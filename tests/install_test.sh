#!/bin/sh
# install_test.sh BUILD_DIR SIZE...: an install into a scratch folder puts every file where a
# desktop looks for it (an icon of each SIZE), the desktop entry validates and the manual page
# renders without a warning.
set -eu
build="$1"
shift
[ "$#" -gt 0 ] || { echo "install test: no icon sizes given" >&2; exit 1; }
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
prefix="$root/usr"
for path in bin/zevra share/applications/zevra.desktop share/man/man6/zevra.6.gz \
    share/doc/zevra/README.md share/doc/zevra/LICENSE; do
    [ -f "$prefix/$path" ] || fail "no $path"
done
for size in "$@"; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/zevra.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "the ${size}x${size} icon is $(file -b "$icon")"
done
[ -x "$prefix/bin/zevra" ] || fail "the program is not executable"
"$prefix/bin/zevra" --version | grep -q '^zevra ' || fail "the installed program does not run"
# One version: the program, its manual page and its metainfo say the project's.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ "$("$prefix/bin/zevra" --version)" = "zevra $version" ] ||
    fail "zevra --version says $("$prefix/bin/zevra" --version), the project is $version"
zcat "$prefix/share/man/man6/zevra.6.gz" | head -n 1 | grep -qF "\"zevra $version\"" ||
    fail "the manual page is of another version: $(zcat "$prefix/share/man/man6/zevra.6.gz" | head -n 1)"
grep -qF "<release version=\"$version\"" "$prefix/share/metainfo/org.example.zevra.metainfo.xml" ||
    fail "the metainfo has no release $version"
desktop-file-validate "$prefix/share/applications/zevra.desktop" || fail "the desktop entry is not valid"
grep -q "^Exec=zevra --windowed" "$prefix/share/applications/zevra.desktop" ||
    fail "the desktop entry has no action to play in a window"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.zevra.metainfo.xml" >"$root/appstream.log" 2>&1 ||
    fail "the AppStream metainfo is not valid: $(cat "$root/appstream.log")"
warnings="$(zcat "$prefix/share/man/man6/zevra.6.gz" | groff -ww -z -man 2>&1)"
[ -z "$warnings" ] || fail "the manual page warns: $warnings"
MANWIDTH=80 man -l "$prefix/share/man/man6/zevra.6.gz" 2>"$root/man.err" | grep -q "HOW TO PLAY" ||
    fail "man -l shows no page"
MANWIDTH=80 man -l "$prefix/share/man/man6/zevra.6.gz" 2>/dev/null | grep -q "FAITHFULNESS" ||
    fail "the manual page has no FAITHFULNESS section"
# Every file of /usr the manual names is where it says (the faithfulness page).
named="$(zcat "$prefix/share/man/man6/zevra.6.gz" | grep -o '/usr/[^ ]*[^ .]' | sort -u)"
[ -n "$named" ] || fail "the manual names no installed file"
for path in $named; do
    [ -e "$root$path" ] || fail "the manual names $path, which is not installed"
done
# The doc folder holds what a player reads, and the links of its README lead there.
docs="$prefix/share/doc/zevra"
for notes in HACKING.md BENCHMARKS.md docs web.png web-phone.png; do
    [ ! -e "$docs/$notes" ] || fail "the doc folder holds $notes, for the tree's developers"
done
grep -o '](\([^)]*\))' "$docs/README.md" | sed 's/^](//; s/)$//; s/#.*//' | sort -u |
    while read -r link; do
        case "$link" in *:* | "") continue ;; esac
        [ -e "$docs/$link" ] || fail "the installed README links $link, which is not there"
    done
[ ! -s "$root/man.err" ] || fail "man -l warns: $(cat "$root/man.err")"
echo "install test: all passed"

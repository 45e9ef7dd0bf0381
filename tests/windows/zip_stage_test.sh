#!/bin/sh
# The zip is packed from a stage filled afresh: a file left in the stage by an earlier build (as
# one dropped from the zip's list would be) is not in the next zip.
#   zip_stage_test.sh BUILD_DIR STAGE ZIP
set -eu
build="$1"
stage="$2"
zip="$3"
fail() {
    printf 'zip stage test: %s\n' "$1" >&2
    exit 1
}
mkdir -p "$stage"
echo "left over" >"$stage/LEFT-OVER.txt"
# The zip is made again, as after any change of what goes into it.
rm -f "$zip"
cmake --build "$build" --target zevra_windows_zip >/dev/null ||
    fail "the zip could not be made again"
[ -f "$zip" ] || fail "no zip was made"
if unzip -Z1 "$zip" | grep -q 'LEFT-OVER\.txt$'; then
    fail "a file left in the stage went into the zip"
fi
echo "zip stage test: passed"

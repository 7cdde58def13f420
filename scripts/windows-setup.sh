#!/usr/bin/env bash
# Builds the Windows setup program from packaging/zelmo-setup.nsi with Debian's makensis:
#   scripts/windows-setup.sh BUILD-FOLDER OUTPUT [VERSION]
# BUILD-FOLDER is a finished Windows build (scripts/build-windows.sh makes build-windows/);
# VERSION, digits and dots, replaces the project's version (the tests build an older setup
# program with it). NSIS's warnings are errors.
set -euo pipefail
src_root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: scripts/windows-setup.sh BUILD-FOLDER OUTPUT [VERSION]" >&2
    exit 2
fi
fail() {
    echo "windows-setup: $*" >&2
    exit 1
}

build=$(cd "$1" 2>/dev/null && pwd) || fail "no build folder $1"
for file in zelmo.exe zelmo.dat packaging/release.nsh packaging/zelmo.ico; do
    [ -f "$build/$file" ] || fail "$build/$file is missing: build the game for Windows first"
done
output_dir=$(cd "$(dirname "$2")" 2>/dev/null && pwd) || fail "no folder for $2"
output=$output_dir/$(basename "$2")
defines=(-DBUILD="$build" -DOUTFILE="$output.part")
if [ $# -eq 3 ]; then
    [[ "$3" =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || fail "a version is one to four numbers joined by dots, not '$3'"
    defines+=(-DVERSION="$3")
fi

rm -f "$output" "$output.part"
log=$(makensis -INPUTCHARSET UTF8 -V2 -WX "${defines[@]}" "$src_root/packaging/zelmo-setup.nsi" 2>&1) || {
    rm -f "$output.part"
    printf '%s\n' "$log" >&2
    fail "makensis could not build $output (its messages above)"
}
mv "$output.part" "$output"

#!/usr/bin/env bash
# Runs a Windows program under Debian's 64-bit Wine with a scratch prefix of our own:
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# ZELMO_WINEPREFIX chooses the prefix (default: a folder under ${TMPDIR:-/tmp}); it is made on
# first use, once, even when several programs start together.
set -euo pipefail

if command -v wine64 >/dev/null 2>&1; then
    wine=wine64
elif [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
else
    echo "wine-run: no 64-bit Wine found (scripts/install-deps.sh windows installs it)" >&2
    exit 1
fi

export WINEPREFIX=${ZELMO_WINEPREFIX:-${TMPDIR:-/tmp}/zelmo-wine-$(id -u)}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

if [ ! -f "$WINEPREFIX/.zelmo-ready" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.zelmo-ready" ]; then
            "$wine" wineboot --init >/dev/null 2>&1 || true
            wineserver_bin=$(dirname "$(readlink -f "$(command -v "$wine")")")/wineserver
            [ -x "$wineserver_bin" ] || wineserver_bin=/usr/lib/wine/wineserver64
            [ -x "$wineserver_bin" ] && "$wineserver_bin" -w || true
            touch "$WINEPREFIX/.zelmo-ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

exec "$wine" "$@"

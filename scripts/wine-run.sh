#!/usr/bin/env bash
# Runs a Windows program under Debian's 64-bit Wine with a scratch prefix of our own:
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# ZELMO_WINEPREFIX chooses the prefix (default: a folder under ${TMPDIR:-/tmp}); it is made on
# first use, once, even when several programs start together. ZELMO_WINE chooses the Wine loader
# (default: wine64 on the PATH, else Debian's /usr/lib/wine/wine64).
set -euo pipefail

if [ -n "${ZELMO_WINE:-}" ]; then
    wine=$ZELMO_WINE
elif command -v wine64 >/dev/null 2>&1; then
    wine=wine64
elif [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
else
    echo "wine-run: no 64-bit Wine found (scripts/install-deps.sh windows installs it)" >&2
    exit 1
fi

export WINEPREFIX=${ZELMO_WINEPREFIX:-${TMPDIR:-/tmp}/zelmo-wine-$(id -u)}
# Wine's own messages stay quiet, except the errors of its memory layout: the one start failure
# below is told by one of them.
export WINEDEBUG=-all,err+virtual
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

# Now and then, more often on a loaded machine, Wine cannot map the shared user data at its fixed
# address while it lays out the new process: it prints "failed to map the shared user data"
# (STATUS_CONFLICTING_ADDRESSES) as its first line on standard error and ends with status 1
# before any of the program's own code has run. That start alone is made again, at most
# start_attempts starts in all, each retry said on standard error; whatever the program itself
# does or prints is passed on unchanged.
#
# Standard error passes through tee, which also hands it to head for its first line, kept in a
# scratch file; once head has that line and ends, tee goes on without it (-p). The script waits for
# head alone, and only after a status of 1: Wine's service processes, started by the first program
# of a session, inherit its standard error and hold it open for seconds after the program ends.
# The scratch file is unlinked as soon as it is open, so nothing is left behind.
start_attempts=3
grace_polls=100 # how long a status of 1 waits for head: 100 × 20 ms

# Whether the start just made was the failure above, told by the first line head kept.
start_failed() {
    local poll
    for ((poll = 0; poll < grace_polls; ++poll)); do
        if [ -s /dev/fd/5 ] || ! kill -0 "$first_line_reader" 2>/dev/null; then
            break
        fi
        sleep 0.02
    done
    grep -q "failed to map the shared user data" <&5
}

for ((attempt = 1; ; ++attempt)); do
    scratch=$(mktemp)
    exec 4>"$scratch" 5<"$scratch"
    rm -f "$scratch"
    exec 7> >(exec 5<&- head -n 1 >&4)
    first_line_reader=$!
    exec 6> >(exec 4>&- 5<&- tee -p /dev/fd/7 >&2) 7>&-
    set +e
    "$wine" "$@" 2>&6 4>&- 5<&- 6>&-
    status=$?
    set -e
    exec 4>&- 6>&-
    if [ "$status" -ne 1 ] || [ "$attempt" -ge "$start_attempts" ] || ! start_failed; then
        exit "$status"
    fi
    exec 5<&-
    echo "wine-run: Wine could not lay out ${1:-the program} before it ran" \
        "(start $attempt of $start_attempts); starting it again" >&2
done

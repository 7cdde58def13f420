# Sourced by the scripts that need an X display. When DISPLAY is unset it starts Xvfb on the
# first free display from :99 on, exports DISPLAY, and stops that server when the script exits.
zelmo_start_xvfb() {
    export ALSOFT_DRIVERS=null
    if [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    local n=99
    while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do
        n=$((n + 1))
    done
    # -noreset: without it the server resets whenever its last client leaves, and a test that
    # connects during the reset fails to open the display.
    Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    ZELMO_XVFB_PID=$!
    trap 'kill "$ZELMO_XVFB_PID" 2>/dev/null || true; wait "$ZELMO_XVFB_PID" 2>/dev/null || true' EXIT
    export DISPLAY=":${n}"
    local i
    for i in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X${n}" ] && return 0
        sleep 0.05
    done
    echo "Xvfb did not start on :${n}" >&2
    return 1
}

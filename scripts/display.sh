# Sourced by the scripts that run tests on a virtual X display: starts Xvfb and gives it what a desktop
# would. Needs Xvfb and xprop; a scaled display also xrdb and xsettingsd.

# The framework's windows name the window manager's atoms, which a bare server lacks; a process with no X
# error handler of its own (a test, a host) ends on the server's answer. Made once, they stay (-noreset).
intern_window_manager_atoms() {
    local atom
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING \
        _NET_WM_USER_TIME _NET_ACTIVE_WINDOW _NET_WM_PID _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL \
        _NET_WM_WINDOW_TYPE_COMBO _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN \
        _NET_WM_STATE_MAXIMIZED_HORZ _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_ICON _NET_WM_ALLOWED_ACTIONS \
        _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS _KDE_NET_WM_WINDOW_TYPE_OVERRIDE _WIN_HINTS \
        KWM_WIN_DECORATION; do
        xprop -root -f "$atom" 8s -set "$atom" x
        xprop -root -remove "$atom"
    done
}

# start_display WIDTHxHEIGHT [SCALE]: a display of its own, exported as DISPLAY, stopped when the script
# exits. With SCALE 2 it is set up as a desktop sets up a display scaled 2x: 192 dpi for the X resources
# and the screen's size in millimetres, the scaling factor of the desktop's settings daemon, and the work
# area that a window manager publishes (the framework reads a display's scale only where there is one).
start_display() {
    local geometry="$1" scale="${2:-1}" width height
    width="${geometry%x*}"
    height="${geometry#*x}"

    DISPLAY=":$((90 + RANDOM % 400))"
    while [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ]; do
        DISPLAY=":$((90 + RANDOM % 400))"
    done
    export DISPLAY

    Xvfb "$DISPLAY" -screen 0 "${geometry}x24" -dpi $((96 * scale)) -nolisten tcp -noreset >/dev/null 2>&1 &
    display_pids=($!)
    trap 'kill "${display_pids[@]}" 2>/dev/null || true' EXIT

    for _ in $(seq 1 50); do
        xprop -root >/dev/null 2>&1 && break
        sleep 0.1
    done
    intern_window_manager_atoms

    if [ "$scale" != 1 ]; then
        echo "Xft.dpi: $((96 * scale))" | xrdb -merge
        local settings
        settings="$(mktemp)"
        printf 'Gdk/WindowScalingFactor %d\nXft/DPI %d\n' "$scale" $((96 * scale * 1024)) >"$settings"
        xsettingsd -c "$settings" >/dev/null 2>&1 &
        display_pids+=($!)
        xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $width, $height"
        sleep 0.5
    fi
}

# Whether the plug-in's window is on the screen. The framework names its windows through _NET_WM_NAME,
# which the tree listing shows.
kestrel_window_is_viewable() {
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Kestrel": \(/ { print $1; exit }')
    [ -n "$id" ] && xwininfo -id "$id" | grep -q "Map State: IsViewable"
}

# wait_for_kestrel_window PID LOG: until the window shows; fails when the process ends first or after 10 s.
wait_for_kestrel_window() {
    for _ in $(seq 1 100); do
        kestrel_window_is_viewable && return 0
        if ! kill -0 "$1" 2>/dev/null; then
            echo "The Standalone exited before showing its window:"
            cat "$2"
            return 1
        fi
        sleep 0.1
    done
    kestrel_window_is_viewable || { echo "No Kestrel window appeared"; return 1; }
}

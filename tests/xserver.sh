# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests and the start-up benchmark. Each wait is
# for its event, within a limit that only a fault reaches: a busy machine
# may take seconds for what an idle one does at once.

# wait_until SECONDS COMMAND [ARG...]: runs COMMAND every 50 ms until it
# succeeds, for at most SECONDS (a limit that only a fault reaches: a busy
# machine may take seconds for what an idle one does at once).
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# use_scratch_home: a private directory $work that holds HOME and
# XDG_RUNTIME_DIR, removed on exit once the processes in the array pids
# have ended. It waits for them: a dying Xvfb removes its socket, which a
# new server on the same display number may already have made.
use_scratch_home() {
    work=$(mktemp -d)
    pids=()
    trap end_scratch_home EXIT
    export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
    mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
}
end_scratch_home() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}

# start_xvfb WORK_DIR: starts Xvfb on a free display, exports DISPLAY and
# sets xvfb_pid once the server answers. -noreset: an X server resets when
# its last client leaves, and refuses connections meanwhile.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$1/display" 2>"$1/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 1200); do [ -s "$1/display" ] && break; sleep 0.05; done
    [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$1/display")"
    for _ in $(seq 1200); do xprop -root >/dev/null 2>&1 && return 0; sleep 0.05; done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

# start_session_bus WORK_DIR: starts a session bus of the test's own,
# exports DBUS_SESSION_BUS_ADDRESS and sets session_bus_pid. A desktop
# session has one; without it the program's libdbus forks dbus-launch from
# a process that has threads, and under AddressSanitizer that child can
# spin for ever before it runs dbus-launch (the sanitizer build's
# e2e_sunpad hung so, twice in four runs).
start_session_bus() {
    dbus-daemon --session --nofork --print-address=3 3>"$1/session-bus" >/dev/null 2>&1 &
    session_bus_pid=$!
    for _ in $(seq 1200); do [ -s "$1/session-bus" ] && break; sleep 0.05; done
    [ -s "$1/session-bus" ] || { echo "no session bus" >&2; return 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$1/session-bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# start_desktop WORK_DIR: what a desktop session has, for the tests that
# drive a program in one: Xvfb, a session bus and openbox, each added to
# the array pids. Says which did not start, and fails.
start_desktop() {
    start_xvfb "$1" || { echo "no X server" >&2; return 1; }
    pids+=("$xvfb_pid")
    start_session_bus "$1" || return 1
    pids+=("$session_bus_pid")
    start_openbox "$1" || return 1
    pids+=("$openbox_pid")
}

# start_openbox WORK_DIR: starts openbox on $DISPLAY, sets openbox_pid and
# returns once it manages windows. It sets _NET_SUPPORTING_WM_CHECK some
# 15-30 ms before it does, and a window mapped in that gap stays unmapped
# for good; _OB_THEME comes after.
start_openbox() {
    openbox --sm-disable >"$1/openbox.log" 2>&1 &
    openbox_pid=$!
    for _ in $(seq 1200); do
        xprop -root _OB_THEME 2>/dev/null | grep -q ' = "' && return 0
        kill -0 "$openbox_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "openbox on $DISPLAY does not manage windows; it said:" >&2
    cat "$1/openbox.log" >&2
    return 1
}

# describe_windows PID: what the X server and the window manager have of a
# process's windows, for a failure's message.
describe_windows() {
    local id
    echo "process $1 is $(kill -0 "$1" 2>/dev/null && echo alive || echo gone); its windows:"
    for id in $(xdotool search --pid "$1" 2>/dev/null); do
        xwininfo -id "$id" 2>&1 | awk -v id="$id" '/Map State:/ { state = $3 } /-geometry/ { size = $2 }
            END { printf "  window %s: %s, %s\n", id, state, size }'
    done
    echo "  the window manager's clients: $(xprop -root _NET_CLIENT_LIST 2>&1)"
}

# wait_for_window PID LOG: prints the id of the process's first mapped
# window once there is one; else the process's log and windows on stderr,
# and status 1.
wait_for_window() {
    local window
    if window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n 1) &&
        [ -n "$window" ]; then
        echo "$window"
        return 0
    fi
    echo "no window within 60 s; the program said:" >&2
    cat "$2" >&2
    describe_windows "$1" >&2
    return 1
}

# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests and the start-up benchmark.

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
    for _ in $(seq 200); do [ -s "$1/display" ] && break; sleep 0.05; done
    [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$1/display")"
    for _ in $(seq 200); do xprop -root >/dev/null 2>&1 && return 0; sleep 0.05; done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

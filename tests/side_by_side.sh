#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end tests' start, COUNT times at once: each run has an X server
# and openbox of its own, started as e2e.sh starts them, and the program's
# window must map in every one. A wait for the window manager that returns
# before it manages windows shows here as a window that never maps.
#   tests/side_by_side.sh PROGRAM_BINARY [COUNT]
set -uo pipefail
binary=$1
count=${2:-30}
here=$(dirname "$(realpath "$0")")
unset LANG LANGUAGE LC_CTYPE LC_NUMERIC LC_MESSAGES WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

one_run() { # one_run N: "mapped" or what went wrong, into $results/N
    source "$here/xserver.sh"
    use_scratch_home
    local outcome=$results/$1
    start_xvfb "$work" 2>"$outcome" || return
    pids+=("$xvfb_pid")
    start_openbox "$work" 2>"$outcome" || return
    pids+=("$openbox_pid")
    "$binary" 2>"$work/app.log" &
    pids+=($!)
    wait_for_window "$!" "$work/app.log" >/dev/null 2>"$outcome" && echo mapped >"$outcome"
}

for i in $(seq "$count"); do one_run "$i" & done
wait
mapped=$(grep -lx mapped "$results"/* | wc -l)
if [ "$mapped" -ne "$count" ]; then
    for file in "$results"/*; do
        grep -qx mapped "$file" || { echo "run $(basename "$file"):" >&2; cat "$file" >&2; }
    done
    echo "FAIL: $mapped of $count windows mapped" >&2
    exit 1
fi
echo "ok - $count starts side by side, each with an X server and openbox of its own: every window mapped"

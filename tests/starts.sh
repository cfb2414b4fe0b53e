#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A calculator starts COUNT times over under Xvfb: each start must map its
# window and still run a moment later. Start-up work done beside Qt's
# own start that races with it shows here as a start that dies.
#   tests/starts.sh PROGRAM_BINARY [COUNT]
set -euo pipefail
binary=$1
count=${2:-30}
here=$(dirname "$(realpath "$0")")
unset LANG LANGUAGE LC_CTYPE LC_NUMERIC LC_MESSAGES WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
source "$here/xserver.sh"
use_scratch_home
start_xvfb "$work" || { echo "FAIL: no X server" >&2; exit 1; }
pids+=("$xvfb_pid")
start_session_bus "$work" || { echo "FAIL: no session bus" >&2; exit 1; }
pids+=("$session_bus_pid")

# Qt's messages are said: those of the platform plugin's start, which the
# program holds back until a window can be opened, and those after it (the
# plugin loader's, asked to talk, looks for the platform plugins during
# the start and for the image plugins after it).
QT_DEBUG_PLUGINS=1 "$binary" 2>"$work/log" &
pid=$!
pids+=("$pid")
timeout 60 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null ||
    { cat "$work/log" >&2; echo "FAIL: no window with QT_DEBUG_PLUGINS=1" >&2; exit 1; }
said_of_image_plugins() { grep -q 'checking directory path ".*/plugins/imageformats"' "$work/log"; }
wait_until 60 said_of_image_plugins || true # checked below
kill "$pid"
wait "$pid" 2>/dev/null || true
for folder in platforms imageformats; do
    grep -q "checking directory path \".*/plugins/$folder\"" "$work/log" ||
        { cat "$work/log" >&2; echo "FAIL: Qt's messages on the $folder plugins were not said" >&2; exit 1; }
done
echo "ok - Qt's messages during and after the start are said"

# With no locale in the environment the window's ICCCM name is its caption,
# as its EWMH name is.
env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} "$binary" 2>"$work/log" &
pid=$!
pids+=("$pid")
window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    { cat "$work/log" >&2; echo "FAIL: no window under env -i" >&2; exit 1; }
name_of() { xprop -id "$window" "$1" | sed -n 's/^[^=]* = //p'; }
icccm=$(name_of WM_NAME)
ewmh=$(name_of _NET_WM_NAME)
kill "$pid"
wait "$pid" 2>/dev/null || true
[ -n "$ewmh" ] && [ "$icccm" == "$ewmh" ] ||
    { echo "FAIL: under env -i WM_NAME is $icccm, _NET_WM_NAME $ewmh" >&2; exit 1; }
echo "ok - under env -i WM_NAME is the caption, $icccm"
for i in $(seq "$count"); do
    "$binary" 2>"$work/log" &
    pid=$!
    pids+=("$pid")
    timeout 60 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null ||
        { cat "$work/log" >&2; echo "FAIL: start $i of $count: no window" >&2; exit 1; }
    # A set time, as that is what is asked: the start-up work beside Qt's
    # own ends before the window is shown, and a start it broke may die
    # only on the events that follow.
    sleep 0.3
    kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; echo "FAIL: start $i of $count died" >&2; exit 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo "ok - $count starts, each with its window"

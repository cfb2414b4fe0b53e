#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# On Wayland: a calculator under a headless sway shows its window with the
# right size, title and app id, computes 1,5 + 2,25 from the keyboard (wtype,
# read back with wl-paste), and ends with status 0 each time the compositor
# closes it, CLOSES times over (a hang 1 time in 20 would show). sway
# refuses to run as root: as root, the compositor and the tools that drive
# it run as the system's user "nobody" (no user is added), and the program
# reaches the compositor's socket by its path (so its binary need not be
# readable by that user).
#   tests/wayland.sh PROGRAM_BINARY nightpad|sunpad [LOCALE_DIR [CLOSES]]
set -euo pipefail
binary=$1
program=$2
locale_dir=${3:-}
closes=${4:-60}

case "$program" in
nightpad) caption="Калькулятор"; size="638x480"; tabs_to_add=3; tabs_to_divide=6 ;;
sunpad) caption="Калькулятор от Brivo"; size="299x221"; tabs_to_add=1; tabs_to_divide=4 ;;
*) echo "unknown program $program" >&2; exit 2 ;;
esac

work=$(mktemp -d)
chmod 755 "$work"
runtime=$work/runtime        # the compositor's
client_runtime=$work/client # the program's
mkdir -m 700 "$runtime" "$client_runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    nobody=$(id -u nobody)
    nogroup=$(id -g nobody)
    chown "$nobody:$nogroup" "$runtime"
    as_user=(setpriv --reuid="$nobody" --regid="$nogroup" --clear-groups)
fi
printf 'output HEADLESS-1 resolution 1280x1024\n' >"$work/sway.conf"
# Only what the test gives: no locale, theme or session settings of the caller's.
compositor=(env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" LC_ALL=C.UTF-8)
session=(env -i PATH="$PATH" HOME="$client_runtime" XDG_RUNTIME_DIR="$client_runtime" LC_ALL=C.UTF-8)
[ -z "$locale_dir" ] || session+=(LOCPATH="$locale_dir")
[ -z "${LSAN_OPTIONS:-}" ] || session+=(LSAN_OPTIONS="$LSAN_OPTIONS") # a sanitizer build's leak rules
display= # sway's sockets, by path once it has made them
ipc=
in_session() { "${as_user[@]}" "${compositor[@]}" WAYLAND_DISPLAY="${display##*/}" SWAYSOCK="$ipc" "$@"; }

sway_pid=
session_bus_pid=
cleanup() {
    [ -z "$sway_pid" ] || { kill "$sway_pid" 2>/dev/null || true; wait "$sway_pid" 2>/dev/null || true; }
    [ -z "$session_bus_pid" ] || { kill "$session_bus_pid" 2>/dev/null || true; wait "$session_bus_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL ($program on Wayland): $*" >&2
    [ ! -s "$work/app.log" ] || { echo "the program said:" >&2; cat "$work/app.log" >&2; }
    kill -0 "$sway_pid" 2>/dev/null || { echo "sway ended; it said:" >&2; tail -n 20 "$work/sway.log" >&2; }
    exit 1
}
check() { [ "$2" == "$3" ] || fail "$1: expected '$2', got '$3'"; echo "ok - $program on Wayland: $1 = '$3'"; }

"${as_user[@]}" "${compositor[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
# Each wait below is for its event, within a limit that only a fault
# reaches (a busy machine may take seconds for what an idle one does at once).
for _ in $(seq 1200); do
    display=$(ls "$runtime"/wayland-[0-9] 2>/dev/null | head -n 1) || true
    ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1) || true
    [ -n "$display" ] && [ -n "$ipc" ] && in_session swaymsg -t get_version >/dev/null 2>&1 && break
    sleep 0.05
done
in_session swaymsg -t get_version >/dev/null 2>&1 || { cat "$work/sway.log" >&2; fail "sway did not start"; }
# The program's session bus (tests/xserver.sh says why it needs one).
source "$(dirname "$(realpath "$0")")/xserver.sh"
start_session_bus "$client_runtime" || fail "no session bus"
session+=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")

app_pid=
# The program's windows as sway has them, one a line:
# "con_id<tab>WIDTHxHEIGHT<tab>title<tab>app id".
windows_of() {
    in_session swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]):
        r = node["window_rect"]
        print("%d\t%dx%d\t%s\t%s" % (node["id"], r["width"], r["height"], node.get("name"), node.get("app_id")))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$app_pid"
}
# The main window, without its con_id; and that con_id.
window_of() { windows_of | grep -P "^\d+\t$size\t" | cut -f 2- | head -n 1; }
main_window_id() { windows_of | grep -P "^\d+\t$size\t" | cut -f 1 | head -n 1; }
start() {
    # Not through in_session: $! must be the program, not a subshell.
    "${session[@]}" WAYLAND_DISPLAY="$display" QT_QPA_PLATFORM=wayland "$binary" 2>>"$work/app.log" &
    app_pid=$!
    for _ in $(seq 1200); do [ -n "$(window_of)" ] && return 0; sleep 0.05; done
    fail "no window within 60 s"
}
close_from_compositor() { # the main window only; the program's exit status is checked
    in_session swaymsg "[con_id=$(main_window_id)] kill" >/dev/null
    for _ in $(seq 1200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -9 "$app_pid"
        fail "the program did not end within 60 s of the compositor's close ($1)"
    fi
    local status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after the compositor's close ($1)"
}

start
check "window (size, title, app id)" "$(printf '%s\t%s\t%s' "$size" "$caption" "org.brivo.$program")" "$(window_of)"
# One wtype run for all the keys: each run sends its own keymap, and the
# key that follows a new keymap is lost, so a Shift goes first.
tabs=()
for _ in $(seq "$tabs_to_add"); do tabs+=(-k Tab); done
back=()
for _ in $(seq "$tabs_to_add"); do back+=(-M shift -k Tab -m shift); done
in_session wtype -d 30 -k Shift_L "1,5" -k Tab "2,25" -k Tab "${tabs[@]}" -k space "${back[@]}" -M ctrl a c -m ctrl
# The compositor's clipboard is empty until the program's copy.
for _ in $(seq 1200); do [ -n "$(in_session wl-paste --no-newline 2>/dev/null)" ] && break; sleep 0.05; done
check "1,5 + 2,25" "3.75" "$(in_session wl-paste --no-newline)"
close_from_compositor "first start"
echo "ok - $program on Wayland: closed with status 0"

# Closed from the compositor while an error box (1 : 0) is up.
start
tabs=()
for _ in $(seq "$tabs_to_divide"); do tabs+=(-k Tab); done
in_session wtype -d 30 -k Shift_L "1" -k Tab "0" -k Tab "${tabs[@]}" -k space
boxes=0
for _ in $(seq 1200); do
    boxes=$(windows_of | wc -l)
    [ "$boxes" -ge 2 ] && break
    sleep 0.05
done
check "windows of the program with the error box up" 2 "$boxes"
close_from_compositor "the main window, while an error box is up"
echo "ok - $program on Wayland: closed with status 0 while an error box was up"

# The hang this guards against shows once the window has been up a while:
# a set time, as that is what is asked.
for i in $(seq "$closes"); do
    start
    sleep 0.5
    close_from_compositor "start $i of $closes"
done
echo "ok - $program on Wayland: $closes closes from the compositor, each with status 0 at once"

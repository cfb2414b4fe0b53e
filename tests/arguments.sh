#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program takes no arguments, Qt's own options included: given any, it
# says so in one line on standard error that names it and its version,
# exits with status 2 and opens no window, on a display where it could.
#   tests/arguments.sh PROGRAM_BINARY PROGRAM VERSION
set -uo pipefail
binary=$1
program=$2
version=$3
here=$(dirname "$(realpath "$0")")
unset LANG LANGUAGE LC_CTYPE LC_NUMERIC LC_MESSAGES WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
source "$here/xserver.sh"
use_scratch_home
start_xvfb "$work" || { echo "FAIL: no X server" >&2; exit 1; }
pids+=("$xvfb_pid")
printf '* { background: red; }\n' >"$work/style.qss"
windows_before=$(xwininfo -root -children | grep -c '^ *0x')

failed=0
while IFS= read -r -d '|' row; do
    read -r -a arguments <<<"$row"
    timeout 60 "$binary" "${arguments[@]}" >"$work/out" 2>"$work/err"
    status=$?
    expected="$program $version: takes no arguments, and was given ${#arguments[@]}"
    windows=$(xwininfo -root -children | grep -c '^ *0x')
    if [ "$status" -ne 2 ] || [ "$(cat "$work/err")" != "$expected" ] || [ -s "$work/out" ] ||
        [ "$windows" -ne "$windows_before" ]; then
        echo "FAIL: '$row': status $status, $windows windows (before: $windows_before), stderr:" >&2
        cat "$work/err" >&2
        failed=1
    else
        echo "ok - '$row': status 2, '$(cat "$work/err")'"
    fi
done <<<"--help|--version|foo|-qwindowtitle x|-stylesheet $work/style.qss|-platform offscreen|"
exit $failed

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A calculator started where no window can be opened says so in one line on
# standard error and exits with status 1: no display named, an X display
# with no server, a Wayland display that is not there.
#   tests/no_display.sh PROGRAM_BINARY
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for setting in "" "DISPLAY=:97" "WAYLAND_DISPLAY=nosuch" "WAYLAND_DISPLAY=nosuch QT_QPA_PLATFORM=wayland"; do
    # shellcheck disable=SC2086 # the setting is words for env
    (cd "$work" && exec env -i PATH="$PATH" XDG_RUNTIME_DIR="$work" $setting "$binary" >"$work/out" 2>"$work/err")
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$work/out" ] || ls "$work"/core* >/dev/null 2>&1; then
        echo "FAIL: '${setting:-no display}': status $status, $lines lines on stderr:" >&2
        cat "$work/err" >&2
        failed=1
    else
        echo "ok - '${setting:-no display}': status 1, $(cat "$work/err")"
    fi
done
exit $failed

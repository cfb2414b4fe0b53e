#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A calculator started where no window can be opened says so in one line on
# standard error and exits with status 1: no display named, an X display
# with no server, a Wayland display that is not there, a platform plugin
# that is not installed (named, with the Debian package that brings it).
#   tests/no_display.sh PROGRAM_BINARY
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/home" "$work/runtime"
failed=0
# SETTING|THE LINE, AFTER "PROGRAM: "
while IFS='|' read -r setting words; do
    # A home of its own, with a cache folder fontconfig can write, as a
    # user has. A sanitizer build's leak rules go with it.
    # shellcheck disable=SC2086 # the setting is words for env
    (cd "$work" && exec env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} $setting \
        "$binary" >"$work/out" 2>"$work/err")
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$work/out" ] || [ "$(cat "$work/err")" != "$binary: $words" ] ||
        ls "$work"/core* >/dev/null 2>&1; then
        echo "FAIL: '${setting:-no display}': status $status, $lines lines on stderr (expected one with '$words'):" >&2
        cat "$work/err" >&2
        failed=1
    else
        echo "ok - '${setting:-no display}': status 1, $(cat "$work/err")"
    fi
done <<ROWS
|no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)
DISPLAY=:97|cannot open a window on the display (DISPLAY=:97)
WAYLAND_DISPLAY=nosuch|cannot open a window on the display (WAYLAND_DISPLAY=nosuch)
WAYLAND_DISPLAY=nosuch QT_QPA_PLATFORM=wayland|cannot open a window on the display (WAYLAND_DISPLAY=nosuch, QT_QPA_PLATFORM=wayland)
DISPLAY=:97 QT_QPA_PLATFORM=nosuch|cannot open a window on the display (DISPLAY=:97, QT_QPA_PLATFORM=nosuch): Qt's platform plugin "nosuch" is not installed
ROWS
exit $failed

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's pictures from the real programs: each one under Xvfb
# with openbox, 1,5 + 2,25 typed and computed, its window with the frame
# grabbed by ImageMagick's import into docs/PROGRAM.png.
#   docs/screenshots.sh BUILD_DIR
# Needs xvfb, openbox, xdotool, x11-utils and imagemagick.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT
unset LANGUAGE LC_NUMERIC QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR WAYLAND_DISPLAY
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"

source "$here/../tests/xserver.sh"
start_xvfb "$work"
start_openbox "$work"

# shoot PROGRAM LOCALE: the result shown in that locale's format.
shoot() {
    LC_ALL=$2 "$build/$1/$1" &
    local pid=$! window
    window=$(wait_for_window "$pid" /dev/null)
    sleep 0.5
    xdotool type --delay 40 "1,5"
    xdotool key Tab
    xdotool type --delay 40 "2,25"
    xdotool key Tab Tab # focus leaves the boxes, so no cursor shows
    case $1 in
    nightpad) xdotool mousemove --window "$window" 32 88 click 1 ;;
    sunpad) xdotool mousemove --window "$window" 36 60 click 1 ;;
    esac
    xdotool mousemove 1200 1000 # no hover highlight
    sleep 0.5
    import -silent -frame -window "$window" "$here/$1.png"
    kill "$pid"
    wait "$pid" || true
    echo "wrote $here/$1.png"
}
shoot nightpad en_US.UTF-8
shoot sunpad ru_RU.UTF-8

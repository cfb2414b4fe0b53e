#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# How long a calculator takes to answer a screen reader's requests of a box
# over AT-SPI, with texts of 6,000 to 70,000 characters in it: the median
# milliseconds of GetBoundedRanges over the box's area and over the whole
# screen, each also as a ratio to GetRangeExtents of the whole text in the
# same run. Under Xvfb and openbox, on a session bus of its own with the
# AT-SPI bus (bench/screen_reader_bench.py asks).
#   bench/screen_reader_bench.sh PROGRAM_BINARY [LENGTH...]   (default: 6000 20000 70000)
set -euo pipefail
binary=$(realpath "$1")
shift
here=$(dirname "$(realpath "$0")")
unset LANG LANGUAGE LC_CTYPE LC_NUMERIC LC_MESSAGES QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

source "$here/../tests/xserver.sh"
use_scratch_home
start_desktop "$work" || { echo "no desktop to run in" >&2; exit 1; }
/usr/bin/python3 "$here/screen_reader_bench.py" "$binary" "$@"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A calculator as a screen reader meets it: under Xvfb and openbox, on a
# session bus of its own with the AT-SPI bus, tests/atspi_check.py walks
# and drives it.
#   tests/atspi.sh PROGRAM_BINARY nightpad|sunpad [LOCALE_DIR]
set -euo pipefail
binary=$1
program=$2
locale_dir=${3:-}
here=$(dirname "$(realpath "$0")")

unset LANG LANGUAGE LC_CTYPE LC_NUMERIC LC_MESSAGES LC_COLLATE LC_TIME LC_MONETARY
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI GTK_THEME
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
[ -z "$locale_dir" ] || export LOCPATH=$locale_dir

source "$here/xserver.sh"
use_scratch_home
# The window manager frames and places the window: coordinates relative to
# the window then differ from the screen's.
start_desktop "$work" || { echo "FAIL ($program): no desktop to run in" >&2; exit 1; }

# The system's Python, which has the AT-SPI bindings, on the session bus
# the program has.
export CALC_BINARY=$binary CALC_LOCALE=en_US.UTF-8
/usr/bin/python3 "$here/atspi_check.py" "$program"

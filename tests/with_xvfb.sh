#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs COMMAND under an X server of its own (Xvfb) with a window manager
# (openbox, which gives windows the focus), a session bus and a home of
# its own.
#   tests/with_xvfb.sh COMMAND [ARG...]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb
source "$here/xserver.sh"
use_scratch_home
start_desktop "$work" || { echo "FAIL: no desktop to run in" >&2; exit 1; }
"$@"

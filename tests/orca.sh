#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A calculator under the Orca screen reader, as a blind user meets it, with
# no sound card and no desktop: Xvfb, openbox, a session and an
# accessibility bus, speech-dispatcher's silent module, Orca with fresh
# settings and its debug log, whose "SPEECH OUTPUT" lines are what it says.
# A sum run from the keyboard is heard without moving the focus; a box
# taken with its number selected says the whole number, once; clearing is
# heard, and a cleared box is heard as empty, not as a selected blank.
#   tests/orca.sh PROGRAM_BINARY TABS_FROM_TEXT2_TO_ADD KEYS_FROM_ADD_TO_CLEAR CLEARED
# Orca refuses to start while another Orca of the same user runs (the
# user's own, or this test's for the other program: ctest runs them one at
# a time); with the user's own, the test is skipped (status 77).
set -euo pipefail
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: an Orca of this user is running, and Orca runs once for each user"
    exit 77
fi
binary=$1
tabs_to_add=$2
keys_to_clear=$3
cleared=$4
here=$(dirname "$(realpath "$0")")
unset LANG LANGUAGE LC_CTYPE LC_NUMERIC LC_MESSAGES XDG_CONFIG_HOME XDG_DATA_HOME WAYLAND_DISPLAY
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR GTK_THEME
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
source "$here/xserver.sh"
use_scratch_home
debug=$work/orca-debug
start_desktop "$work" || { echo "FAIL: no desktop to run in" >&2; exit 1; }

# speech-dispatcher's silent module; its default sound output aborts
# without a sound card, hence ALSA's null device.
mkdir -p "$HOME/.config/speech-dispatcher" "$HOME/.local/share/orca"
printf '%s\n' DisableAutoSpawn 'AudioOutputMethod "alsa"' 'AudioALSADevice "null"' \
    'AddModule "dummy" "sd_dummy" ""' 'DefaultModule dummy' >"$HOME/.config/speech-dispatcher/speechd.conf"
# Orca's debug file is block-buffered: line-buffered, it can be read as it goes.
echo 'import orca.debug as d; d.debugFile.reconfigure(line_buffering=True)' \
    >"$HOME/.local/share/orca/orca-customizations.py"
gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
speech-dispatcher -s -t 0 >/dev/null 2>&1 &
pids+=($!)
# Each wait is for its event, within a limit that only a fault reaches.
for _ in $(seq 600); do [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ] && break; sleep 0.1; done
orca --debug-file "$debug" >"$work/orca.log" 2>&1 &
orca_pid=$!
pids+=("$orca_pid")
for _ in $(seq 600); do
    grep -aq "SPEECH OUTPUT" "$debug" 2>/dev/null && break
    kill -0 "$orca_pid" 2>/dev/null || break
    sleep 0.1
done
if ! grep -aq "SPEECH OUTPUT" "$debug" 2>/dev/null; then
    # Another Orca of this user that started since the check above (as
    # another test's on the same machine) makes this one end at once.
    if ! kill -0 "$orca_pid" 2>/dev/null && pgrep -u "$(id -u)" -x orca >/dev/null; then
        echo "SKIP: another Orca of this user started beside this one, and Orca runs once for each user"
        exit 77
    fi
    echo "FAIL: Orca did not start; it said:" >&2
    cat "$work/orca.log" >&2
    exit 1
fi

spoken_lines=0
# What Orca said after line FROM of its log, up to line TO or its end.
speech_after() { # FROM [TO]
    sed -n "$(($1 + 1)),${2:-\$}p" "$debug" | sed -En "s/^.* - SPEECH OUTPUT: '(.*)'( voice=[a-z]+)? ?\{.*$/\1/p"
}
# What Orca said since the last call: once it has said a line that PATTERN
# matches, if given, and then once its log has stopped growing for 0.8 s
# (a set time: what it says after the line counts too, as a line said
# twice or one that should not be said).
said_since() { # [PATTERN]
    local size=-1 quiet=0 now
    if [ -n "${1:-}" ]; then
        for _ in $(seq 600); do speech_after "$spoken_lines" | grep -qxE "$1" && break; sleep 0.1; done
    fi
    for _ in $(seq 100); do
        now=$(stat -c%s "$debug")
        if [ "$now" = "$size" ]; then quiet=$((quiet + 1)); [ $quiet -ge 8 ] && break; else quiet=0 size=$now; fi
        sleep 0.1
    done
    now=$(wc -l <"$debug")
    speech_after "$spoken_lines" "$now"
    spoken_lines=$now
}
said_since >/dev/null

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$binary" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
timeout 60 xdotool search --sync --onlyvisible --pid "$app" >/dev/null || { echo "FAIL: no window" >&2; exit 1; }
said_since >/dev/null

failed=0
expect() { # WHAT PATTERN SPEECH
    if grep -qxE "$2" <<<"$3"; then
        echo "ok - $1"
    else
        echo "FAIL: $1: Orca said:" >&2
        printf '  %s\n' "$3" >&2
        failed=1
    fi
}
refuse() { # WHAT PATTERN SPEECH
    if grep -qxE "$2" <<<"$3"; then
        echo "FAIL: $1: Orca said:" >&2
        printf '  %s\n' "$3" >&2
        failed=1
    else
        echo "ok - $1"
    fi
}

xdotool type --delay 100 "1.5"
xdotool key Tab
xdotool type --delay 100 "2.25"
for _ in $(seq "$tabs_to_add"); do xdotool key Tab; done
said_since >/dev/null
xdotool key space
speech=$(said_since '(notification )?3\.75\.?')
expect "the sum is heard after Space on the add button" '(notification )?3\.75\.?' "$speech"

# Back to the result box, whose number is then selected.
for _ in $(seq "$((tabs_to_add - 2))"); do xdotool key shift+Tab; done
said_since >/dev/null
xdotool key shift+Tab
speech=$(said_since '3\.75 selected\.?')
expect "the result box says its whole selected number" '3\.75 selected\.?' "$speech"
refuse "no number cut short" '3\.7 selected\.?' "$speech"
[ "$(grep -cE '3\.75 selected' <<<"$speech")" -le 1 ] && echo "ok - the selected number is said once" ||
    { echo "FAIL: the selected number is said more than once: $speech" >&2; failed=1; }

# Clearing, from the clear button: heard; the boxes then heard as empty.
for _ in $(seq "$((tabs_to_add - 1))"); do xdotool key Tab; done # the add button
# shellcheck disable=SC2086 # the keys, one word each
xdotool key $keys_to_clear
said_since >/dev/null
xdotool key space
speech=$(said_since "(notification )?$cleared\.?")
expect "clearing is heard" "(notification )?$cleared\.?" "$speech"
# On to the next text box.
for _ in $(seq 9); do
    xdotool key Tab
    speech=$(said_since)
    grep -q ' text\b' <<<"$speech" && break
done
echo "# the first box after clearing: $(tr '\n' '|' <<<"$speech")"
expect "a cleared box is heard as a text box" '.* text\.?.*' "$speech"
refuse "no blank heard as selected" '.*selected.*' "$speech"
exit $failed

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: starts a calculator under Xvfb with openbox and uses it as a
# person would, with xdotool; boxes are read back through the clipboard.
#   tests/e2e.sh PROGRAM_BINARY nightpad|sunpad [LOCALE_DIR [OTHER_PROGRAM_BINARY]]
# LOCALE_DIR holds the locales the program runs in (as localedef makes them);
# without it the machine's own are used. With the other program's binary, a
# result is also carried from one program to the other.
set -euo pipefail
binary=$1
program=$2
locale_dir=${3:-}
other_binary=${4:-}

# The test's own environment, whatever the caller's: the tools read and
# print UTF-8 (xprop escapes every other byte under the POSIX locale), each
# program start names its locale, and no desktop setting of the caller's
# (theme, scale, fonts, session bus) reaches the program: it gets a
# session bus of the test's own.
unset LANG LANGUAGE LC_CTYPE LC_NUMERIC LC_MESSAGES LC_COLLATE LC_TIME LC_MONETARY
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI GTK_THEME
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
[ -z "$locale_dir" ] || export LOCPATH=$locale_dir

# Layout in pixels (centres of controls) and what the program must show.
use_layout() { # use_layout nightpad|sunpad
    case "$1" in
    nightpad)
        caption="Калькулятор"; size="638x480"
        at=([Text1]="84 24" [Text2]="260 24" [Text3]="488 24" [add]="32 88" [subtract]="32 136"
            [multiply]="32 184" [divide]="32 232" [clear]="568 396" [close]="568 452")
        tab_after_result=(close clear add subtract multiply divide)
        locales=("en_US.UTF-8 ." "de_DE.UTF-8 ,")
        result_box="360 8 257 33"; back="128 64 64"; ink_on_dark_desktop=lighter
        picture=nightpad/art/night.jpg; picture_point="300 300"
        ;;
    sunpad)
        caption="Калькулятор от Brivo"; size="299x221"
        at=([Text1]="36 20" [Text2]="132 20" [Text3]="240 20" [add]="36 60" [subtract]="36 92"
            [multiply]="36 124" [divide]="36 156" [close]="252 204" [clear]="252 172")
        tab_after_result=(add subtract multiply divide close clear)
        locales=("en_US.UTF-8 ." "ru_RU.UTF-8 ,")
        result_box="184 8 113 25"; back="255 255 192"; ink_on_dark_desktop=darker
        picture=sunpad/art/sun.jpg; picture_point="150 200"
        ;;
    *) echo "unknown program $1" >&2; exit 2 ;;
    esac
}
declare -A at
use_layout "$program"

source "$(dirname "$0")/xserver.sh"
use_scratch_home

fail() {
    echo "FAIL ($program): $*" >&2
    if [ -n "$app_pid" ]; then
        echo "the program said:" >&2
        cat "$work/app.log" >&2
        describe_windows "$app_pid" >&2
    fi
    exit 1
}
check() { # check WHAT EXPECTED ACTUAL
    [ "$2" == "$3" ] || fail "$1: expected '$2', got '$3'"
    echo "ok - $program: $1 = '$3'"
}

app_pid=
window=
start_desktop "$work" || fail "no desktop to run in"

# No step waits a set time: X hands the program the keys and clicks of
# xdotool in the order they were sent, so each step's outcome is waited for
# where it is read (the clipboard written, a window shown or gone, the
# program ended), each within a limit that only a fault reaches.
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" == "$window" ]; }
start() { # start LOCALE
    LC_ALL=$1 LANG=$1 "$binary" 2>"$work/app.log" &
    app_pid=$!
    window=$(wait_for_window "$app_pid" "$work/app.log") || fail "the program's window did not map"
    wait_until 60 is_active
    check "active window" "$window" "$(xdotool getactivewindow)"
}
has_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
stopped_with() { # stopped_with STATUS HOW
    local status=0
    wait_until 60 has_ended || fail "$2 did not end the program"
    wait "$app_pid" || status=$?
    check "exit status after $2" "$1" "$status"
}
click() { # click CONTROL
    read -r x y <<<"${at[$1]}"
    xdotool mousemove --window "$window" "$x" "$y" click 1
}
keys() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
set_box() { click "$1"; keys ctrl+a; type_text "$2"; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { local text; text=$(clipboard) && [ "$text" == "$1" ]; }
clipboard_is_not() { local text; text=$(clipboard) && [ "$text" != "$1" ]; } # and not without an owner
# put_on_clipboard TEXT: another program's copy, once the clipboard is its.
put_on_clipboard() {
    printf '%s' "$1" | xclip -i -selection clipboard
    wait_until 60 clipboard_is "$(printf '%s' "$1")" || fail "xclip did not take the clipboard"
}
# clipboard_once_not TEXT: the clipboard, once it holds another text than
# TEXT (the program's copy after xclip's TEXT).
clipboard_once_not() {
    wait_until 60 clipboard_is_not "$1" || fail "nothing was copied after '${1:0:40}'"
    clipboard
}
# Reads a box through the clipboard: a marker is put there first, so the
# copy is known to have happened once the marker is gone.
clipboard_marker="<clipboard not yet written by $program>"
read_box() {
    put_on_clipboard "$clipboard_marker"
    click "$1"
    keys ctrl+a ctrl+c
    clipboard_once_not "$clipboard_marker"
}
visible_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
has_windows() { [ "$(visible_windows)" -eq "$1" ]; }
wait_for_windows() { # wait_for_windows COUNT: the main window, plus one while a message box is open
    wait_until 60 has_windows "$1" || true # the caller checks
}
# After a message box: the main window has the keyboard again.
wait_for_main_window() {
    wait_for_windows 1
    wait_until 60 is_active || fail "the main window did not get the keyboard back"
}
# press_by_tab ROLE [KEY]: from Text3, Tab to the button of ROLE and press
# KEY (Space unless named).
press_by_tab() {
    local i
    for i in "${!tab_after_result[@]}"; do [ "${tab_after_result[$i]}" == "$1" ] && break; done
    click Text3
    for _ in $(seq 0 "$i"); do keys Tab; done
    keys "${2:-space}"
    stop=$((i + 4)) # Text1..Text3 hold stops 1 to 3
}
add_typed_operands() { # typed from the first focus, added by mouse
    type_text "1,5"
    keys Tab
    type_text "2,25"
    click add
    check "1,5 + 2,25 under $locale" "3${sep}75" "$(read_box Text3)"
}

# First locale: caption, size, typing from the first focus, errors, the Tab walk by keyboard.
read -r locale sep <<<"${locales[0]}"
start "$locale"
check "caption" "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" "$(xprop -id "$window" _NET_WM_NAME)"
check "client size" "$size" "$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
# The window icon reached the window manager (64 x 64 ARGB, as its first entry).
check "window icon" "64 64" "$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed -n 's/^_NET_WM_ICON = \([0-9]*\), \([0-9]*\),.*/\1 \2/p')"

add_typed_operands

# The picture is drawn beneath the controls (the program decodes it while Qt
# starts): a point of it matches the JPEG, give or take the decoders' rounding.
read -r x y <<<"$picture_point"
rgb_at() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'; }
import -window "$window" "$work/window.ppm"
drawn=$(rgb_at "$work/window.ppm" "$x" "$y")
painted=$(rgb_at "$(dirname "$0")/../$picture" "$x" "$y")
awk -v a="$drawn" -v b="$painted" 'BEGIN { split(a, p, " "); split(b, q, " ");
    for (i = 1; i <= 3; i++) if (p[i] - q[i] > 8 || q[i] - p[i] > 8) exit 1 }' ||
    fail "picture at $x,$y: drawn $drawn, the JPEG has $painted"
echo "ok - $program: the picture at $x,$y ($drawn)"

# 1 : 0 opens a message box; Enter closes it and the result box is as it was.
set_box Text2 "0"
click divide
wait_for_windows 2
check "message box shown for 1,5 : 0" "2" "$(visible_windows)"
keys Return
wait_for_main_window
# Focus is back on ":": Space divides again.
keys space
wait_for_windows 2
check "message box again by Space on the focused button" "2" "$(visible_windows)"
keys Return
wait_for_main_window
check "result after division by zero" "3${sep}75" "$(read_box Text3)"

# Enter and Esc in a box run nothing.
set_box Text1 "6"
set_box Text2 "3"
keys Return Escape KP_Enter
check "after Enter and Esc" "3${sep}75" "$(read_box Text3)"

# Texts other programs put on the clipboard read as the box shows them: an
# invisible character before the number, and a line break, drawn as a space.
set_box Text2 "0"
for row in '\u200b5|5|a zero width space before 5' '1\n2|1|1, a line break, 2' '1\u00ad234|1234|1, a soft hyphen, 234'; do
    IFS='|' read -r pasted sum what <<<"$row"
    put_on_clipboard "$(printf '%b' "$pasted")"
    click Text1
    keys ctrl+a ctrl+v
    click add
    check "$what pasted into Text1, plus 0" "$sum" "$(read_box Text3)"
done
# The same keys on a short text and on one of 6000 characters (which the
# box draws itself) give the same clipboard, PRIMARY and start of the text:
# word moves, a word selected with the keyboard, copied, then cut by Ctrl+K
# from the next word on, a digit typed and Ctrl+Z (which takes back both,
# as the cut and the digit are one step).
same_keys_on() { # TAIL: the text's start is the same each time
    local pasted="-12,5 34.5 7.25$1"
    put_on_clipboard "$pasted"
    click Text1
    keys ctrl+a ctrl+v Home ctrl+Right ctrl+Right ctrl+shift+Right ctrl+c
    local copied primary
    copied=$(clipboard_once_not "$pasted")
    primary=$(xclip -o -selection primary 2>/dev/null)
    put_on_clipboard "$clipboard_marker"
    keys Right ctrl+Right ctrl+k 9
    local cut
    cut=$(clipboard_once_not "$clipboard_marker" | head -c 4)
    keys ctrl+z
    printf '%s|%s|%s|%s' "$copied" "$primary" "$cut" "$(read_box Text1 | head -c 15)"
}
short_result=$(same_keys_on "")
long_result=$(same_keys_on "$(printf '7%.0s' $(seq 6000))")
check "clipboard, PRIMARY, Ctrl+K's cut, text and undo after the same keys on 6000 characters" "$short_result" \
    "$long_result"
check "one Ctrl+Z takes back the cut and the digit" "-12,5 34.5 7.25" "${short_result##*|}"
set_box Text1 "6"
set_box Text2 "3"

declare -A result=([add]=9 [subtract]=3 [multiply]=18 [divide]=2)
for role in add subtract multiply divide; do
    set_box Text3 "none"
    press_by_tab "$role"
    check "Space on Tab stop $stop ($role)" "${result[$role]}" "$(read_box Text3)"
done
# Enter and the keypad's Enter press the focused button too.
for row in "Return multiply" "KP_Enter subtract"; do
    read -r key role <<<"$row"
    set_box Text3 "none"
    press_by_tab "$role" "$key"
    check "$key on Tab stop $stop ($role)" "${result[$role]}" "$(read_box Text3)"
done
# The stop after the last one wraps round to Text1.
click Text3
for _ in $(seq 0 "${#tab_after_result[@]}"); do keys Tab; done
type_text "7"
# Focus arriving by Tab selects the box's text, so typing replaces the 6.
check "Tab wraps to Text1" "7" "$(read_box Text1)"

press_by_tab clear
for box in Text1 Text2 Text3; do check "$box after clear" " " "$(read_box "$box")"; done

press_by_tab close
stopped_with 0 "Space on the Close button's Tab stop $stop"

# Second locale: a decimal-comma result, and the Close button by mouse.
read -r locale sep <<<"${locales[1]}"
start "$locale"
add_typed_operands
click close
stopped_with 0 "a click on the Close button"

# Closing through the window frame (the window manager asks the window to close).
start "${locales[0]% *}"
wmctrl -i -c "$window"
stopped_with 0 "closing the frame"

# The same while an error box is up.
start "${locales[0]% *}"
set_box Text1 "1"
set_box Text2 "0"
click divide
wait_for_windows 2
check "message box shown for 1 : 0" "2" "$(visible_windows)"
wmctrl -i -c "$window"
stopped_with 0 "closing the frame while an error box is up"

# An Arabic result (decimal mark U+066B) pasted back reads as itself, and
# pasted into the other program in an English locale reads as its value.
locale=ar_EG.UTF-8 sep=٫
start "$locale"
add_typed_operands
arabic_result=$(read_box Text3)
click Text1
keys ctrl+a ctrl+v
set_box Text2 "0"
click add
check "the Arabic result pasted into Text1, plus 0" "$arabic_result" "$(read_box Text3)"
click close
stopped_with 0 "a click on the Close button"

# Under a dark desktop palette (qt6ct's "darker" scheme: white text) the
# result stays legible: the pixel of the result box that contrasts most with
# its face is black on sunpad's pale face (white would vanish there) and the
# desktop's white on nightpad's dark one.
mkdir -p "$work/config/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    >"$work/config/qt6ct/qt6ct.conf"
export QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$work/config
read -r locale sep <<<"${locales[0]}"
start "$locale"
unset QT_QPA_PLATFORMTHEME XDG_CONFIG_HOME
add_typed_operands # the focus is left on "+": no cursor is drawn in a box
read -r x y w h <<<"$result_box"
import -window "$window" -crop "$((w - 6))x$((h - 6))+$((x + 3))+$((y + 3))" "$work/result.ppm"
strongest=$(convert "$work/result.ppm" -depth 8 txt:- | awk -v back="$back" '
    function linear(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
    function luminance(r, g, b) { return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b) }
    BEGIN { split(back, f, " "); face = luminance(f[1], f[2], f[3]); best = 1; side = "none" }
    match($0, /\([0-9]+,[0-9]+,[0-9]+/) {
        split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
        l = luminance(c[1], c[2], c[3])
        ratio = (l > face ? (l + 0.05) / (face + 0.05) : (face + 0.05) / (l + 0.05))
        if (ratio > best) { best = ratio; side = (l > face ? "lighter" : "darker") }
    }
    END { printf "%s %.1f\n", side, best }')
read -r side ratio <<<"$strongest"
check "ink of the result under a dark desktop palette" "$ink_on_dark_desktop" "$side"
awk -v r="$ratio" 'BEGIN { exit !(r >= 2) }' || fail "result under a dark palette: contrast $ratio:1 against its face"
click close
stopped_with 0 "a click on the Close button"

if [ -n "$other_binary" ]; then
    case "$program" in nightpad) other=sunpad ;; *) other=nightpad ;; esac
    use_layout "$other"
    binary=$other_binary program=$other
    put_on_clipboard "$arabic_result"
    start en_US.UTF-8
    click Text1
    keys ctrl+a ctrl+v
    set_box Text2 "0"
    click add
    check "the Arabic result pasted into $other under en_US.UTF-8, plus 0" "3.75" "$(read_box Text3)"
    click close
    stopped_with 0 "a click on the Close button"
fi

echo "$program: end-to-end checks passed"

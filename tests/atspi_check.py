# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives a calculator over AT-SPI, as a screen reader would (run by atspi.sh).

Checks the tree's roles and names, computes through the press actions and
the editable text, asks every text query at every offset, and sees that
nothing runs while an error box is up."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PROGRAM = sys.argv[1]
SKINS = {
    "nightpad": {
        "caption": "Калькулятор",
        "boxes": ["First number", "Second number", "Result"],
        "buttons": {"add": "Add", "divide": "Divide", "clear": "Delete all", "close": "Close"},
        "alert": "Division by zero: a number cannot be divided by 0.",
    },
    "sunpad": {
        "caption": "Калькулятор от Brivo",
        "boxes": ["Первое число", "Второе число", "Результат"],
        "buttons": {"add": "Сложить", "divide": "Разделить", "clear": "Очистить", "close": "Закрыть"},
        "alert": "Деление на ноль: на 0 делить нельзя.",
    },
}
SKIN = SKINS[PROGRAM]
BOUNDARIES = [
    Atspi.TextBoundaryType.CHAR,
    Atspi.TextBoundaryType.WORD_START,
    Atspi.TextBoundaryType.WORD_END,
    Atspi.TextBoundaryType.SENTENCE_START,
    Atspi.TextBoundaryType.SENTENCE_END,
    Atspi.TextBoundaryType.LINE_START,
    Atspi.TextBoundaryType.LINE_END,
]


def fail(message):
    print(f"FAIL ({PROGRAM}): {message}", file=sys.stderr)
    sys.exit(1)


def check(what, expected, actual):
    if expected != actual:
        fail(f"{what}: expected {expected!r}, got {actual!r}")
    print(f"ok - {PROGRAM}: {what} = {actual!r}")


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail(f"no {what} within {seconds} s")


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == calculator.pid:
            return app
    return None


def named(root, role, name):
    for node in descendants(root):
        if node.get_role() == role and node.get_name() == name:
            return node
    return None


def sensitive(node):
    return node.get_state_set().contains(Atspi.StateType.SENSITIVE)


def press(button):
    button.get_action_iface().do_action(0)
    time.sleep(0.3)


def text_of(box):
    text = box.get_text_iface()
    return text.get_text(0, text.get_character_count())


def set_text(box, value):
    box.get_editable_text_iface().set_text_contents(value)


# A query that never returns fails here instead of holding the run.
Atspi.set_timeout(3000, 10000)
environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL=os.environ["CALC_LOCALE"])
calculator = subprocess.Popen([os.environ["CALC_BINARY"]], env=environment)
try:
    app = wait_for("application on the AT-SPI bus", application)
    frame = wait_for("frame", lambda: named(app, Atspi.Role.FRAME, SKIN["caption"]))
    check("window role and name", (Atspi.Role.FRAME, SKIN["caption"]), (frame.get_role(), frame.get_name()))
    boxes = [wait_for(f"text box {name}", lambda name=name: named(frame, Atspi.Role.TEXT, name)) for name in SKIN["boxes"]]
    buttons = {
        role: wait_for(f"button {name}", lambda name=name: named(frame, Atspi.Role.PUSH_BUTTON, name))
        for role, name in SKIN["buttons"].items()
    }
    print(f"ok - {PROGRAM}: three text boxes and the buttons by their names")

    set_text(boxes[0], "1,5")
    set_text(boxes[1], "2,25")
    press(buttons["add"])
    check("1,5 + 2,25 by the press action", "3.75", text_of(boxes[2]))

    for content in ["12345", "1,5 e-3. 7", ""]:
        set_text(boxes[0], content)
        text = boxes[0].get_text_iface()
        length = text.get_character_count()
        for boundary in BOUNDARIES:
            for offset in range(-1, length + 2):
                text.get_text_at_offset(offset, boundary)
                text.get_text_before_offset(offset, boundary)
                text.get_text_after_offset(offset, boundary)
        print(f"ok - {PROGRAM}: every text query on {content!r} returns")

    set_text(boxes[0], "1")
    set_text(boxes[1], "0")
    set_text(boxes[2], "previous")
    buttons["divide"].get_action_iface().do_action(0)  # returns while the box is up
    alert = wait_for("error box", lambda: named(app, Atspi.Role.ALERT, SKIN["caption"]))
    shown = [node.get_name() for node in descendants(alert)] + [alert.get_description()]
    if not any(SKIN["alert"] in (text or "") for text in shown):
        fail(f"the error box does not say {SKIN['alert']!r}: {shown!r}")
    print(f"ok - {PROGRAM}: the error box is an alert with its message")
    check("buttons sensitive while the box is up", [False] * len(buttons), [sensitive(b) for b in buttons.values()])
    # A blocked button offers no action; one pressed anyway runs nothing.
    for role in ["divide", "add"]:
        try:
            press(buttons[role])
        except GLib.Error:
            pass
    alerts = [node for node in descendants(app) if node.get_role() == Atspi.Role.ALERT]
    check("error boxes after pressing : and + again", 1, len(alerts))
    check("result while the box is up", "previous", text_of(boxes[2]))
    ok = [node for node in descendants(alert) if node.get_role() == Atspi.Role.PUSH_BUTTON]
    press(ok[0])
    wait_for("buttons sensitive again", lambda: sensitive(buttons["add"]))

    press(buttons["close"])
    check("exit status after the Close button's press action", 0, calculator.wait(timeout=10))
finally:
    if calculator.poll() is None:
        calculator.kill()
print(f"{PROGRAM}: accessibility checks passed")

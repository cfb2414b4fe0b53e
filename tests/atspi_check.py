# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives a calculator over AT-SPI, as a screen reader would (run by atspi.sh).

Checks the tree's roles and names, computes through the press actions and
the editable text, asks every text query at every offset of many text
shapes and checks the answers, sends ranges no client should send, finds
each control at its centre, hears the result announced after an operator,
and sees that nothing runs while an error box is up."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

PROGRAM = sys.argv[1]
SKINS = {
    "nightpad": {
        "caption": "Калькулятор",
        "boxes": ["First number", "Second number", "Result"],
        "buttons": {"add": "Add", "subtract": "Subtract", "divide": "Divide", "clear": "Delete all", "close": "Close"},
        "alert": "Division by zero: a number cannot be divided by 0.",
        "cleared": "All boxes cleared.",
    },
    "sunpad": {
        "caption": "Калькулятор от Brivo",
        "boxes": ["Первое число", "Второе число", "Результат"],
        "buttons": {"add": "Сложить", "subtract": "Вычесть", "divide": "Разделить", "clear": "Очистить",
                    "close": "Закрыть"},
        "alert": "Деление на ноль: на 0 делить нельзя.",
        "cleared": "Все поля очищены.",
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


def interface(node, kind):
    """node's interface `kind` (Atspi.Text, Atspi.Action, ...), its methods
    called through the interface's class: Debian 13's PyGObject finds
    Atspi.Accessible's own methods of the same name first (its deprecated
    get_text takes no range) on what get_text_iface() returns."""

    class Bound:
        def __getattr__(self, name):
            method = getattr(kind, name)
            return lambda *args: method(node, *args)

    return Bound()


def fail(message):
    print(f"FAIL ({PROGRAM}): {message}", file=sys.stderr)
    sys.exit(1)


def check(what, expected, actual):
    if expected != actual:
        fail(f"{what}: expected {expected!r}, got {actual!r}")
    print(f"ok - {PROGRAM}: {what} = {actual!r}")


def wait_for(what, find, seconds=60):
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


def pressed(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.PRESSED)
    except GLib.Error:  # gone, as an error box's button is once pressed
        return False


def press(button):
    """Presses button, and returns once the press has run: Qt's press
    action holds the button down and clicks it a moment later, and the
    program answers the state asked after the click only."""
    interface(button, Atspi.Action).do_action(0)
    wait_for("end of the press", lambda: not pressed(button))


def call_text(node, method, signature, *args):
    """A call of node's text interface made on the bus itself, for what
    the bindings cannot ask: Debian 12's PyGObject crashes on the ranges
    get_bounded_ranges returns."""
    global a11y_bus
    if a11y_bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 3000, None).unpack()[0]
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        a11y_bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    return a11y_bus.call_sync(node.app.bus_name, node.path, "org.a11y.atspi.Text", method,
                              GLib.Variant(f"({signature})", args), None, Gio.DBusCallFlags.NONE, 3000,
                              None).unpack()


a11y_bus = None


def text_of(box):
    text = interface(box, Atspi.Text)
    return text.get_text(0, text.get_character_count())


def set_text(box, value):
    interface(box, Atspi.EditableText).set_text_contents(value)


def pump_events():
    """Lets the event listeners hear what has come."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def hear(heard, count, box):
    """Waits until `heard` holds `count` events, and then hears whatever
    else the program sent before it answered a question about `box` asked
    after them (the bus keeps one sender's messages in order)."""

    def has_come():
        pump_events()
        return len(heard) >= count

    wait_for(f"{count} events", has_come)
    interface(box, Atspi.Text).get_character_count()
    pump_events()
    return heard


# Text shapes a result or a pasted number may have: signs and separators
# where a word rule finds no word, blanks, right-to-left marks and digits,
# a surrogate pair, a combining mark, a no-break space, nothing.
TEXT_SHAPES = ["-12", ",5", "+3", " 12", "--", "\u061c-\u0661\u0662", "1,5 e-3. 7", "12345", "",
               "a\U0001F600b", "e\u0301x", "12\u00a034", "   ", "-", "3.75"]


def check_boundaries(box, content):
    """Every query at every offset returns, and its answer is the text
    between the offsets it gives, around the offset asked for."""
    set_text(box, content)
    text = interface(box, Atspi.Text)
    length = text.get_character_count()
    for boundary in BOUNDARIES:
        for offset in range(-1, length + 2):
            for query in ("at", "before", "after"):
                if query == "at":
                    answer = text.get_text_at_offset(offset, boundary)
                elif query == "before":
                    answer = text.get_text_before_offset(offset, boundary)
                else:
                    answer = text.get_text_after_offset(offset, boundary)
                what = f"{query} {offset} {boundary.value_nick} of {content!r}"
                if answer.start_offset < 0:
                    if answer.content:
                        fail(f"{what}: text {answer.content!r} without offsets")
                    continue
                if not 0 <= answer.start_offset <= answer.end_offset <= length:
                    fail(f"{what}: offsets {answer.start_offset}, {answer.end_offset} outside the text")
                if answer.content != text.get_text(answer.start_offset, answer.end_offset):
                    fail(f"{what}: {answer.content!r} is not the text at {answer.start_offset}-{answer.end_offset}")
                at = length if offset == -1 else offset  # AT-SPI's -1: the end
                if query == "at" and 0 <= at < length and not answer.start_offset <= at < answer.end_offset:
                    fail(f"{what}: {answer.start_offset}-{answer.end_offset} does not hold the offset")
                if query == "before" and answer.end_offset > at:
                    fail(f"{what}: {answer.start_offset}-{answer.end_offset} is not before the offset")
                if query == "after" and answer.start_offset <= at:
                    fail(f"{what}: {answer.start_offset}-{answer.end_offset} is not after the offset")
    print(f"ok - {PROGRAM}: every text query on {content!r} returns the text it says")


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

    for content in TEXT_SHAPES:
        check_boundaries(boxes[0], content)
    # A character's place relative to the window is its place on the screen
    # less the window's.
    set_text(boxes[0], "12 34")
    window_at = interface(frame, Atspi.Component).get_extents(Atspi.CoordType.SCREEN)
    for offset in range(5):
        on_screen = interface(boxes[0], Atspi.Text).get_character_extents(offset, Atspi.CoordType.SCREEN)
        in_window = interface(boxes[0], Atspi.Text).get_character_extents(offset, Atspi.CoordType.WINDOW)
        check(f"character {offset} of '12 34' in window coordinates", (on_screen.x - window_at.x, on_screen.y - window_at.y),
              (in_window.x, in_window.y))
    # Ranges of any size are measured at once: Qt's bridge asked the
    # rectangle of every offset between, 2^31 of them for (2, INT_MAX). The
    # program then answers the next call.
    INT_MAX, INT_MIN = 2**31 - 1, -(2**31)
    screen, window = Atspi.CoordType.SCREEN.real, Atspi.CoordType.WINDOW.real
    unclipped = Atspi.TextClipType.NONE.real
    for content in ["", "12", "7" * 6000, "7" * 70000, "\u0627\u0644 12 " * 900]:
        set_text(boxes[0], content)
        text = interface(boxes[0], Atspi.Text)
        text.set_caret_offset(0)  # its start shown
        # Asked at once: the box answers from where its view now stands,
        # also before it has drawn itself again.
        whole = text.get_range_extents(0, len(content), Atspi.CoordType.SCREEN)
        slowest = 0.0
        for start, end in [(2, INT_MAX), (INT_MIN, -3), (INT_MIN, INT_MAX), (0, INT_MAX), (INT_MAX - 1, INT_MAX),
                           (INT_MIN, INT_MIN + 1), (-1, -1), (5, 2)]:
            began = time.monotonic()
            extents = text.get_range_extents(start, end, Atspi.CoordType.SCREEN)
            took = time.monotonic() - began
            slowest = max(slowest, took)
            if took > 1.0:
                fail(f"range extents {start}, {end} of {len(content)} characters took {took:.1f} s")
            if extents.width < 0 or extents.height < 0:
                fail(f"range extents {start}, {end}: {extents.width}x{extents.height}")
            check(f"characters after range extents {start}, {end}", len(content), text.get_character_count())
        # The text within an area, whatever area: answered at once, of the
        # characters the box shows, and not ended by areas whose edges lie
        # past the int range (x or y at its start with no width or height,
        # or its last pixel at its end, also from the window's corner).
        box_at = interface(boxes[0], Atspi.Component).get_extents(Atspi.CoordType.SCREEN)
        answers = {}
        for x, y, width, height, coords in [(box_at.x, box_at.y, box_at.width, box_at.height, screen),
                                            (-2**30, -2**30, INT_MAX, INT_MAX, screen),
                                            (INT_MIN, INT_MIN, INT_MAX, INT_MAX, screen),
                                            (INT_MIN, 0, 0, 100, screen), (INT_MIN, 0, -1, 100, screen),
                                            (0, INT_MIN, 100, 0, screen), (0, INT_MIN, 100, -1, screen),
                                            (INT_MAX, 0, 2, 100, screen), (INT_MAX - 1, 0, 2, 100, window),
                                            (INT_MIN, INT_MIN, INT_MIN, INT_MIN, window)]:
            began = time.monotonic()
            (ranges,) = call_text(boxes[0], "GetBoundedRanges", "iiiiuuu", x, y, width, height, coords, unclipped,
                                  unclipped)
            took = time.monotonic() - began
            slowest = max(slowest, took)
            if took > 1.0:
                fail(f"bounded ranges {x}, {y}, {width}x{height} of {len(content)} characters took {took:.1f} s")
            for start, end, within, _ in ranges:
                if within != text.get_text(start, end):
                    fail(f"bounded ranges {x}, {y}, {width}x{height}: {within!r} is not the text at {start}-{end}")
            answers[(x, y, width, height, coords)] = [r[:2] for r in ranges]
        shown = answers[(box_at.x, box_at.y, box_at.width, box_at.height, screen)]
        check(f"bounded ranges of the box and of the whole screen, of {content[:6]!r}... ({len(content)} characters)",
              shown, answers[(-2**30, -2**30, INT_MAX, INT_MAX, screen)])
        if content:
            if not shown or shown[0][0] != 0:
                fail(f"bounded ranges of the box of {content[:6]!r}... ({len(content)} characters): {shown}")
            # The whole text's rectangle holds each character's.
            for offset in range(min(len(content), 40)):
                one = text.get_character_extents(offset, Atspi.CoordType.SCREEN)
                if not (whole.x <= one.x and one.x + one.width <= whole.x + whole.width):
                    fail(f"character {offset} of {len(content)} lies outside the range's extents")
        print(f"ok - {PROGRAM}: range extents of any range and bounded ranges of any area of {content[:6]!r}... "
              f"({len(content)} characters) at once, the slowest in {slowest * 1000:.0f} ms")
    # A range's rectangle holds the characters from its start to before its
    # end; the window's coordinates are the screen's less the window's.
    set_text(boxes[0], "12 34")
    text = interface(boxes[0], Atspi.Text)
    first = text.get_character_extents(0, Atspi.CoordType.SCREEN)
    second = text.get_character_extents(1, Atspi.CoordType.SCREEN)
    pair = text.get_range_extents(0, 2, Atspi.CoordType.SCREEN)
    check("range extents 0, 2 of '12 34'", (first.x, second.x + second.width), (pair.x, pair.x + pair.width))
    window_at = interface(frame, Atspi.Component).get_extents(Atspi.CoordType.SCREEN)
    in_window = text.get_range_extents(0, 2, Atspi.CoordType.WINDOW)
    check("range extents 0, 2 in window coordinates", (pair.x - window_at.x, pair.y - window_at.y),
          (in_window.x, in_window.y))
    # An end of -1 is the text's end.
    whole = text.get_range_extents(0, 5, Atspi.CoordType.SCREEN)
    to_end = text.get_range_extents(0, -1, Atspi.CoordType.SCREEN)
    check("range extents 0, -1 of '12 34'", (whole.x, whole.y, whole.width, whole.height),
          (to_end.x, to_end.y, to_end.width, to_end.height))
    # The text within a rectangle: the whole box holds the whole text, the
    # first two characters' rectangle holds them.
    box_at = interface(boxes[0], Atspi.Component).get_extents(Atspi.CoordType.SCREEN)
    none, both = Atspi.TextClipType.NONE.real, Atspi.TextClipType.BOTH.real
    (ranges,) = call_text(boxes[0], "GetBoundedRanges", "iiiiuuu", box_at.x, box_at.y, box_at.width, box_at.height,
                          screen, none, none)
    check("ranges within the box of '12 34'", [(0, 5, "12 34")], [r[:3] for r in ranges])
    (ranges,) = call_text(boxes[0], "GetBoundedRanges", "iiiiuuu", pair.x, pair.y, pair.width, pair.height, screen,
                          both, both)
    check("ranges within the first two characters of '12 34'", [(0, 2, "12")], [r[:3] for r in ranges])
    # An area from the middle of the first character to the middle of the
    # second: the minimum clip drops a character that begins before it,
    # the maximum one a character that ends after it.
    min_clip, max_clip = Atspi.TextClipType.MIN.real, Atspi.TextClipType.MAX.real
    middle_of_first = first.x + first.width // 2
    middle_of_second = second.x + second.width // 2
    for x_clip, expected in [(none, [(0, 2, "12")]), (min_clip, [(1, 2, "2")]), (max_clip, [(0, 1, "1")]),
                             (both, [])]:
        (ranges,) = call_text(boxes[0], "GetBoundedRanges", "iiiiuuu", middle_of_first, pair.y,
                              middle_of_second - middle_of_first, pair.height, screen, x_clip, none)
        check(f"ranges from the middle of '1' to the middle of '2' of '12 34', x clip {x_clip}", expected,
              [r[:3] for r in ranges])
    # A string at an offset, as the at-offset query of its boundary answers.
    for offset, granularity, expected in [(0, Atspi.TextGranularity.CHAR, ("1", 0, 1)),
                                          (4, Atspi.TextGranularity.WORD, ("34", 3, 5)),
                                          (1, Atspi.TextGranularity.LINE, ("12 34", 0, 5))]:
        check(f"string at {offset} by {granularity.value_nick} of '12 34'", expected,
              call_text(boxes[0], "GetStringAtOffset", "iu", offset, granularity.real))

    # Offset -2 is the caret's.
    set_text(boxes[0], "12 34")
    interface(boxes[0], Atspi.Text).set_caret_offset(4)
    at_caret = interface(boxes[0], Atspi.Text).get_text_at_offset(-2, Atspi.TextBoundaryType.CHAR)
    check("the character at offset -2, the caret at 4 of '12 34'", ("4", 4, 5),
          (at_caret.content, at_caret.start_offset, at_caret.end_offset))
    # In characters: after the surrogate pair the caret is at 2, not 3.
    set_text(boxes[0], "a\U0001F600b")
    interface(boxes[0], Atspi.Text).set_caret_offset(2)
    at_caret = interface(boxes[0], Atspi.Text).get_text_at_offset(-2, Atspi.TextBoundaryType.CHAR)
    check("the character at offset -2, the caret at 2 of a\U0001F600b", ("b", 2, 3),
          (at_caret.content, at_caret.start_offset, at_caret.end_offset))
    # The result box after 1 - 13 holds "-12": the word at the caret.
    set_text(boxes[0], "1")
    set_text(boxes[1], "13")
    press(buttons["subtract"])
    check("1 - 13", "-12", text_of(boxes[2]))
    word = interface(boxes[2], Atspi.Text).get_text_at_offset(0, Atspi.TextBoundaryType.WORD_START)
    check("the word at 0 of -12", ("-", 0, 1), (word.content, word.start_offset, word.end_offset))

    # Ranges no client should send: reversed, negative, past the end. The
    # text stays whole; an insert outside the text goes to its end.
    edits = [
        ("delete", 3, -1000, "1,5"),
        ("delete", 2, 1, "1,5"),
        ("delete", 3, 0, "1,5"),
        ("delete", -5, 1, ",5"),
        ("delete", 1, -1, "1"),
        ("delete", 0, 99, ""),
        ("delete", 99, 100, "1,5"),
        ("insert", 99, 0, "1,59"),
        ("insert", -1, 0, "1,59"),
        ("insert", -50, 0, "1,59"),
        ("insert", 0, 0, "91,5"),
        ("insert", 3, 0, "1,59"),
    ]
    for box in boxes:
        for verb, start, end, expected in edits:
            set_text(box, "1,5")
            editable = interface(box, Atspi.EditableText)
            if verb == "delete":
                editable.delete_text(start, end)
            else:
                editable.insert_text(start, "9", 1)
            check(f"{box.get_name()}: {verb} {start}, {end} on '1,5'", expected, text_of(box))
            # The caret then at the end, as Qt's own line edit leaves it.
            check(f"{box.get_name()}: caret after {verb} {start}, {end}", len(expected),
                  interface(box, Atspi.Text).get_caret_offset())
        set_text(box, "1,5")
        text = interface(box, Atspi.Text)
        for (start, end), expected in [((2, 1), ""), ((-3, 99), "1,5"), ((1, -1), ",5"), ((5, 9), "")]:
            check(f"{box.get_name()}: text {start}, {end} of '1,5'", expected, text.get_text(start, end))
        for (start, end), expected in [((2, 1), (1, 2)), ((-5, 99), (0, 3)), ((1, -1), (1, 3)), ((3, 0), (0, 3))]:
            text.set_selection(0, start, end)
            selected = text.get_selection(0)
            check(f"{box.get_name()}: selection set to {start}, {end}", expected,
                  (selected.start_offset, selected.end_offset))
        text.remove_selection(0)
        # Nothing selected: the caret, as Qt's bridge turns our -1, -1 into.
        text.set_caret_offset(2)
        selected = text.get_selection(0)
        check(f"{box.get_name()}: selection with none", (2, 2), (selected.start_offset, selected.end_offset))
        # One run of attributes, the whole text: Orca reads a selection from it.
        run = text.get_attribute_run(1, False)
        check(f"{box.get_name()}: attribute run at 1 of '1,5'", (0, 3), (run[1], run[2]))
    print(f"ok - {PROGRAM}: checked ranges in every box")

    # Offsets count characters: a surrogate pair is one. An insert takes
    # at most the characters its length asks for, never part of one.
    for verb, start, end, inserted, length, expected in [
        ("delete", 1, 2, "", 0, "ab"),
        ("insert", 0, 0, "\U0001F600", 1, "\U0001F600a\U0001F600b"),
        ("insert", 3, 0, "9", 5, "a\U0001F600b9"),
        ("insert", 1, 0, "12", 1, "a1\U0001F600b"),
    ]:
        set_text(boxes[0], "a\U0001F600b")
        check("characters in a\U0001F600b", 3, interface(boxes[0], Atspi.Text).get_character_count())
        editable = interface(boxes[0], Atspi.EditableText)
        if verb == "delete":
            editable.delete_text(start, end)
        else:
            editable.insert_text(start, inserted, length)
        check(f"{verb} {start}, {end} {inserted!r} of length {length} on a\U0001F600b", expected, text_of(boxes[0]))
    # Changes of the text are told in characters, as the caret and the text
    # are: with the caret before the "b" of a😀b, a "c" typed is inserted at
    # 2 and Backspace deletes it there; Backspace after the pair deletes
    # it, one character, at 1. So is a change the box makes of several of
    # QLineEdit's own (5000 digits after the pair, selected and deleted).
    changes = []

    def on_text_changed(event):
        if event.source is not None and event.source.path == boxes[0].path:
            text = event.any_data if len(event.any_data) <= 12 else f"{len(event.any_data)} characters"
            changes.append((event.type.rsplit(":", 1)[-1], event.detail1, event.detail2, text))

    set_text(boxes[0], "")  # told before anyone listens
    text_changed = Atspi.EventListener.new(on_text_changed)
    text_changed.register("object:text-changed")

    def told_until(last, seconds=20):
        """The changes told until `last` is, and it."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        heard = []
        while time.monotonic() < deadline:
            while changes:
                heard.append(changes.pop(0))
                if last(heard[-1]):
                    return heard
            context.iteration(False) or time.sleep(0.01)
        fail(f"no more text changes within {seconds} s, after {heard!r}")

    def key(keysym):
        Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)

    backspace = 0xFF08
    interface(boxes[0], Atspi.Component).grab_focus()
    for content, caret, selection, keysym, expected in [
        ("a\U0001F600b", 2, None, ord("c"), [("insert", 2, 1, "c")]),
        ("a\U0001F600cb", 3, None, backspace, [("delete", 2, 1, "c")]),
        ("a\U0001F600b", 2, None, backspace, [("delete", 1, 1, "\U0001F600")]),
        ("\U0001F600" + "7" * 5000, None, (1, 5001), backspace, [("delete", 1, 5000, "5000 characters")]),
    ]:
        set_text(boxes[0], content)
        text = interface(boxes[0], Atspi.Text)
        # Setting a text in an empty box is told as one insertion.
        set_as = told_until(lambda change: change[0] == "insert")
        check(f"text changes told as {content[:6]!r}... is set", [("insert", 0, text.get_character_count())],
              [change[:3] for change in set_as])
        if caret is not None:
            text.set_caret_offset(caret)
        if selection is not None:
            text.set_selection(0, *selection)
        key(keysym)
        heard = told_until(lambda change: True)
        # Then emptied, which is told as one removal of what it holds: all
        # else the key told comes before.
        interface(boxes[0], Atspi.EditableText).delete_text(0, -1)
        heard += told_until(lambda change: change[0] == "delete" and change[1] == 0)[:-1]
        check(f"text changes told by {keysym:#x} on {content[:6]!r}... ({len(content)} units)", expected, heard)
    text_changed.deregister("object:text-changed")

    # The blank a clear leaves is heard as an empty box.
    set_text(boxes[0], " ")
    check("characters in the blank box", 0, interface(boxes[0], Atspi.Text).get_character_count())

    # Pointing finds the control, not the picture beneath it.
    for node in boxes + list(buttons.values()):
        extents = interface(node, Atspi.Component).get_extents(Atspi.CoordType.SCREEN)
        centre = (extents.x + extents.width // 2, extents.y + extents.height // 2)
        found = interface(frame, Atspi.Component).get_accessible_at_point(centre[0], centre[1], Atspi.CoordType.SCREEN)
        check(f"what lies at the centre of {node.get_name()}", (node.get_role(), node.get_name()),
              (found.get_role(), found.get_name()) if found else None)

    # After an operator the result is announced, as Orca speaks it: with
    # Qt 6.8 an announcement, with Qt 6.4 a notification shown, named by it.
    shown = []

    def on_showing(event):
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
            shown.append(event.source.get_name())

    def on_announcement(event):
        shown.append(event.any_data)

    events = [("object:state-changed:showing", Atspi.EventListener.new(on_showing)),
              ("object:announcement", Atspi.EventListener.new(on_announcement))]
    for name, listener in events:
        listener.register(name)
    set_text(boxes[0], "1,5")
    set_text(boxes[1], "2,25")
    press(buttons["add"])
    check("announcements after 1,5 + 2,25", ["3.75"], hear(shown, 1, boxes[2]))
    shown.clear()
    press(buttons["clear"])
    check("announcements after clearing", [SKIN["cleared"]], hear(shown, 1, boxes[2]))
    check("boxes heard after clearing (each holds a blank)", [0] * 3,
          [interface(box, Atspi.Text).get_character_count() for box in boxes])
    for name, listener in events:
        listener.deregister(name)

    set_text(boxes[0], "1")
    set_text(boxes[1], "0")
    set_text(boxes[2], "previous")
    interface(buttons["divide"], Atspi.Action).do_action(0)  # returns while the box is up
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

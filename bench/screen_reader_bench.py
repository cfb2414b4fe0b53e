# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times a screen reader's requests of a calculator's first box over AT-SPI
(run by screen_reader_bench.sh): for each length and kind of text, the
median of GetBoundedRanges over the box's area and over the whole screen,
and of GetRangeExtents of the whole text, the reference."""

import os
import statistics
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

ROUNDS = 5
TEXTS = {"digits": "7", "Arabic words and numbers": "\u0627\u0644 12 ",
         "Hebrew letters and digits by turns": "\u05d01"}


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child
            yield from descendants(child)


def wait_for(what, find, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"no {what} within {seconds} s")


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


Atspi.set_timeout(600000, 600000)  # the figures, however slow
calculator = subprocess.Popen([sys.argv[1]], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    app = wait_for("application on the AT-SPI bus", lambda: application(calculator.pid))
    box = wait_for("text box", lambda: next((n for n in descendants(app) if n.get_role() == Atspi.Role.TEXT), None))
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 3000, None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def milliseconds(method, signature, *args):
        times = []
        for _ in range(ROUNDS):
            began = time.monotonic()
            bus.call_sync(box.app.bus_name, box.path, "org.a11y.atspi.Text", method,
                          GLib.Variant(f"({signature})", args), None, Gio.DBusCallFlags.NONE, 600000, None)
            times.append((time.monotonic() - began) * 1000)
        return statistics.median(times)

    screen = Atspi.CoordType.SCREEN.real
    lengths = [int(length) for length in sys.argv[2:]] or [6000, 20000, 70000]
    print(f"{'text':>36} {'characters':>10} {'range extents':>14} {'bounded: box':>22} {'bounded: screen':>22}")
    for kind, piece in TEXTS.items():
        for length in lengths:
            Atspi.EditableText.set_text_contents(box, (piece * (length // len(piece) + 1))[:length])
            Atspi.Text.set_caret_offset(box, 0)
            at = Atspi.Component.get_extents(box, Atspi.CoordType.SCREEN)
            reference = milliseconds("GetRangeExtents", "iiu", 0, length, screen)
            within_box = milliseconds("GetBoundedRanges", "iiiiuuu", at.x, at.y, at.width, at.height, screen, 0, 0)
            whole_screen = milliseconds("GetBoundedRanges", "iiiiuuu", -2**30, -2**30, 2**31 - 1, 2**31 - 1,
                                        screen, 0, 0)
            print(f"{kind:>36} {length:>10} {reference:>11.2f} ms {within_box:>9.1f} ms ({within_box / reference:>5.0f}x)"
                  f" {whole_screen:>9.1f} ms ({whole_screen / reference:>5.0f}x)", flush=True)
finally:
    calculator.kill()
    calculator.wait()

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The requests of screen readers on the accessibility bus that Qt's AT-SPI
// bridge answers unsoundly, answered in front of it, and the changes of a
// text it tells unsoundly, told in its place. Knows the bus and Qt's
// accessibility framework, not the skin or the calculator.
#pragma once

#include <QRect>

#include <vector>

namespace calc {

// A text interface that measures a range, or the characters it shows, at
// once, where asking each character's rectangle would take long (a long
// line laid out again for each, or walked from its start).
class TextRangeExtents {
public:
    virtual ~TextRangeExtents() = default;
    // The rectangle on the screen that holds the characters from `start` to
    // before `end` (both inside the text) that are laid out; null for none.
    [[nodiscard]] virtual QRect RangeRect(int start, int end) const = 0;
    // The characters drawn where the control shows its text (not those
    // scrolled out of it), in the text's order, each with its rectangle on
    // the screen.
    struct CharacterExtents {
        int offset;
        QRect rect;
    };
    [[nodiscard]] virtual std::vector<CharacterExtents> ShownCharacters() const = 0;
};

// A text interface that counts characters (code points), as AT-SPI does,
// where Qt's own count UTF-16 units.
class TextInCharacters {
public:
    virtual ~TextInCharacters() = default;
};

// From the moment Qt's bridge is on the accessibility bus (now, or once a
// screen reader turns accessibility on), these requests on a text are
// answered from its text interfaces; every other request goes on to the
// bridge as before:
// - GetRangeExtents, for any range: Qt 6.4 and 6.8 ask the rectangle of
//   every offset of the range a client sends, 2^31 of them for
//   (2, INT_MAX), which held the program for minutes. The range is cut to
//   the text, and measured by the interface at once where it is a
//   TextRangeExtents.
// - GetBoundedRanges: Qt 6.4 and 6.8 send no answer at all (their range
//   type is not registered with Qt D-Bus), and would send no ranges. The
//   area is read in 64 bits (any int the client sends, and their sums,
//   fit); of a TextRangeExtents only the characters it shows are measured,
//   as text scrolled out of a box lies in no area of the screen.
// - GetStringAtOffset: Qt 6.4 has none; the answer is 6.8's.
// - InsertText: Qt 6.4 and 6.8 cut the text to the length the client
//   sends in UTF-16 units, or pad it with unset characters; here at most
//   that many characters are inserted, never part of one.
// And the text-changed events of a TextInCharacters are sent in its
// characters: Qt 6.4 and 6.8 send a change's place and length in the
// UTF-16 units of Qt's events, where the text interface and the caret's
// events count characters (a screen reader's copy of "a😀b" got a "c"
// typed before the "b" after it). A change held back by
// HeldAccessibilityEvents is placed as it was made, and QLineEdit's
// removal of a surrogate pair a half at a time is told as one removal.
// Call it once the application is made. Where the bridge is not Qt's, or
// not on the bus, nothing changes.
void GuardAccessibilityBus();

} // namespace calc

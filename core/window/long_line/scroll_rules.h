// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// QLineEdit's rules for where its text line stands in its box, as its paint
// event applies them: how far the line's left edge lies left of the view's
// (its scroll), and how high the line stands. Free functions of numbers.
#pragma once

#include <QRect>
#include <Qt>

namespace calc {

// The scroll of a text `used` pixels wide (with the cursor's pixel) that
// all fits a line `width` wide: where its visual alignment puts it
// (negative right of the line's start).
[[nodiscard]] int AlignedScroll(int used, int width, Qt::Alignment visualAlignment);

// The scroll QLineEdit's paint event sets from the one it had: none further
// than needed to show the cursor (at `cursorX` in the whole line), which
// then stands at the left or right edge, and no empty space after the
// text's end while text is hidden before the start.
[[nodiscard]] int QLineEditScroll(int scroll, int cursorX, int used, int width, Qt::Alignment visualAlignment);

// Where QLineEditScroll settles from `scroll`: its rules can move the
// scroll once more at the next paint with nothing changed (a cursor brought
// in from the left near the text's end, then the end aligned right; a
// scroll left of the line's start, then none).
[[nodiscard]] int SettledQLineEditScroll(int scroll, int cursorX, int used, int width, Qt::Alignment visualAlignment);

// The top of QLineEdit's line in `contents` (the frame's inside), a font's
// lines `fontHeight` high, by the vertical alignment.
[[nodiscard]] int QLineEditLineTop(const QRect& contents, int fontHeight, Qt::Alignment alignment);

} // namespace calc

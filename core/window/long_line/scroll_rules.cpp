// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scroll_rules.h"

#include <algorithm>

namespace calc {

int AlignedScroll(int used, int width, Qt::Alignment visualAlignment)
{
    // Without the mask, the absolute flag or vertical bits would keep the cases from matching. A
    // text of 30 in a line of 100 gives -69 at the right, -35 centred.
    switch ((visualAlignment & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)).toInt()) {
    case Qt::AlignRight: return used - width + 1;
    case Qt::AlignHCenter: return (used - width) / 2;
    default: return 0;
    }
}

int QLineEditScroll(int scroll, int cursorX, int used, int width, Qt::Alignment visualAlignment)
{
    if (used <= width) return AlignedScroll(used, width, visualAlignment);
    if (cursorX - scroll >= width) return cursorX - width + 1; // the cursor right of the line
    // A scroll at or past the text's end is left to the next rule, which brings the end back to
    // the right edge.
    if (cursorX - scroll < 0 && scroll < used) return cursorX; // left of it
    if (used - scroll < width) return used - width + 1;        // the text's end left of the line's
    return std::max(scroll, 0);
}

int SettledQLineEditScroll(int scroll, int cursorX, int used, int width, Qt::Alignment visualAlignment)
{
    // From 290 with the cursor at 280, `used` 300 and `width` 100, the rounds give 280, 201 and
    // 201 again, which ends the loop.
    constexpr int kMostRounds = 4;
    for (int round = 0; round < kMostRounds; ++round) {
        const int next = QLineEditScroll(scroll, cursorX, used, width, visualAlignment);
        if (next == scroll) break;
        scroll = next;
    }
    return scroll;
}

int QLineEditLineTop(const QRect& contents, int fontHeight, Qt::Alignment alignment)
{
    constexpr int kVerticalMargin = 1; // QLineEdit's
    switch ((alignment & Qt::AlignVertical_Mask).toInt()) {
    case Qt::AlignBottom: return contents.y() + contents.height() - fontHeight - kVerticalMargin;
    case Qt::AlignTop: return contents.y() + kVerticalMargin;
    // The added 1 rounds an odd rest up: 7 spare pixels put 4 above the line.
    default: return contents.y() + (contents.height() - fontHeight + 1) / 2;
    }
}

} // namespace calc

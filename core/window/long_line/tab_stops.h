// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tab stops as QTextLayout finds them in a whole line, as QLineEdit leaves
// its layout's tab stop distance.
#pragma once

#include <QtGlobal>

#include <cmath>

namespace calc {

inline constexpr qreal kTabStopDistance = 80;

// The stop a tab goes on to from `sinceStop` pixels past the stop
// `stoodOn`, as QTextLayout finds it for a whole line: from x / distance
// rounded to 1/64, so a tab that starts less than 1/128 of the distance
// before a stop goes on to the one after.
inline qint64 TabStopAfter(qint64 stoodOn, qreal sinceStop)
{
    qint64 next = stoodOn + static_cast<qint64>(std::floor(sinceStop / kTabStopDistance)) + 1;
    if (std::fmod(sinceStop, kTabStopDistance) >= kTabStopDistance - kTabStopDistance / 128) ++next;
    return next;
}

} // namespace calc

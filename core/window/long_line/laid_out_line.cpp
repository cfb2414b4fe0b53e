// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "laid_out_line.h"

#include <algorithm>
#include <iterator>

namespace calc {

// The last piece starting at or before `offset` holds it. With pieces {0, 0, 10}, {10, 10, 100,
// condensed} and {110, 11, 5}, offset 10 gives 10, offset 50 gives 11, and 200 stops at the end,
// 16.
int LaidOutLine::Local(int offset) const
{
    if (!pieces) return offset - first;
    auto piece = std::ranges::upper_bound(*pieces, offset, {}, &LinePiece::whole);
    if (piece == pieces->begin()) return 0;
    --piece;
    if (piece->condensed) return piece->local + (offset > piece->whole ? 1 : 0);
    return piece->local + std::min(offset - piece->whole, piece->length);
}

// Searches by `local` instead: in that example 10 gives 10 and 11 gives 110.
int LaidOutLine::Whole(int local) const
{
    if (!pieces) return first + local;
    auto piece = std::ranges::upper_bound(*pieces, local, {}, &LinePiece::local);
    if (piece == pieces->begin()) return 0;
    --piece;
    if (piece->condensed) return piece->whole + (local > piece->local ? piece->length : 0);
    return piece->whole + std::min(local - piece->local, piece->length);
}

bool LaidOutLine::Holds(int offset) const
{
    // A place with no character counts as held, so it gives callers no reason to lay out the line
    // uncondensed.
    if (!pieces || pieces->empty() || offset < 0 || offset >= pieces->back().whole + pieces->back().length)
        return true;
    auto piece = std::ranges::upper_bound(*pieces, offset, {}, &LinePiece::whole);
    return piece != pieces->begin() && !std::prev(piece)->condensed;
}

} // namespace calc

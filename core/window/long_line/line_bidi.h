// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The order in which a line of text is shown, from the Unicode
// bidirectional algorithm (ICU's), without laying the line out: in linear
// time and a few bytes a character, so that a long line's order is known
// without shaping all of it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace calc {

// Characters of one direction, shown next to each other.
struct VisualRun {
    int start = 0;  // the first character's index in the line
    int length = 0; // in UTF-16 units
    bool rightToLeft = false;
    friend bool operator==(const VisualRun&, const VisualRun&) = default;
};

// The line's runs from left to right, as a paragraph of direction
// `rightToLeft` shows them. Empty for an empty line, and where ICU could
// not resolve it (out of memory).
[[nodiscard]] std::vector<VisualRun> VisualRuns(std::u16string_view line, bool rightToLeft);

// A line's runs, and the level the algorithm gives each of its UTF-16
// units (even: left to right), resolved once.
struct ResolvedLine {
    std::vector<VisualRun> runs;
    std::vector<std::uint8_t> levels;
};
// Both empty where VisualRuns is.
[[nodiscard]] ResolvedLine Resolve(std::u16string_view line, bool rightToLeft);

} // namespace calc

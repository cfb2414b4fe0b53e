// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_bidi.h"

#include <unicode/ubidi.h>
#include <unicode/utypes.h>

#include <cstddef>
#include <memory>

namespace calc {

namespace {

struct CloseBidi {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using Bidi = std::unique_ptr<UBiDi, CloseBidi>;

// The line's paragraph, or null if ICU could not resolve it (out of
// memory).
Bidi Resolved(std::u16string_view line, bool rightToLeft)
{
    UErrorCode error = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(line.size());
    // Sized for the text up front; the 0 leaves the memory for runs to be allocated when they are
    // counted.
    Bidi bidi(ubidi_openSized(length, 0, &error));
    if (U_FAILURE(error)) return nullptr;
    // ICU keeps a pointer to the text rather than a copy, so `line` must outlive the returned
    // object. Level 1 or 0 fixes the paragraph's direction instead of deriving it from the text.
    ubidi_setPara(bidi.get(), line.data(), length, rightToLeft ? 1 : 0, nullptr, &error);
    if (U_FAILURE(error)) return nullptr;
    return bidi;
}

} // namespace

std::vector<VisualRun> VisualRuns(std::u16string_view line, bool rightToLeft)
{
    return Resolve(line, rightToLeft).runs;
}

ResolvedLine Resolve(std::u16string_view line, bool rightToLeft)
{
    ResolvedLine resolved;
    if (line.empty()) return resolved;
    const Bidi bidi = Resolved(line, rightToLeft);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t count = bidi ? ubidi_countRuns(bidi.get(), &error) : 0;
    if (!bidi || U_FAILURE(error)) return resolved;
    // The levels belong to `bidi` and go when it is closed, hence the copy below.
    const UBiDiLevel* levels = ubidi_getLevels(bidi.get(), &error);
    if (U_FAILURE(error)) return resolved;
    resolved.levels.assign(levels, levels + line.size());
    resolved.runs.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t start = 0;
        int32_t length = 0;
        // `i` counts from the left, while `start` is an index in the text. Three Latin letters
        // followed by three Hebrew ones give {0, 3, false}, {3, 3, true} in a left-to-right
        // paragraph, and the same two runs swapped in a right-to-left one.
        const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &length);
        resolved.runs.push_back({start, length, direction == UBIDI_RTL});
    }
    return resolved;
}

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A long text's whole line, condensed far from the cursor. A long text shown
// out of the order it is kept in (right-to-left letters in it) moves its
// parts across the line as a whole, so the edit lays it out as one line, as
// QLineEdit does; but QTextLayout takes a fifth of a second for a mebibyte.
// Near the cursor the line is laid out as it is, in the order the
// bidirectional algorithm shows it; farther away each long run of
// characters of one bidirectional class that are drawn one by one (digits,
// Hebrew letters) stands as its first character, widened by letter spacing
// to the run's width, and so does each long stretch of mixed words and
// numbers between a strong letter and another of its class. The condensed
// text resolves to the same levels (the algorithm's rules see a run of one
// class as they see one character of it, and a stretch's edges as its
// letter), and every place within reach of the cursor stands where it
// stands in the whole line. A value, built from a text, its levels and the
// cursor.
#pragma once

#include "font_measures.h"
#include "laid_out_line.h"
#include "line_edit_behaviour.h"
#include "text_facts.h"

#include <QString>
#include <Qt>

#include <array>
#include <optional>
#include <utility>

namespace calc {

class CondensedLine {
public:
    // What a line is condensed from: the text and its shown order, the
    // visual indexes of the characters after and before the cursor, how far
    // from them the line stays as it is (in characters of the shown order),
    // and the directions of the paragraph and of the line's layout.
    struct Source {
        const QString& text;
        const ShownOrder& order;
        std::array<int, 2> around;
        int reach = 0;
        Qt::LayoutDirection paragraph = Qt::LeftToRight;
        Qt::LayoutDirection lineDirection = Qt::LeftToRight;
        const FontMeasures& measures;
        const LineEditBehaviour& behaviour;
    };

    // The line condensed around the cursor; none where nothing in it
    // condenses (tabs and a font's inexact letter spacing are the caller's
    // to rule out).
    [[nodiscard]] static std::optional<CondensedLine> Around(const Source& source);

    // The condensed line, its layout and pieces (placed at the origin).
    [[nodiscard]] const LaidOutLine& Line() const { return line_; }
    // Whether it still serves a cursor whose characters stand at `around`:
    // both within `slack` of where it was condensed around.
    [[nodiscard]] bool Serves(std::array<int, 2> around, int slack) const;

private:
    CondensedLine(LaidOutLine line, std::array<int, 2> around) : line_(std::move(line)), around_(around) {}

    LaidOutLine line_;
    std::array<int, 2> around_;
};

} // namespace calc

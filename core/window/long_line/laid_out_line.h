// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A layout of a line edit's text, or of the part of it that is shown, and
// where it is drawn; far from the cursor a whole line's long runs may stand
// condensed, a character each. Maps places of the text to places of the
// layout and back. A value.
#pragma once

#include <QPointF>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace calc {

// Characters [whole, whole + length) of the text, at `local` on in a
// layout: as they are, or condensed into one character as wide as they are
// shown.
struct LinePiece {
    int whole = 0;
    int local = 0;
    int length = 0;
    bool condensed = false;
};

struct LaidOutLine {
    std::shared_ptr<const QTextLayout> layout;
    int first = 0;   // the index of its first character in the whole text
    QPointF topLeft; // where its line starts, in the edit's coordinates
    // The pieces of a condensed whole line, in the text's order; none for a
    // layout of the text from `first` on, as it is.
    std::shared_ptr<const std::vector<LinePiece>> pieces;

    // The place in the layout of the place `offset` in the text (one in a
    // condensed piece: its start, or its end past it), and back.
    [[nodiscard]] int Local(int offset) const;
    [[nodiscard]] int Whole(int local) const;
    // Whether the character at `offset`, if there is one, is laid out as it
    // is.
    [[nodiscard]] bool Holds(int offset) const;
    [[nodiscard]] QTextLine Line() const { return layout->lineAt(0); }
    [[nodiscard]] int LocalLength() const { return static_cast<int>(layout->text().size()); }
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The box as it stands, as the long-text edit's parts are asked about it:
// its text and cursor, what an input method composes at the cursor, where
// the text's line lies and how it is aligned. Made by the widget for each
// question, from the present; the text is shared with QLineEdit's.
#pragma once

#include "composition.h"

#include <QRect>
#include <QString>
#include <Qt>

#include <optional>

namespace calc {

struct LineBox {
    QString text;
    // The cursor; while an input method composes, where the composed text
    // stands (composed.at), with composed.cursor then counting the cursor
    // from there: QLineEdit draws it, and scrolls to it, at that place in
    // the text with the composed text in it, also when an edit has moved
    // the cursor away from the composed text.
    int cursor = 0;
    Composition composed;
    // Where the text's line lies in the edit (its height grows with the
    // ink), and the frame's inside that holds it (QLineEdit's contents).
    QRect line;
    QRect contents;
    // The edit's alignment as it applies to the text's direction
    // (QStyle::visualAlignment).
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Changes whenever the text, what is composed or the font changes.
    unsigned revision = 0;
    // Where QLineEdit draws the text itself, the cursor rectangle it gives
    // (QLineEdit::cursorRect), which it places by its scroll as it last
    // painted. None where the edit draws the text.
    std::optional<QRect> qlineEditCursor;

    [[nodiscard]] int Length() const { return static_cast<int>(text.size()); }
};

} // namespace calc

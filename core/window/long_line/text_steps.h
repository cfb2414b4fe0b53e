// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Steps through a line edit's text as QLineEdit takes them, with nothing
// laid out: the places the cursor may stand, the starts of words, where a
// part may be shaped from, and the text as QLineEdit shows it (some
// characters as blanks). Free functions over a text.
#pragma once

#include "line_edit_behaviour.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <string>

namespace calc {

// Whether `direction` is that of a bidirectional control: an embedding,
// an override, an isolate or the end of one.
constexpr bool IsBidirectionalControl(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI: return true;
    default: return false;
    }
}

// Whether `text` moves text across the line when laid out: it holds
// right-to-left letters or digits, or bidirectional controls.
[[nodiscard]] bool IsBidirectional(QStringView text);

// The next or previous place the cursor may stand from `from` (not inside a
// surrogate pair or a character with its combining marks).
[[nodiscard]] int CharacterBoundary(const QString& text, int from, bool forward);

// The start of the character that `at` stands in (a layout that starts at
// a combining mark shapes it on a dotted circle).
[[nodiscard]] int CharacterStart(const QString& text, int at);

// Where a part laid out from about `at` starts: just after the blank
// before it, where one stands a few characters back (a layout that starts
// inside a ligature, as of "ffi", shapes it otherwise), or else at the
// start of its character.
[[nodiscard]] int ShapingStart(const QString& text, int at);

// Where QLineEdit's Ctrl+arrows move from `from`: on past a word or a run
// of separators and the blanks after it, or back to its start; the text's
// ends count as starts.
[[nodiscard]] int WordBoundary(const QString& text, int from, bool forward, const LineEditBehaviour& behaviour);

// The text as QLineEdit lays it out, some characters as blanks: whole, or
// the characters [from, to).
[[nodiscard]] std::u16string ShownText(const QString& text, const LineEditBehaviour& behaviour);
[[nodiscard]] QString ShownPart(const QString& text, int from, int to, const LineEditBehaviour& behaviour);

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a key asks of a line edit, told apart as QLineEdit tells its keys
// apart (by the platform's key bindings): the long-text edit carries out
// the edits itself at every length, and for a long text also the steps and
// the copy QLineEdit does with its layout. Knows keys, not the edit.
#pragma once

class QKeyEvent;

namespace calc {

struct KeyCommand {
    enum class Kind {
        None,              // not the edit's: QLineEdit's own key
        Undo,
        Redo,
        SelectAll,
        Paste,             // `primary`: Ctrl+Shift+Insert, X11's PRIMARY where there is one
        Cut,
        DeleteToEndOfLine, // Ctrl+K: copied, then deleted
        Delete,            // the selection, or the character after the cursor
        DeleteWord,        // to the word's edge, `forward` or back
        DeleteLine,        // copied, then deleted
        Backspace,         // the selection, or the character before the cursor
        DeleteToWordStart, // a Backspace with Ctrl that is no word deletion (Ctrl+Shift+Backspace)
        Type,              // what the key types, if anything
        // A long text's only (QLineEdit does them with its layout):
        Copy,
        Step, // to the next or previous character or `word`, `forward` as the key points; `select`ing
    };
    Kind kind = Kind::None;
    bool forward = true;
    bool word = false;
    bool select = false;
    bool primary = false;
};

[[nodiscard]] KeyCommand CommandOf(const QKeyEvent& event);

// Whether the key moves the cursor or the selection, which ends what an
// input method composes first.
[[nodiscard]] bool MovesTheCursor(const QKeyEvent& event);
// Whether QLineEdit ends what an input method composes for the key, in an
// edit that is not read-only and has a selection if `selected`: as it moves
// the cursor or the selection, also the deletions that first select what
// they delete (the other edits leave the composed text where it stands).
[[nodiscard]] bool EndsComposing(const QKeyEvent& event, bool selected);

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a line edit's users' edits change, and how they are recorded, as
// QLineEdit records its own: typing, pasting, dropping, deleting, cutting
// and input-method commits become changes of the text for the widget to
// carry out, and commands of the undo history (EditHistory), grouped as
// QLineEdit groups them; undo and redo become the steps that take them back
// or do them again. Owns the history; knows no widget. The widget tells it
// of the moves and texts it does not plan itself.
#pragma once

#include "edit_history.h"

#include <QString>

#include <limits>
#include <optional>

namespace calc {

class EditPlanner {
public:
    using Caret = EditHistory::Caret;

    // A change of the text: `removed` characters at `position` give way to
    // `inserted`, the cursor after them. `refused` was offered after
    // `inserted` and kept out by the length limit (QLineEdit tells screen
    // readers of it as inserted, and of the refusal).
    struct Change {
        int position = 0;
        int removed = 0;
        QString inserted;
        QString refused = {};
    };

    // An edit, from its start to its end: the planner's own moves of the
    // cursor inside it start no new step, and its text changes start no new
    // history. Edits nest; the outermost one counts.
    class Edit {
    public:
        explicit Edit(EditPlanner& planner) : planner_(planner), outermost_(!planner.editing_)
        {
            planner_.editing_ = true;
        }
        ~Edit()
        {
            if (outermost_) planner_.editing_ = false;
        }
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        [[nodiscard]] bool Outermost() const { return outermost_; }

    private:
        EditPlanner& planner_;
        bool outermost_;
    };
    [[nodiscard]] bool Editing() const { return editing_; }

    // The selection (from `caret`, holding `selected`) removed.
    Change RemovingSelection(const Caret& caret, const QString& selected);
    // `inserted` typed or dropped at the caret, replacing the selection if
    // there is one (`selected`), as far as `room` characters fit the length
    // limit once the selection has gone: what does not fit is refused.
    Change Inserting(const Caret& caret, const QString& selected, const QString& inserted,
                     qsizetype room = std::numeric_limits<qsizetype>::max());
    // Backspace at `cursor` of `text`, with no selection: the character
    // before it, a surrogate pair at once; none at the start.
    std::optional<Change> Backspacing(const QString& text, int cursor);
    // Delete at `cursor`, with no selection: the character after it with
    // its marks (up to `next`, the next place the cursor may stand).
    std::optional<Change> Deleting(const QString& text, int cursor, int next);
    // An input method's commit of `committed` at `at`, replacing `replaced`
    // there (after the selection, if any, went first).
    void RecordCommit(int at, const QString& replaced, const QString& committed);
    // The whole `text` cleared, the cursor at `cursor`: QLineEdit's clear
    // removes it as a selection of all, a step of its own.
    void RecordClear(int cursor, const QString& text);

    // A paste begins or ends, a word is selected, all is selected: the next
    // command starts a step of its own.
    void EndStep() { history_.Separate(); }
    // The cursor moved, by the user or the program: outside an edit that
    // ends the step being typed.
    void CursorMoved();
    // The text was set anew or changed by a path the planner did not plan
    // (a text dragged out of the edit), or an edit went otherwise than
    // planned (a validator or a mask had its say): outside an edit, or if
    // `always`, the history starts again, as setText does in QLineEdit.
    void TextReplaced(bool always = false);

    // What the next undo or redo does, now done in the history.
    std::optional<EditHistory::Step> Undo() { return history_.Undo(); }
    std::optional<EditHistory::Step> Redo() { return history_.Redo(); }
    [[nodiscard]] bool CanUndo() const { return history_.CanUndo(); }
    [[nodiscard]] bool CanRedo() const { return history_.CanRedo(); }
    // Whether the text differs from the one last set.
    [[nodiscard]] bool IsModified() const { return history_.IsModified(); }

private:
    EditHistory history_;
    bool editing_ = false;
};

} // namespace calc

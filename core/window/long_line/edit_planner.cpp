// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_planner.h"

#include <QChar>

#include <algorithm>

namespace calc {

// Records the removal and returns the change for the caller to carry out; the text itself is not
// touched here.
EditPlanner::Change EditPlanner::RemovingSelection(const Caret& caret, const QString& selected)
{
    history_.RecordSelectionRemoval(caret, selected);
    return {caret.selectionStart, caret.selectionEnd - caret.selectionStart, {}};
}

// With no selection, selectionStart must still equal the cursor: the change is placed by the
// former, the history by the latter.
EditPlanner::Change EditPlanner::Inserting(const Caret& caret, const QString& selected,
                                           const QString& inserted, qsizetype room)
{
    // A selection and the text replacing it, in one change as QLineEdit's
    // insert makes it; of the text only what fits is recorded.
    const int removed = caret.selectionEnd - caret.selectionStart;
    Caret at = caret;
    if (removed > 0) {
        history_.RecordSelectionRemoval(caret, selected);
        // The insertion is recorded where the selection began: typing over 2 to 5 with the cursor
        // at 5 records it at 2.
        at = {caret.selectionStart, caret.selectionStart, caret.selectionStart};
    }
    // With room 3, "12345" inserts "123" and refuses "45"; a negative room refuses everything and
    // records no insertion.
    const qsizetype fits = std::clamp<qsizetype>(room, 0, inserted.size());
    history_.RecordInsertion(at, inserted.left(fits));
    return {caret.selectionStart, removed, inserted.left(fits), inserted.mid(fits)};
}

std::optional<EditPlanner::Change> EditPlanner::Backspacing(const QString& text, int cursor)
{
    if (cursor <= 0) return std::nullopt;
    int from = cursor - 1;
    // A low surrogate without its high one goes alone.
    if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate()) --from;
    const QString removed = text.mid(from, cursor - from);
    history_.RecordBackspace(cursor, removed);
    return Change{from, cursor - from, {}};
}

std::optional<EditPlanner::Change> EditPlanner::Deleting(const QString& text, int cursor, int next)
{
    if (next <= cursor) return std::nullopt;
    history_.RecordDeletion(cursor, text.mid(cursor, next - cursor));
    return Change{cursor, next - cursor, {}};
}

void EditPlanner::RecordCommit(int at, const QString& replaced, const QString& committed)
{
    // An empty removal would still put a separator first and split the commit from the typing
    // before it.
    if (!replaced.isEmpty())
        history_.RecordSelectionRemoval({at, at, at + static_cast<int>(replaced.size())}, replaced);
    history_.RecordInsertion({at, 0, 0}, committed);
}

void EditPlanner::RecordClear(int cursor, const QString& text)
{
    if (text.isEmpty()) return;
    history_.RecordSelectionRemoval({cursor, 0, static_cast<int>(text.size())}, text);
    // The removal separates itself from what came before; this keeps later typing out of its step.
    history_.Separate();
}

void EditPlanner::CursorMoved()
{
    // Otherwise each typed character's own cursor move would end the step.
    if (!editing_) history_.Separate();
}

void EditPlanner::TextReplaced(bool always)
{
    if (always || !editing_) history_.Clear();
}

} // namespace calc

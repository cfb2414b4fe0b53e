// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_history.h"

namespace calc {

void EditHistory::Clear()
{
    runs_.clear();
    done_ = 0;
    separate_ = false;
}

void EditHistory::Separate() { separate_ = true; }

// As QLineEdit removes a selection: a separator, the selection, then one
// command per character, from the end back. With the cursor at the
// selection's start, the commands put it back there on undo.
void EditHistory::RecordSelectionRemoval(const Caret& before, const QString& selected)
{
    const int start = before.selectionStart;
    const int end = before.selectionEnd;
    separate_ = true;
    Add(Kind::SetSelection, before.cursor, {}, before);
    if (start <= before.cursor && before.cursor < end) {
        const int atCursor = before.cursor - start + 1;
        Add(Kind::DeleteSelection, start, selected.left(atCursor), before);
        if (atCursor < selected.size()) Add(Kind::DeleteSelection, start, selected.mid(atCursor), before);
    } else {
        Add(Kind::RemoveSelection, start, selected, before);
    }
}

void EditHistory::RecordInsertion(const Caret& before, const QString& inserted)
{
    // QLineEdit has moved its cursor on one (its `m_cursor++` is an
    // argument of the first command) when a separator goes first: a redo
    // that ends on that separator leaves the cursor one on.
    if (!inserted.isEmpty()) Add(Kind::Insert, before.cursor, inserted, {before.cursor + 1, 0, 0});
}

void EditHistory::RecordBackspace(int at, const QString& removed)
{
    // QLineEdit has moved its cursor back one before the first command.
    Add(Kind::Remove, at - static_cast<int>(removed.size()), removed, {at - 1, 0, 0});
}

void EditHistory::RecordDeletion(int at, const QString& removed)
{
    if (!removed.isEmpty()) Add(Kind::Delete, at, removed, {at, 0, 0});
}

void EditHistory::Add(Kind kind, int start, const QString& text, const Caret& now)
{
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(done_), runs_.end());
    if (separate_ && done_ > 0 && runs_.back().kind != Kind::Separator)
        runs_.push_back({Kind::Separator, now.cursor, {}, now});
    separate_ = false;

    if (!runs_.empty() && kind != Kind::Separator && kind != Kind::SetSelection) {
        Run& last = runs_.back();
        const int length = static_cast<int>(text.size());
        if (last.kind == kind) {
            // Insertions go on forward, deletions stay at one place,
            // removals go back.
            if (kind == Kind::Insert && start == last.start + last.text.size()) {
                last.text += text;
            } else if (kind == Kind::Delete && start == last.start) {
                last.text += text;
            } else if (kind != Kind::Insert && kind != Kind::Delete && start + length == last.start) {
                last.text.prepend(text);
                last.start = start;
            } else {
                runs_.push_back({kind, start, text, now});
            }
            done_ = runs_.size();
            return;
        }
    }
    runs_.push_back({kind, start, text, now});
    done_ = runs_.size();
}

// QLineEdit's internalUndo, a run at a time.
std::optional<EditHistory::Step> EditHistory::Undo()
{
    if (!CanUndo()) return std::nullopt;
    Step step;
    step.caret.cursor = -1;
    while (done_ > 0) {
        const Run& run = runs_[--done_];
        const int length = static_cast<int>(run.text.size());
        switch (run.kind) {
        case Kind::Insert:
            step.changes.push_back({run.start, length, {}});
            step.caret.cursor = run.start;
            break;
        case Kind::SetSelection: step.caret = run.caret; break;
        case Kind::Remove:
        case Kind::RemoveSelection:
            step.changes.push_back({run.start, 0, run.text});
            step.caret.cursor = run.start + length;
            break;
        case Kind::Delete:
            step.changes.push_back({run.start, 0, run.text});
            step.caret.cursor = run.start;
            break;
        case Kind::DeleteSelection:
            step.changes.push_back({run.start, 0, run.text});
            step.caret.cursor = run.start + length - 1;
            break;
        case Kind::Separator: continue;
        }
        if (done_ == 0) break;
        const Kind next = runs_[done_ - 1].kind;
        if (next != run.kind && next < Kind::RemoveSelection &&
            (run.kind < Kind::RemoveSelection || next == Kind::Separator))
            break;
    }
    return step;
}

// QLineEdit's internalRedo, a run at a time: a redo ends with the
// separator after it, so the caret is where it was when the next step began.
std::optional<EditHistory::Step> EditHistory::Redo()
{
    if (!CanRedo()) return std::nullopt;
    Step step;
    step.caret.cursor = -1;
    while (done_ < runs_.size()) {
        const Run& run = runs_[done_++];
        const int length = static_cast<int>(run.text.size());
        switch (run.kind) {
        case Kind::Insert:
            step.changes.push_back({run.start, 0, run.text});
            step.caret.cursor = run.start + length;
            break;
        case Kind::SetSelection:
        case Kind::Separator: step.caret = run.caret; break;
        case Kind::Remove:
        case Kind::Delete:
        case Kind::RemoveSelection:
        case Kind::DeleteSelection:
            step.changes.push_back({run.start, length, {}});
            // No selection. (QLineEdit's first DeleteSelection command
            // carries a selection of (-1, 1): a redo that ends on it leaves
            // the first character selected from index -1.)
            step.caret = {run.start, 0, 0};
            break;
        }
        if (done_ == runs_.size()) break;
        const Kind next = runs_[done_].kind;
        if (next != run.kind && run.kind < Kind::RemoveSelection && next != Kind::Separator &&
            (next < Kind::RemoveSelection || run.kind == Kind::Separator))
            break;
    }
    return step;
}

} // namespace calc

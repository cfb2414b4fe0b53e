// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit's commands, carried out through QLineEdit so that
// QLineEdit sends its own signals and tells screen readers in its own
// order: the edits the planner plans and records (typing, pasting,
// deleting, cutting, commits, undo and redo), the selection and the steps
// of the cursor, the clipboard, and the signals the edit sends itself where
// it makes one change of several of QLineEdit's.
#include "long_line_edit.h"

#include "held_accessibility_events.h"
#include "line_edit_probes.h"
#include "long_line/text_steps.h"
#include "long_line_edit_parts.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <utility>

namespace calc {

void LongLineEdit::Quietly(SignalOrder order, HeldTextChanges textChanges, const std::function<void()>& body)
{
    if (signalsBlocked()) { // inside another, which tells
        body();
        return;
    }
    const QString textBefore = text();
    const int cursorBefore = cursorPosition();
    const bool selectedBefore = hasSelectedText();
    const int textChangesBefore = textChanges_;
    inputRejectedHeld_ = false;
    {
        const QSignalBlocker quiet(this);
        HeldAccessibilityEvents unheard(this);
        body();
        unheard.Release(textChanges == HeldTextChanges::Sent);
    }
    if (std::exchange(inputRejectedHeld_, false)) Q_EMIT inputRejected(); // sent as the text goes in
    FollowCursorMove();
    const int cursorNow = cursorPosition();
    // Also a text changed back to what it was, as QLineEdit tells it.
    const bool textChanged = text() != textBefore || textChanges_ != textChangesBefore;
    if (order == SignalOrder::Undo && cursorNow != cursorBefore) TellCursorMoved(cursorBefore, cursorNow);
    if (textChanged) {
        // The body's changes are followed already (while the signals were
        // held): the edit's own slot, the first to hear, lets this pass.
        followedAlready_ = true;
        Q_EMIT textEdited(text());
        Q_EMIT QLineEdit::textChanged(text());
        followedAlready_ = false;
    }
    if (order == SignalOrder::Undo && selectedBefore) TellSelectionChanged(); // the selection went first
    if (order == SignalOrder::Edit) {
        if (selectedBefore || hasSelectedText()) TellSelectionChanged();
        if (cursorNow != cursorBefore) TellCursorMoved(cursorBefore, cursorNow);
    }
}

void LongLineEdit::TellSelectionChanged()
{
    Q_EMIT selectionChanged();
    QAccessibleTextSelectionEvent told(this, selectionStart(), selectionEnd());
    told.setCursorPosition(cursorPosition());
    QAccessible::updateAccessibility(&told);
}

void LongLineEdit::TellCursorMoved(int from, int to)
{
    Q_EMIT cursorPositionChanged(from, to);
    if (hasSelectedText()) return; // told with the selection
    QAccessibleTextCursorEvent told(this, to);
    QAccessible::updateAccessibility(&told);
}

void LongLineEdit::setText(const QString& text)
{
    // QLineEdit keeps its scroll in pixels of the whole line across a new
    // text, not at the character that was shown first. A short text wider
    // than the line stays drawn by the edit: QLineEdit's own scroll stood
    // still while the edit drew, and QLineEdit would take it up from there.
    if (text.size() >= kLongText) SetLong(true); // from QLineEdit's scroll
    const bool wasLong = DrawsTextItself();
    qreal viewX = 0;
    if (wasLong) {
        LineGeometry& geometry = Lined().geometry;
        geometry.Follow(Box());
        viewX = geometry.ViewX(Box());
    }
    settingText_ = true;
    QLineEdit::setText(text);
    settingText_ = false;
    if (wasLong && !Lined().layouter.AllFits(Box()))
        Lined().geometry.KeepViewAt(Box(), viewX);
    else if (text.size() < kLongText)
        SetLong(false); // also for the text it had
    planner_.TextReplaced(true);
}

void LongLineEdit::clear()
{
    const QString cleared = text();
    const int cursorBefore = cursorPosition();
    AsOneEdit([this, &cleared, cursorBefore] {
        planner_.RecordClear(cursorBefore, cleared);
        KeepingTheView(0, {}, [this, &cleared, cursorBefore] {
            if (cleared.size() < kLongText) {
                QLineEdit::clear();
                if (signalsBlocked()) FollowTextChange(); // its signal held back
                return;
            }
            // QLineEdit's clear records a command per character: as its
            // setText, told as its clear tells (the text's removal first,
            // then no textEdited, and a changed selection whether or not
            // there was one).
            {
                const QSignalBlocker quiet(this);
                HeldAccessibilityEvents unheard(this);
                QLineEdit::setText(QString());
                unheard.Release(true);
            }
            FollowTextChange();
            Q_EMIT textChanged(text());
            TellSelectionChanged();
            if (cursorBefore != 0) TellCursorMoved(cursorBefore, 0);
        });
    });
}

void LongLineEdit::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length);
    planner_.TextReplaced(true);
}

void LongLineEdit::UndoFromEditHistory()
{
    if (!isReadOnly()) CarryOutHistoryStep(planner_.Undo());
}

void LongLineEdit::RedoFromEditHistory()
{
    if (!isReadOnly()) CarryOutHistoryStep(planner_.Redo());
}

bool LongLineEdit::CanUndoFromEditHistory() const { return !isReadOnly() && planner_.CanUndo(); }

bool LongLineEdit::CanRedoFromEditHistory() const { return !isReadOnly() && planner_.CanRedo(); }

void LongLineEdit::AsOneEdit(const std::function<void()>& edit)
{
    bool outermost = false;
    {
        const EditPlanner::Edit editing(planner_);
        outermost = editing.Outermost();
        edit();
    }
    // setText, for a large change, marks the text as not modified.
    if (outermost) setModified(planner_.IsModified());
}

void LongLineEdit::KeepingPhasesBefore(int position, const std::function<void()>& change)
{
    if (!parts_) {
        change();
        return;
    }
    std::vector<qreal> phases = parts_->facts.PhasesBefore(position);
    change();
    parts_->facts.KeepPhases(std::move(phases));
}

void LongLineEdit::CarryOut(const EditPlanner::Change& change)
{
    if (change.removed == 0 && change.inserted.isEmpty() && change.refused.isEmpty()) return;
    KeepingTheView(change.position, change.inserted, [this, &change] { CarryOutThroughQLineEdit(change); });
}

void LongLineEdit::KeepingTheView(int position, const QString& inserted, const std::function<void()>& change)
{
    if (!DrawsTextItself()) {
        KeepingPhasesBefore(position, change);
        return;
    }
    LineGeometry& geometry = Lined().geometry;
    const LineGeometry::ViewAcrossChange view = geometry.BeforeChange(Box(), position, inserted);
    KeepingPhasesBefore(position, change);
    if (view.Moves()) geometry.AfterChange(Box(), view, position, inserted);
}

void LongLineEdit::CarryOutThroughQLineEdit(const EditPlanner::Change& change)
{
    const auto& [position, removed, inserted, refused] = change;
    if (text().size() - removed + inserted.size() >= kLongText) SetLong(true);
    // (Text refused at the length limit QLineEdit's insert refuses itself.)
    if (removed + inserted.size() < kLongText || !refused.isEmpty()) {
        // The selection is the range already when it replaces or deletes
        // the selection: set again, it would move the cursor and tell of a
        // selection made, which QLineEdit does not.
        const bool selected = removed > 0 ? hasSelectedText() && selectionStart() == position &&
                                                selectionLength() == removed
                                          : !hasSelectedText() && cursorPosition() == position;
        if (!selected) setSelection(position, removed);
        if (inserted.isEmpty() && refused.isEmpty())
            del();
        else
            insert(inserted + refused);
        if (signalsBlocked()) FollowTextChange(); // its signal held back
        return;
    }
    // Told as QLineEdit tells an edit of its own, not as setText: screen
    // readers hear what went and what came, not the whole text twice.
    Quietly(SignalOrder::Edit, HeldTextChanges::Sent, [&] {
        QString changed = text();
        const QString removedText = changed.mid(position, removed);
        changed.replace(position, removed, inserted);
        {
            const HeldAccessibilityEvents wholeText(this);
            QLineEdit::setText(changed);
        }
        if (!removedText.isEmpty()) {
            QAccessibleTextRemoveEvent removal(this, position, removedText);
            QAccessible::updateAccessibility(&removal);
        }
        if (!inserted.isEmpty()) {
            QAccessibleTextInsertEvent insertion(this, position, inserted);
            QAccessible::updateAccessibility(&insertion);
        }
        FollowTextChange();
        setCursorPosition(position + static_cast<int>(inserted.size()));
    });
}

// Told as QLineEdit tells its undo and redo: the cursor's move, then the
// text's change, and no selection on the way.
void LongLineEdit::CarryOutHistoryStep(const std::optional<EditHistory::Step>& step)
{
    if (!step) return;
    // QLineEdit's own undo leaves what an input method composes where it
    // stands. The edit's moves QLineEdit's cursor, which would end it (and
    // ask the input method to commit): the edit draws the text from here,
    // and QLineEdit's composed text goes, unheard.
    if (!composed_.IsEmpty() && !DrawsTextItself()) {
        SetLong(true);
        QInputMethodEvent nothing;
        const QSignalBlocker quiet(this);
        const HeldAccessibilityEvents unheard(this);
        QLineEdit::inputMethodEvent(&nothing);
    }
    AsOneEdit([this, &step] {
        Quietly(SignalOrder::Undo, HeldTextChanges::Dropped, [this, &step] {
            deselect();
            for (const EditHistory::Change& change : step->changes)
                CarryOut({change.position, change.removed, change.inserted});
            SetCaret(step->caret);
        });
    });
}

void LongLineEdit::RemoveSelectedKeepingHistory()
{
    if (!SelectionRemovable()) return;
    AsOneEdit([this] { CarryOut(planner_.RemovingSelection(CaretNow(), selectedText())); });
}

// A selection and the text replacing it, in one change as QLineEdit's
// insert makes it: one textChanged, one textEdited. What does not fit the
// length limit once the selection has gone is refused.
void LongLineEdit::InsertKeepingHistory(const QString& inserted)
{
    AsOneEdit([this, &inserted] {
        const EditHistory::Caret caret = CaretNow();
        const qsizetype room = maxLength() - (text().size() - (caret.selectionEnd - caret.selectionStart));
        CarryOut(planner_.Inserting(caret, selectedText(), inserted, room));
    });
}

// As the context menu's Delete of QLineEdit: a step of its own.
void LongLineEdit::DeleteSelectedKeepingHistory()
{
    RemoveSelectedKeepingHistory();
    planner_.EndStep();
}

// As QLineEdit pastes: a step of its own, also when it only removes the
// selection.
void LongLineEdit::PasteKeepingHistory(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (isReadOnly() || (pasted.isEmpty() && !hasSelectedText())) return;
    planner_.EndStep();
    InsertKeepingHistory(pasted);
    planner_.EndStep();
}

// The selection, or the character before the cursor (a surrogate pair at
// once, a combining mark alone), as QLineEdit's Backspace.
void LongLineEdit::BackspaceKeepingHistory()
{
    if (hasSelectedText()) {
        RemoveSelectedKeepingHistory();
        return;
    }
    if (cursorPosition() == 0) return;
    // QLineEdit's own, which tells screen readers only what went. (The text
    // is not held across it: it would be copied.)
    AsOneEdit([this] {
        const std::optional<EditPlanner::Change> change = planner_.Backspacing(text(), cursorPosition());
        KeepingPhasesBefore(change->position, [this] { backspace(); });
    });
}

// The selection, or the character after the cursor with its marks, as
// QLineEdit's Delete.
void LongLineEdit::DeleteKeepingHistory()
{
    if (hasSelectedText()) {
        RemoveSelectedKeepingHistory();
        return;
    }
    const int at = cursorPosition();
    const int next = CharacterBoundary(text(), at, true);
    if (next <= at) return;
    AsOneEdit([this, at, next] {
        planner_.Deleting(text(), at, next);
        const qsizetype before = text().size();
        KeepingPhasesBefore(at, [this, at, next] {
            if (!DrawsTextItself()) {
                del(); // which tells screen readers only what went
                return;
            }
            // With nothing laid out QLineEdit's del finds no character to
            // delete. An input method's replacement of the character after
            // the cursor with nothing removes it, with no selection made,
            // but tells of a changed selection: the edit's signals are held
            // back, and the two del sends are sent as it sends them. Its
            // del tells screen readers of each code unit it takes out.
            const QString removed = text().mid(at, next - at);
            QInputMethodEvent removal;
            removal.setCommitString({}, 0, next - at);
            {
                const QSignalBlocker quiet(this);
                const HeldAccessibilityEvents unheard(this);
                QLineEdit::inputMethodEvent(&removal);
            }
            for (const QChar unit : removed) {
                QAccessibleTextRemoveEvent told(this, at, QString(unit));
                QAccessible::updateAccessibility(&told);
            }
            Q_EMIT textEdited(text());
            Q_EMIT textChanged(text());
        });
        // Not as foreseen (a validator had its say in a short text, or
        // QLineEdit's clusters differ): not recorded.
        if (before - text().size() != next - at) planner_.TextReplaced(true);
    });
}

void LongLineEdit::CommitKeepingHistory(const QInputMethodEvent& event)
{
    RemoveSelectedKeepingHistory();
    const QString before = text();
    const int length = static_cast<int>(before.size());
    // QLineEdit clamps a replacement that starts before the text to its
    // start, and removes nothing of one that runs past its end. One that
    // starts past the end it would insert there, after blanks of its own:
    // it starts at the end instead.
    QInputMethodEvent clamped(event.preeditString(), event.attributes());
    const int start = std::min(event.replacementStart(), length - cursorPosition());
    clamped.setCommitString(event.commitString(), start, event.replacementLength());
    const int at = std::max(cursorPosition() + start, 0);
    const QString replaced =
        at + event.replacementLength() <= length ? before.mid(at, event.replacementLength()) : QString();
    // As much of the commit as the length limit leaves room for goes in.
    const qsizetype room = std::max<qsizetype>(maxLength() - (before.size() - replaced.size()), 0);
    const QString commit = event.commitString().left(room);
    if (before.size() - replaced.size() + commit.size() >= kLongText) SetLong(true);
    KeepingTheView(at, commit, [this, &clamped, &before] {
        QLineEdit::inputMethodEvent(&clamped);
        if (signalsBlocked() && text() != before) FollowTextChange(); // its signal held back
    });
    if (signalsBlocked() && commit.size() < event.commitString().size()) inputRejectedHeld_ = true;
    if (text().size() != before.size() - replaced.size() + commit.size()) {
        planner_.TextReplaced(true); // not as foreseen: a validator or a mask had its say
        return;
    }
    planner_.RecordCommit(at, replaced, commit);
}

// As QLineEdit's word deletions begin: the selection grows from its anchor
// to the next or previous word's edge, unless the running QLineEdit deletes
// a selection alone.
void LongLineEdit::SelectToWordEdge(bool forward)
{
    const LineEditBehaviour& behaviour = Lined().behaviour;
    if (hasSelectedText() && behaviour.wordDeleteTakesTheSelection[forward]) return;
    SelectTo(Anchor(), WordBoundary(text(), cursorPosition(), forward, behaviour));
}

// As QLineEdit's moves that select: they tell of a changed selection also
// when nothing changed (at the text's edge, say), where setSelection does not.
void LongLineEdit::SelectTo(int anchor, int position)
{
    const bool selectedBefore = hasSelectedText();
    const std::array before{selectionStart(), selectionLength(), cursorPosition()};
    setSelection(anchor, position - anchor);
    const std::array after{selectionStart(), selectionLength(), cursorPosition()};
    const bool told = (selectedBefore || hasSelectedText()) && before != after;
    if (!told) TellSelectionChanged();
}

// As QLineEdit's selectAll, which ends the step being typed even when the
// cursor stays where it is.
void LongLineEdit::SelectAllEndingTheStep()
{
    EndComposing();
    if (!text().isEmpty()) planner_.EndStep();
    selectAll();
}

// As QLineEdit selects a word: from the word step back from after the
// character at `position` to the next step on, without the blanks after.
void LongLineEdit::SelectWordAt(int position)
{
    const QString whole = text();
    const LineEditBehaviour& behaviour = Lined().behaviour;
    position = std::clamp(position, 0, static_cast<int>(whole.size()));
    const int next = std::min(position + 1, static_cast<int>(whole.size()));
    const int start = WordBoundary(whole, next, false, behaviour);
    int end = WordBoundary(whole, start, true, behaviour);
    while (end > position && end > 0 && whole.at(end - 1).isSpace())
        --end;
    // QLineEdit moves the cursor to the word's start, then selects to its
    // end: a step of typing ends there, also when the cursor comes back.
    if (start != cursorPosition() || end != start) planner_.EndStep();
    // Told as QLineEdit tells it: the move to the start (and the selection
    // it ends), then the selection to the end, also when empty.
    setCursorPosition(start);
    setSelection(start, end - start);
    if (end == start) TellSelectionChanged();
}

// A long text's steps to the next or previous character or word, which
// QLineEdit takes with its layout.
void LongLineEdit::Step(const KeyCommand& command)
{
    // As QLineEdit's: the arrows go back in a text whose first strong
    // character is right-to-left.
    const LongLineParts& parts = Lined();
    const QString whole = text();
    const bool forward = parts.facts.Direction(whole) == Qt::RightToLeft ? !command.forward : command.forward;
    const int cursor = cursorPosition();
    const int position = command.word ? WordBoundary(whole, cursor, forward, parts.behaviour)
                                      : CharacterBoundary(whole, cursor, forward);
    if (command.select) {
        SelectTo(Anchor(), position);
    } else if (!command.word && hasSelectedText() && parts.behaviour.arrowGoesToSelectionEdge) {
        setCursorPosition(command.forward ? selectionEnd() : selectionStart());
    } else {
        setCursorPosition(position);
    }
}

bool LongLineEdit::CarryOutKey(QKeyEvent* event)
{
    using Kind = KeyCommand::Kind;
    const KeyCommand command = CommandOf(*event);
    const int length = static_cast<int>(text().size());
    const bool deletes = command.kind == Kind::DeleteToEndOfLine || command.kind == Kind::Delete ||
                         command.kind == Kind::DeleteWord || command.kind == Kind::DeleteLine ||
                         command.kind == Kind::Backspace || command.kind == Kind::DeleteToWordStart;
    if (deletes && isReadOnly()) return true;
    switch (command.kind) {
    case Kind::None: return false;
    case Kind::Undo: UndoFromEditHistory(); return true;
    case Kind::Redo: RedoFromEditHistory(); return true;
    case Kind::SelectAll: SelectAllEndingTheStep(); return true;
    case Kind::Paste:
        PasteKeepingHistory(command.primary && QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection
                                                                                                : QClipboard::Clipboard);
        return true;
    case Kind::Cut: CutSelection(); return true;
    case Kind::DeleteToEndOfLine:
        // QLineEdit copies what it cuts. It selects from the cursor as far
        // as the text is long, which Qt cuts at the end: at the end, an
        // empty selection that it still tells of.
        setSelection(cursorPosition(), length);
        CopySelection(QClipboard::Clipboard);
        DeleteKeepingHistory();
        return true;
    case Kind::Delete: DeleteKeepingHistory(); return true;
    case Kind::DeleteWord:
        // The selection grows from its anchor to the word's edge, and what
        // it then holds goes; forward, with nothing to hold, QLineEdit
        // deletes as Delete does.
        SelectToWordEdge(command.forward);
        if (command.forward || hasSelectedText()) DeleteKeepingHistory();
        return true;
    case Kind::DeleteLine:
        setSelection(0, length);
        CopySelection(QClipboard::Clipboard);
        DeleteKeepingHistory();
        return true;
    case Kind::Backspace: BackspaceKeepingHistory(); return true;
    case Kind::DeleteToWordStart:
        // As QLineEdit: the selection grows to the word's start whatever the
        // Qt version, and goes; with nothing selected, the character after
        // the cursor does.
        SelectTo(Anchor(), WordBoundary(text(), cursorPosition(), false, Lined().behaviour));
        DeleteKeepingHistory();
        return true;
    case Kind::Type: {
        if (isReadOnly()) return false;
        const QString typed = TextTypedBy(*event);
        if (typed.isEmpty()) return false;
        InsertKeepingHistory(typed);
        return true;
    }
    case Kind::Copy:
        if (!DrawsTextItself()) return false;
        CopySelection(QClipboard::Clipboard);
        return true;
    case Kind::Step:
        if (!DrawsTextItself()) return false;
        Step(command);
        return true;
    }
    return false;
}

EditHistory::Caret LongLineEdit::CaretNow() const
{
    const int cursor = cursorPosition();
    if (!SelectionRemovable()) return {cursor, cursor, cursor};
    return {cursor, selectionStart(), selectionEnd()};
}

bool LongLineEdit::SelectionRemovable() const { return hasSelectedText() && selectionEnd() <= text().size(); }

void LongLineEdit::SetCaret(const EditHistory::Caret& caret)
{
    const int length = static_cast<int>(text().size());
    if (caret.selectionEnd > caret.selectionStart && length > 0) {
        const int start = std::clamp(caret.selectionStart, 0, length);
        const int end = std::clamp(caret.selectionEnd, 0, length);
        if (caret.cursor == start)
            setSelection(end, start - end);
        else
            setSelection(start, end - start);
    } else if (caret.cursor >= 0) {
        setCursorPosition(std::min(caret.cursor, length));
    }
}

void LongLineEdit::CopySelection(QClipboard::Mode mode) const
{
    if (!hasSelectedText()) return;
    if (mode == QClipboard::Selection && !QGuiApplication::clipboard()->supportsSelection()) return;
    QGuiApplication::clipboard()->setText(selectedText(), mode);
}

void LongLineEdit::CutSelection()
{
    if (isReadOnly() || !hasSelectedText()) return;
    CopySelection(QClipboard::Clipboard);
    RemoveSelectedKeepingHistory();
}

int LongLineEdit::Anchor() const
{
    // As QLineEdit's moves that select: a selection the cursor stands at
    // neither end of (an input method's replacement left it) gives way to
    // one from the cursor.
    const int cursor = cursorPosition();
    if (!hasSelectedText()) return cursor;
    if (cursor == selectionStart()) return selectionEnd();
    if (cursor == selectionEnd()) return selectionStart();
    return cursor;
}

} // namespace calc

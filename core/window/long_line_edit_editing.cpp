// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit's edits: the commands that change the text,
// the cursor and the selection as QLineEdit's do (typing, pasting,
// deleting, word steps, undo and redo), their history, and the signals
// they send, in QLineEdit's order. Where a change leaves the view is the
// line's geometry's (long_line_geometry.cpp).
#include "long_line_edit.h"

#include "held_accessibility_events.h"

#include <QAccessible>
#include <QApplication>
#include <QDragMoveEvent>
#include <QGlyphRun>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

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
    {
        const QSignalBlocker quiet(this);
        HeldAccessibilityEvents unheard(this);
        body();
        unheard.Release(textChanges == HeldTextChanges::Sent);
    }
    FollowCursorMove();
    const int cursorNow = cursorPosition();
    // Also a text changed back to what it was, as QLineEdit tells it.
    const bool textChanged = text() != textBefore || textChanges_ != textChangesBefore;
    if (order == SignalOrder::Undo && cursorNow != cursorBefore) TellCursorMoved(cursorBefore, cursorNow);
    if (textChanged) {
        Q_EMIT textEdited(text());
        Q_EMIT QLineEdit::textChanged(text());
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

// QLineEdit::setText, without laying out a long text whole first.
void LongLineEdit::SetText(const QString& text)
{
    // QLineEdit keeps its scroll in pixels of the whole line across a new
    // text, not at the character that was shown first. A short text wider
    // than the line stays drawn by the edit: QLineEdit's own scroll stood
    // still while the edit drew, and QLineEdit would take it up from there.
    if (text.size() >= kLongText) SetLong(true); // from QLineEdit's scroll
    const bool wasLong = IsLong();
    const qreal viewX = wasLong ? ViewX() : 0;
    settingText_ = true;
    QLineEdit::setText(text);
    settingText_ = false;
    if (wasLong && !AllFits())
        KeepViewAt(viewX);
    else if (text.size() < kLongText)
        SetLong(false); // also for the text it had
    history_.Clear();
}

void LongLineEdit::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length);
    history_.Clear();
}

void LongLineEdit::Undo()
{
    if (!isReadOnly()) Apply(history_.Undo());
}

void LongLineEdit::Redo()
{
    if (!isReadOnly()) Apply(history_.Redo());
}

bool LongLineEdit::CanUndo() const { return !isReadOnly() && history_.CanUndo(); }

bool LongLineEdit::CanRedo() const { return !isReadOnly() && history_.CanRedo(); }

void LongLineEdit::Edit(const std::function<void()>& edit)
{
    const bool outermost = !editing_;
    editing_ = true;
    edit();
    if (!outermost) return;
    editing_ = false;
    // setText, for a large change, marks the text as not modified.
    setModified(history_.IsModified());
}

void LongLineEdit::Change(int position, int removed, const QString& inserted)
{
    if (removed == 0 && inserted.isEmpty()) return;
    KeepingTheView(position, inserted, [&] { ApplyChange(position, removed, inserted); });
}

void LongLineEdit::ApplyChange(int position, int removed, const QString& inserted)
{
    changedFrom_ = position;
    if (text().size() - removed + inserted.size() >= kLongText) SetLong(true);
    if (removed + inserted.size() < kLongText) {
        // The selection is the range already when it replaces or deletes
        // the selection: set again, it would move the cursor and tell of
        // a selection made, which QLineEdit does not.
        const bool selected = removed > 0 ? hasSelectedText() && selectionStart() == position &&
                                                selectionLength() == removed
                                          : !hasSelectedText() && cursorPosition() == position;
        if (!selected) setSelection(position, removed);
        if (inserted.isEmpty())
            del();
        else
            insert(inserted);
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

// As QLineEdit's word deletions begin: the selection grows from its
// anchor to the next or previous word's edge, unless the running
// QLineEdit deletes a selection alone.
void LongLineEdit::SelectToWordEdge(bool forward)
{
    if (hasSelectedText() && WordDeleteTakesTheSelection(forward)) return;
    SelectTo(Anchor(), WordBoundary(cursorPosition(), forward));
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
void LongLineEdit::SelectAll()
{
    EndComposing();
    if (!text().isEmpty()) history_.Separate();
    selectAll();
}

EditHistory::Caret LongLineEdit::CaretNow() const
{
    const int cursor = cursorPosition();
    if (!hasSelectedText()) return {cursor, cursor, cursor};
    return {cursor, selectionStart(), selectionEnd()};
}

void LongLineEdit::RemoveSelected()
{
    if (!hasSelectedText()) return;
    Edit([this] {
        const EditHistory::Caret before = CaretNow();
        history_.RecordSelectionRemoval(before, selectedText());
        Change(before.selectionStart, before.selectionEnd - before.selectionStart, {});
    });
}

// A selection and the text replacing it, in one change as QLineEdit's
// insert makes it: one textChanged, one textEdited.
void LongLineEdit::Insert(const QString& inserted)
{
    Edit([this, &inserted] {
        const EditHistory::Caret before = CaretNow();
        const int removed = before.selectionEnd - before.selectionStart;
        EditHistory::Caret at = before;
        if (removed > 0) {
            history_.RecordSelectionRemoval(before, selectedText());
            at = {before.selectionStart, before.selectionStart, before.selectionStart};
        }
        history_.RecordInsertion(at, inserted);
        Change(before.selectionStart, removed, inserted);
    });
}

// As the context menu's Delete of QLineEdit: a step of its own.
void LongLineEdit::DeleteSelected()
{
    RemoveSelected();
    history_.Separate();
}

// As QLineEdit pastes: a step of its own, also when it only removes the
// selection.
void LongLineEdit::Paste(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (isReadOnly() || (pasted.isEmpty() && !hasSelectedText())) return;
    history_.Separate();
    Insert(pasted);
    history_.Separate();
}

// The selection, or the character before the cursor (a surrogate pair at
// once, a combining mark alone), as QLineEdit's Backspace.
void LongLineEdit::Backspace()
{
    if (hasSelectedText()) {
        RemoveSelected();
        return;
    }
    const int at = cursorPosition();
    if (at == 0) return;
    QString removed;
    {
        const QString whole = text(); // gone before the edit: it would copy the text
        int from = at - 1;
        if (from > 0 && whole.at(from).isLowSurrogate() && whole.at(from - 1).isHighSurrogate()) --from;
        removed = whole.mid(from, at - from);
    }
    // QLineEdit's own, which tells screen readers only what went.
    Edit([&] {
        history_.RecordBackspace(at, removed);
        changedFrom_ = at - static_cast<int>(removed.size());
        backspace();
    });
}

// The selection, or the character after the cursor with its marks, as
// QLineEdit's Delete.
void LongLineEdit::Delete()
{
    if (hasSelectedText()) {
        RemoveSelected();
        return;
    }
    const int at = cursorPosition();
    const int next = CharacterBoundary(at, true);
    if (next <= at) return;
    const QString removed = text().mid(at, next - at);
    Edit([&] {
        history_.RecordDeletion(at, removed);
        const qsizetype before = text().size();
        changedFrom_ = at;
        if (IsLong()) {
            // With nothing laid out QLineEdit's del finds no character to
            // delete. An input method's replacement of the character after
            // the cursor with nothing removes it, with no selection made,
            // but tells of a changed selection: the edit's signals are held
            // back, and the two del sends are sent as it sends them.
            QInputMethodEvent removal;
            removal.setCommitString({}, 0, next - at);
            {
                const QSignalBlocker quiet(this);
                HeldAccessibilityEvents unheard(this); // all but the removal
                QLineEdit::inputMethodEvent(&removal);
                unheard.Release(true);
            }
            Q_EMIT textEdited(text());
            Q_EMIT textChanged(text());
        } else {
            del(); // which tells screen readers only what went
        }
        // Not as foreseen (a validator had its say in a short text, or
        // QLineEdit's clusters differ): not recorded.
        if (before - text().size() != removed.size()) history_.Clear();
    });
}

// Told as QLineEdit tells its undo and redo: the cursor's move, then the
// text's change, and no selection on the way.
void LongLineEdit::Apply(const std::optional<EditHistory::Step>& step)
{
    if (!step) return;
    Edit([this, &step] {
        Quietly(SignalOrder::Undo, HeldTextChanges::Dropped, [this, &step] {
            deselect();
            for (const EditHistory::Change& change : step->changes)
                Change(change.position, change.removed, change.inserted);
            SetCaret(step->caret);
        });
    });
}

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

// The keys that edit, in the order QLineEdit tells them apart; false for
// the others.
bool LongLineEdit::EditKey(QKeyEvent* event)
{
    using Key = QKeySequence::StandardKey;
    const auto matchesAny = [event](std::initializer_list<Key> keys) {
        return std::ranges::any_of(keys, [event](Key key) { return event->matches(key); });
    };
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) return false;
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return true;
    }
    if (event->matches(QKeySequence::Redo)) {
        Redo();
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return true;
    }
    if (event->matches(QKeySequence::Copy)) return false;
    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes X11's PRIMARY.
        const bool primary = QGuiApplication::clipboard()->supportsSelection() &&
                             event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                             event->key() == Qt::Key_Insert;
        Paste(primary ? QClipboard::Selection : QClipboard::Clipboard);
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        CutSelection();
        return true;
    }
    const int cursor = cursorPosition();
    const int length = static_cast<int>(text().size());
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        if (isReadOnly()) return true;
        // QLineEdit copies what it cuts. It selects from the cursor as far
        // as the text is long, which Qt cuts at the end: at the end, an
        // empty selection that it still tells of.
        setSelection(cursor, length);
        CopySelection(QClipboard::Clipboard);
        Delete();
        return true;
    }
    if (matchesAny({Key::MoveToStartOfLine, Key::MoveToStartOfBlock, Key::MoveToEndOfLine, Key::MoveToEndOfBlock,
                    Key::SelectStartOfLine, Key::SelectStartOfBlock, Key::SelectEndOfLine, Key::SelectEndOfBlock,
                    Key::MoveToNextChar, Key::SelectNextChar, Key::MoveToPreviousChar, Key::SelectPreviousChar,
                    Key::MoveToNextWord, Key::MoveToPreviousWord, Key::SelectNextWord, Key::SelectPreviousWord}))
        return false;
    const bool wordBack = event->matches(QKeySequence::DeleteStartOfWord);
    if (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) || wordBack) {
        if (isReadOnly()) return true;
        if (!event->matches(QKeySequence::Delete)) {
            // The selection grows from its anchor to the word's edge, and
            // what it then holds goes; forward, with nothing to hold,
            // QLineEdit deletes as Delete does.
            SelectToWordEdge(!wordBack);
            if (wordBack && !hasSelectedText()) return true;
        }
        Delete();
        return true;
    }
    if (event->matches(QKeySequence::DeleteCompleteLine)) {
        if (isReadOnly()) return true;
        setSelection(0, length);
        CopySelection(QClipboard::Clipboard);
        Delete();
        return true;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (isReadOnly()) return true;
        if (event->modifiers() & Qt::ControlModifier) {
            // Not Ctrl+Backspace (above): as QLineEdit, the selection grows
            // to the word's start whatever the Qt version, and goes; with
            // nothing selected, the character after the cursor does.
            SelectTo(Anchor(), WordBoundary(cursorPosition(), false));
            Delete();
        } else {
            Backspace();
        }
        return true;
    }
    if (isReadOnly() || event->key() == Qt::Key_Direction_L || event->key() == Qt::Key_Direction_R)
        return false;
    const QString typed = TypedBy(*event);
    if (typed.isEmpty()) return false;
    Insert(typed);
    return true;
}

QString LongLineEdit::TypedBy(const QKeyEvent& event)
{
    if (event.text().isEmpty()) return {};
    // Kept while the application runs (asked on every key typed), and
    // gone with it, before the toolkit's fonts.
    static QLineEdit* probe = nullptr;
    if (probe == nullptr) {
        probe = new QLineEdit;
        probe->setMaxLength(std::numeric_limits<int>::max());
        qAddPostRoutine([] {
            delete probe;
            probe = nullptr;
        });
    }
    probe->clear();
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey(),
                   event.nativeModifiers(), event.text(), event.isAutoRepeat(), event.count());
    QCoreApplication::sendEvent(probe, &copy);
    return probe->text();
}

// A long text's keys that QLineEdit does with its layout, or not at all
// when nothing is shown. False for the keys QLineEdit still does right.
bool LongLineEdit::LongTextKey(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection(QClipboard::Clipboard);
        event->accept();
        return true;
    }
    // The keys that move or select to the next or previous character or
    // word.
    struct BoundaryKey {
        QKeySequence::StandardKey key;
        bool select;
        bool word;
        bool forward;
    };
    static constexpr BoundaryKey kBoundaryKeys[] = {
        {QKeySequence::MoveToNextChar, false, false, true},
        {QKeySequence::MoveToPreviousChar, false, false, false},
        {QKeySequence::SelectNextChar, true, false, true},
        {QKeySequence::SelectPreviousChar, true, false, false},
        {QKeySequence::MoveToNextWord, false, true, true},
        {QKeySequence::MoveToPreviousWord, false, true, false},
        {QKeySequence::SelectNextWord, true, true, true},
        {QKeySequence::SelectPreviousWord, true, true, false},
    };
    const auto found = std::ranges::find_if(
        kBoundaryKeys, [event](const BoundaryKey& entry) { return event->matches(entry.key); });
    if (found == std::end(kBoundaryKeys)) return false;
    // As QLineEdit's: the arrows go back in a text whose first strong
    // character is right-to-left.
    const bool forward = TextDirection() == Qt::RightToLeft ? !found->forward : found->forward;
    const int cursor = cursorPosition();
    const int position = found->word ? WordBoundary(cursor, forward) : CharacterBoundary(cursor, forward);
    if (found->select) {
        SelectTo(Anchor(), position);
    } else if (!found->word && hasSelectedText() && ArrowGoesToSelectionEdge()) {
        setCursorPosition(found->forward ? selectionEnd() : selectionStart());
    } else {
        setCursorPosition(position);
    }
    event->accept();
    return true;
}

// Whether an arrow key with a selection moves the cursor to the
// selection's edge (the X11 keyboard scheme) rather than a character on
// from the cursor: asked of a QLineEdit once, as the platform theme
// that tells is not public.
bool LongLineEdit::ArrowGoesToSelectionEdge()
{
    static const bool toEdge = [] {
        QLineEdit probe(QStringLiteral("ab"));
        probe.setSelection(0, 1); // the cursor after "a"
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&probe, &right);
        return probe.cursorPosition() == 1;
    }();
    return toEdge;
}

// Whether Ctrl+Delete (forward) or Ctrl+Backspace with a selection deletes
// the selection alone, as Qt 6.8's QLineEdit does, rather than first
// growing it from its anchor to the word's edge, as Qt 6.4's does: asked
// of a QLineEdit once for each, on "ab cd ef" with "cd" selected towards
// the word the key deletes into.
bool LongLineEdit::WordDeleteTakesTheSelection(bool forward)
{
    static const std::array<bool, 2> selectionOnly = [] {
        std::array<bool, 2> only{};
        for (const bool ahead : {false, true}) {
            QLineEdit probe(QStringLiteral("ab cd ef"));
            if (ahead)
                probe.setSelection(3, 2); // the cursor after "cd"
            else
                probe.setSelection(5, -2); // the cursor before "cd"
            QKeyEvent press(QEvent::KeyPress, ahead ? Qt::Key_Delete : Qt::Key_Backspace,
                            Qt::ControlModifier);
            QCoreApplication::sendEvent(&probe, &press);
            only[ahead] = probe.text() == QLatin1String("ab  ef");
        }
        return only;
    }();
    return selectionOnly[forward];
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
    RemoveSelected();
}

// The next or previous place the cursor may stand (not inside a
// surrogate pair or a character with its combining marks).
int LongLineEdit::CharacterBoundary(int from, bool forward) const
{
    // A stretch of the text around the cursor, longer until the cluster's
    // edge lies inside it: the stretch's own ends count as edges.
    const QString whole = text();
    const int length = static_cast<int>(whole.size());
    for (int reach = 32;; reach *= 4) {
        const int start = std::max(from - reach, 0);
        const int end = std::min(from + reach, length);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, whole.mid(start, end - start));
        clusters.setPosition(from - start);
        qsizetype next = forward ? clusters.toNextBoundary() : clusters.toPreviousBoundary();
        if (next < 0) next = forward ? end - start : 0;
        const bool atEdge = forward ? next == end - start && end < length : next == 0 && start > 0;
        if (!atEdge) return start + static_cast<int>(next);
    }
}

// The start of the next or of this (else the previous) word, as
// QLineEdit's Ctrl+arrows move; the text's ends count as starts.
int LongLineEdit::WordBoundary(int from, bool forward) const
{
    // QLineEdit's word steps are QTextLayout's SkipWords over the shown
    // text: blanks (and the controls QLineEdit shows as blanks), and runs
    // of separators, each a word of its own. Scanned here, a code unit at a
    // time as QTextLayout steps, without laying anything out.
    const QString whole = text();
    const int length = static_cast<int>(whole.size());
    const auto blank = [&whole](int at) { return IsShownAsBlank(whole.at(at)) || whole.at(at).isSpace(); };
    static const std::array<bool, 128> kSeparators = [] {
        std::array<bool, 128> separators{};
        for (const char16_t c : std::u16string_view(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\"))
            separators[c] = true;
        return separators;
    }();
    const auto separator = [&whole](int at) {
        const char16_t c = whole.at(at).unicode();
        return c < kSeparators.size() && kSeparators[c];
    };
    int at = from;
    if (forward) {
        if (at < 0 || at >= length) return at;
        if (separator(at)) {
            while (++at < length && separator(at)) {
            }
        } else {
            while (at < length && !blank(at) && !separator(at))
                ++at;
        }
        while (at < length && blank(at))
            ++at;
        return at;
    }
    if (at <= 0 || at > length) return at;
    while (at > 0 && blank(at - 1))
        --at;
    if (at > 0 && separator(at - 1)) {
        while (--at > 0 && separator(at - 1)) {
        }
    } else {
        while (at > 0 && !blank(at - 1) && !separator(at - 1))
            --at;
    }
    return at;
}

// The end of the selection that stays where it is when it grows.
int LongLineEdit::Anchor() const
{
    if (!hasSelectedText()) return cursorPosition();
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_commands.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <Qt>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace calc {

namespace {

using Key = QKeySequence::StandardKey;

bool MatchesAny(const QKeyEvent& event, std::initializer_list<Key> keys)
{
    return std::ranges::any_of(keys, [&event](Key key) { return event.matches(key); });
}

// The keys that move or select to the next or previous character or word.
struct StepKey {
    Key key;
    bool select;
    bool word;
    bool forward;
};
// The three flags are given by position as select, word and forward. All are bool, so reordering
// StepKey's fields would change these rows without a compile error. The first row {MoveToNextChar,
// false, false, true} is a plain step of one character forward.
constexpr StepKey kStepKeys[] = {
    {Key::MoveToNextChar, false, false, true},   {Key::MoveToPreviousChar, false, false, false},
    {Key::SelectNextChar, true, false, true},    {Key::SelectPreviousChar, true, false, false},
    {Key::MoveToNextWord, false, true, true},    {Key::MoveToPreviousWord, false, true, false},
    {Key::SelectNextWord, true, true, true},     {Key::SelectPreviousWord, true, true, false},
};

} // namespace

// In the order QLineEdit tells its keys apart.
KeyCommand CommandOf(const QKeyEvent& event)
{
    using Kind = KeyCommand::Kind;
    // Enter and Return are taken out before any binding is asked, since they would otherwise fall
    // through to Type.
    if (event.key() == Qt::Key_Enter || event.key() == Qt::Key_Return) return {};
    if (event.matches(Key::Undo)) return {Kind::Undo};
    if (event.matches(Key::Redo)) return {Kind::Redo};
    if (event.matches(Key::SelectAll)) return {Kind::SelectAll};
    if (event.matches(Key::Copy)) return {Kind::Copy};
    if (event.matches(Key::Paste)) {
        KeyCommand paste{Kind::Paste};
        // Several keys may be bound to Paste, and just this one sets `primary`. The modifiers are
        // compared whole, so one more held with them gives an ordinary paste.
        paste.primary = event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && event.key() == Qt::Key_Insert;
        return paste;
    }
    if (event.matches(Key::Cut)) return {Kind::Cut};
    if (event.matches(Key::DeleteEndOfLine)) return {Kind::DeleteToEndOfLine};
    // Going or selecting to the line's edges gives None. Without this test these keys would reach
    // the last return and count as typing.
    if (MatchesAny(event, {Key::MoveToStartOfLine, Key::MoveToStartOfBlock, Key::MoveToEndOfLine,
                           Key::MoveToEndOfBlock, Key::SelectStartOfLine, Key::SelectStartOfBlock,
                           Key::SelectEndOfLine, Key::SelectEndOfBlock}))
        return {};
    const auto step =
        std::ranges::find_if(kStepKeys, [&event](const StepKey& entry) { return event.matches(entry.key); });
    if (step != std::end(kStepKeys)) {
        KeyCommand command{Kind::Step};
        command.forward = step->forward;
        command.word = step->word;
        command.select = step->select;
        return command;
    }
    if (event.matches(Key::Delete)) return {Kind::Delete};
    // The second value is `forward`: true deletes towards the word's end, false towards its start.
    if (event.matches(Key::DeleteEndOfWord)) return {Kind::DeleteWord, true};
    if (event.matches(Key::DeleteStartOfWord)) return {Kind::DeleteWord, false};
    if (event.matches(Key::DeleteCompleteLine)) return {Kind::DeleteLine};
    // Tested by key code after the bindings, so a Ctrl+Backspace bound to DeleteStartOfWord has
    // already left as DeleteWord. Shift alone still gives a plain Backspace.
    if (event.key() == Qt::Key_Backspace)
        return {(event.modifiers() & Qt::ControlModifier) ? Kind::DeleteToWordStart : Kind::Backspace};
    if (event.key() == Qt::Key_Direction_L || event.key() == Qt::Key_Direction_R) return {};
    // Whatever is left counts as typing, even a key that carries no text, so the caller still has
    // to look at what the event types.
    return {Kind::Type};
}

// Asks the bindings directly, because CommandOf answers None for the line's edges and could not
// tell them from Enter.
bool MovesTheCursor(const QKeyEvent& event)
{
    return MatchesAny(event, {Key::MoveToNextChar,    Key::MoveToPreviousChar, Key::MoveToNextWord,
                              Key::MoveToPreviousWord, Key::MoveToStartOfLine, Key::MoveToEndOfLine,
                              Key::MoveToStartOfBlock, Key::MoveToEndOfBlock,  Key::SelectNextChar,
                              Key::SelectPreviousChar, Key::SelectNextWord,    Key::SelectPreviousWord,
                              Key::SelectStartOfLine, Key::SelectEndOfLine,    Key::SelectStartOfBlock,
                              Key::SelectEndOfBlock,  Key::SelectAll});
}

// Cursor moves are settled first, then the deletions by their kind. Ctrl+Delete bound to
// DeleteEndOfWord gives true without a selection and false with one; Delete, Backspace and Cut
// give false either way.
bool EndsComposing(const QKeyEvent& event, bool selected)
{
    if (MovesTheCursor(event)) return true;
    using Kind = KeyCommand::Kind;
    const Kind kind = CommandOf(event).kind;
    return kind == Kind::DeleteToEndOfLine || kind == Kind::DeleteLine || kind == Kind::DeleteToWordStart ||
           (kind == Kind::DeleteWord && !selected);
}

} // namespace calc

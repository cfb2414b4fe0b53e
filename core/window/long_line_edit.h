// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A QLineEdit for texts of any length. It knows nothing of skins or of the
// calculator.
//
// A long text (kLongText characters or more) is laid out, drawn and
// measured by the edit itself, only around the part that is shown, to the
// pixel where QLineEdit would draw it; a text that the bidirectional
// algorithm shows out of its order is laid out as one line, as QLineEdit
// does, condensed far from the cursor. Qt 6.4's QLineEdit lays out its whole
// text again on every edit and every change of the selection, measures it
// whole again on every paint and draws every glyph of it: with a mebibyte of
// digits a key took a sixth of a second and each blink of the cursor a third
// (bench/textbox_bench.cpp). For a long text the edit sets QLineEdit's echo
// mode to NoEcho, in which QLineEdit lays out nothing but still keeps, edits
// and reports the text; the edit then does what that mode turns off or does
// without a layout. Once long, the text stays drawn by the edit while it is
// edited, also below kLongText (QLineEdit would take up its scrolling where
// it left it); a text set by setText is drawn by QLineEdit again when all of
// it fits the line.
//
// At every length the edit makes its users' edits itself (typing, pasting,
// dropping, deleting, cutting, input-method commits, undo and redo) and
// keeps their history, grouped as QLineEdit's: QLineEdit's own costs 20
// bytes a character and undoes only with the text laid out whole. The edits
// are carried out through QLineEdit, which sends its own signals and tells
// screen readers in its own order. QLineEdit's public slots insert(), del(),
// backspace(), cut(), paste(), undo() and redo() bypass that history.
//
// Every place the edit gives (a character's or a range's rectangle, the
// character at a point, the input method's rectangles, where a press lands,
// the picture) comes from the text, cursor, composition, size and font as
// they stand, also between a change and the next paint: the view moves with
// them, not when the box paints. That holds for a text QLineEdit draws too,
// whose own scroll moves only when it paints.
//
// The parts, each with state of its own (long_line/): the text steps
// (text_steps.h), the font's measures (FontMeasures), the facts of the
// text (TextFacts), the layouts of its parts (LineLayouter), the condensed
// line (CondensedLine), the line's geometry and view (LineGeometry), the
// edit planner and its history (EditPlanner), the keys' commands
// (key_commands.h) and what is composed (Composition); here, the widget:
// events, following QLineEdit's signals, and the commands carried out
// through QLineEdit (long_line_edit_commands.cpp); the kept picture of a
// whole line (kept_picture.h); what the running QLineEdit does
// (line_edit_probes.h). tests/long_line_edit_test.cpp holds it to
// QLineEdit's behaviour, tests/long_line_parts_test.cpp its parts.
#pragma once

#include "kept_picture.h"
#include "long_line/composition.h"
#include "long_line/edit_history.h"
#include "long_line/edit_planner.h"
#include "long_line/key_commands.h"
#include "long_line/line_box.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace calc {

struct LongLineParts;

class LongLineEdit : public QLineEdit {
public:
    explicit LongLineEdit(QWidget* parent = nullptr);
    ~LongLineEdit() override;
    LongLineEdit(const LongLineEdit&) = delete;
    LongLineEdit& operator=(const LongLineEdit&) = delete;

    // From this many characters on, the edit draws its text itself. Below
    // it QLineEdit's whole-text work costs well under a millisecond.
    static constexpr qsizetype kLongText = 4096;

    // QLineEdit's setText and setMaxLength start QLineEdit's history again,
    // also when the text stays the same; these start the edit's again too,
    // and setText does not lay a long text out whole first. (Called through
    // a pointer to QLineEdit they are QLineEdit's own, which keep the edit's
    // history when the text stays the same.)
    void setText(const QString& text);
    void setMaxLength(int length);
    // As QLineEdit's clear, which undo takes back: recorded in the edit's
    // history. (Called through a pointer to QLineEdit, or by QLineEdit's
    // clear button, it is QLineEdit's own, which starts the edit's history
    // again.)
    void clear();

    // Where the character at `offset` is drawn, in the edit's coordinates.
    [[nodiscard]] QRect CharacterRect(int offset) const;
    // Where the characters from `start` to before `end` are drawn, in one
    // pass over their glyphs: those of a long text that are laid out (the
    // shown part, or the whole line). Null for none.
    [[nodiscard]] QRect RangeRect(int start, int end) const;
    // The character drawn at `point`, in the edit's coordinates; the text's
    // end past its last character.
    [[nodiscard]] int CharacterAt(const QPoint& point) const;

    // Whether the edit draws its text itself (QLineEdit's echo mode is then
    // NoEcho).
    [[nodiscard]] bool DrawsTextItself() const { return echoMode() == QLineEdit::NoEcho; }

    // Undo and redo as QLineEdit's, from the edit's own history (QLineEdit's
    // undo() and redo() would use QLineEdit's, which the edit does not keep).
    void UndoFromEditHistory();
    void RedoFromEditHistory();
    [[nodiscard]] bool CanUndoFromEditHistory() const;
    [[nodiscard]] bool CanRedoFromEditHistory() const;

protected:
    // Where the text line lies inside the frame, as QLineEdit places it.
    [[nodiscard]] QRect Contents() const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The parts that measure and lay out the text, made when first needed
    // (they ask the running QLineEdit what it does).
    [[nodiscard]] LongLineParts& Lined() const;

    // The box as it stands now, as the parts are asked about it.
    [[nodiscard]] LineBox Box() const;
    // The text's line inside `contents`: as high as QLineEdit's, the font's
    // lines or the ink of the text and of what an input method composes
    // where that reaches further.
    [[nodiscard]] QRect LineIn(const QRect& contents, const QString& text) const;

    // What the edit does as its text changes, its cursor moves and its
    // selection changes (called by QLineEdit's signals, or by Quietly's
    // body while they are held).
    void FollowTextChange();
    void FollowCursorMove();
    void Redraw();
    // Switches between QLineEdit's drawing and the edit's own.
    void SetLong(bool isLong);
    // After a change of the text or of what is composed that asks for the
    // view the other way (the whole line laid out, or a part): the view is
    // kept where it stands, in that way.
    void KeepViewForWholeLine();
    // QLineEdit::setEchoMode, keeping the edit's input-method hints (it sets
    // a password's for NoEcho).
    void SetEchoMode(EchoMode mode);
    void RestartBlinking();
    // Where QLineEdit draws the text itself and its scroll lags behind the
    // box (it moves only when it paints): brought up to date, so that the
    // mouse event QLineEdit is handed lands where the text stands.
    void BringQLineEditScrollUpToDate();

    // The input method's composition.
    // As QLineEdit before it moves the cursor or the selection: the input
    // method is asked to commit what it composes, and what it then still
    // composes goes. QLineEdit does it itself for a short text.
    void EndComposing();
    // What the input method composed goes, as in QLineEdit's commitPreedit.
    void ForgetComposed();
    // The place clicked at `point`, counted with the composed text, once
    // composing has ended: where a click puts the cursor.
    int PositionCommitted(const QPoint& point);
    // QLineEdit moves the cursor to places counted with the composed text
    // and then, with no input method running, drops that text: its cursor
    // can then stand past the end, where it is put back.
    void KeepCursorInText();

    // The commands, carried out through QLineEdit (long_line_edit_commands.cpp).
    // Runs `body`, which edits, with the edit's signals and what it tells
    // screen readers held back, then sends them once, as QLineEdit sends
    // them for one of its own edits (Edit: the text, the selection, the
    // cursor) or for its undo and redo (Undo: the cursor, the text, then the
    // selection if there was one). Screen readers hear the body's changes
    // of the text if `textChanges` is Sent (QLineEdit's undo tells of none);
    // of its moves and selections only the outcome. Inside another, the
    // outer one tells.
    enum class SignalOrder { Edit, Undo };
    enum class HeldTextChanges { Dropped, Sent };
    void Quietly(SignalOrder order, HeldTextChanges textChanges, const std::function<void()>& body);
    // selectionChanged and cursorPositionChanged, with what QLineEdit tells
    // screen readers as it sends them.
    void TellSelectionChanged();
    void TellCursorMoved(int from, int to);

    // Runs `edit` as one edit of the planner's: at its end the text counts
    // as modified where the history says so.
    void AsOneEdit(const std::function<void()>& edit);
    // Carries out `change` through QLineEdit, the view kept where
    // QLineEdit's scroll keeps it.
    void CarryOut(const EditPlanner::Change& change);
    // Runs `change`, which changes the text from `position` on, inserting
    // `inserted`: the view stays where QLineEdit's scroll keeps it.
    void KeepingTheView(int position, const QString& inserted, const std::function<void()>& change);
    // Runs `change`, which changes the text through QLineEdit from
    // `position` on: the text's tab phases before it stay.
    void KeepingPhasesBefore(int position, const std::function<void()>& change);
    // The change itself: small changes through QLineEdit's insert and del,
    // which tell screen readers just what changed; large ones through
    // setText, as QLineEdit's insert records a command per character.
    void CarryOutThroughQLineEdit(const EditPlanner::Change& change);
    // An undo or redo step, told as QLineEdit tells its undo and redo.
    void CarryOutHistoryStep(const std::optional<EditHistory::Step>& step);

    // QLineEdit's edits, recorded in the edit's history as QLineEdit records
    // them.
    void RemoveSelectedKeepingHistory();
    void InsertKeepingHistory(const QString& inserted);
    void PasteKeepingHistory(QClipboard::Mode mode);
    void BackspaceKeepingHistory();
    void DeleteKeepingHistory();
    void DeleteSelectedKeepingHistory();
    void CommitKeepingHistory(const QInputMethodEvent& event);
    // The selection and moves as QLineEdit's, which tell of them.
    void SelectAllEndingTheStep();
    void SelectToWordEdge(bool forward);
    void SelectTo(int anchor, int position);
    void SelectWordAt(int position);
    void Step(const KeyCommand& command);
    void CopySelection(QClipboard::Mode mode) const;
    void CutSelection();
    // The cursor, and the selection if QLineEdit would remove it: an input
    // method's replacement that runs past the text's end leaves a selection
    // that reaches past it, which QLineEdit keeps but never removes.
    [[nodiscard]] EditHistory::Caret CaretNow() const;
    [[nodiscard]] bool SelectionRemovable() const;
    // Puts the cursor and the selection back as `caret` has them.
    void SetCaret(const EditHistory::Caret& caret);
    // The end of the selection that stays where it is when it grows.
    [[nodiscard]] int Anchor() const;

    // The key's command carried out: false for a key that is QLineEdit's.
    bool CarryOutKey(QKeyEvent* event);

    mutable std::unique_ptr<LongLineParts> parts_;
    Composition composed_;
    EditPlanner planner_;
    KeptPicture kept_;
    Qt::InputMethodHints hints_;
    unsigned revision_ = 0;    // of the text, what is composed and the font: LineBox::revision
    bool settingText_ = false; // inside setText's QLineEdit::setText
    bool followedAlready_ = false; // Quietly tells of changes FollowTextChange has followed
    int textChanges_ = 0;      // FollowTextChange's, counted for Quietly
    bool inputRejectedHeld_ = false; // QLineEdit's inputRejected, held back inside Quietly
    bool cursorShown_ = true;
    QBasicTimer blinking_;
    QBasicTimer tripleClick_; // runs for the double-click time after a double-click
    QPoint tripleClickAt_;
    QPoint pressAt_; // where the mouse was last pressed
};

} // namespace calc

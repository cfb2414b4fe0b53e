// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit as a widget: it makes and wires its parts, turns
// the toolkit's events (keys, the mouse, drags, input methods, focus, the
// cursor's blink) into the edit's commands, follows QLineEdit's signals,
// paints what the line's geometry says is shown, and switches a text
// between QLineEdit's drawing and its own. The commands themselves are in
// long_line_edit_commands.cpp.
#include "long_line_edit.h"

#include "held_accessibility_events.h"
#include "long_line/composition.h"
#include "long_line/edit_planner.h"
#include "long_line/key_commands.h"
#include "long_line/laid_out_line.h"
#include "long_line/line_box.h"
#include "long_line_edit_parts.h"

#include <QAction>
#include <QApplication>
#include <QChar>
#include <QDragMoveEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace calc {

LongLineEdit::LongLineEdit(QWidget* parent) : QLineEdit(parent), hints_(inputMethodHints())
{
    connect(this, &QLineEdit::textChanged, this, &LongLineEdit::FollowTextChange);
    connect(this, &QLineEdit::cursorPositionChanged, this, &LongLineEdit::FollowCursorMove);
    connect(this, &QLineEdit::selectionChanged, this, &LongLineEdit::Redraw);
}

LongLineEdit::~LongLineEdit() = default;

LongLineParts& LongLineEdit::Lined() const
{
    if (!parts_) parts_ = std::make_unique<LongLineParts>(font(), this);
    return *parts_;
}

LineBox LongLineEdit::Box() const
{
    LineBox box;
    box.text = text();
    box.cursor = cursorPosition();
    box.composed = composed_;
    if (!composed_.IsEmpty()) {
        box.composed.cursor += box.cursor - composed_.at;
        box.cursor = composed_.at;
    }
    box.contents = Contents();
    box.line = LineIn(box.contents, box.text);
    box.alignment = QStyle::visualAlignment(Lined().facts.Direction(box.text), alignment());
    box.revision = revision_;
    if (!DrawsTextItself()) box.qlineEditCursor = cursorRect();
    return box;
}

QRect LongLineEdit::Contents() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
}

QRect LongLineEdit::LineIn(const QRect& contents, const QString& text) const
{
    constexpr int kHorizontalMargin = 2; // QLineEdit's, between frame and text
    const LongLineParts& parts = Lined();
    auto [top, bottom] = parts.facts.Ink(text, parts.measures);
    if (!composed_.IsEmpty()) {
        const QRectF ink = QFontMetricsF(font()).boundingRect(composed_.text);
        top = std::min(top, ink.top());
        bottom = std::max(bottom, ink.bottom());
    }
    const int height = std::max(fontMetrics().height(), bottom > top ? qRound(bottom - top) : 0);
    return {contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
            contents.width() - 2 * kHorizontalMargin, height};
}

QRect LongLineEdit::CharacterRect(int offset) const { return Lined().geometry.CharacterRect(Box(), offset); }

QRect LongLineEdit::RangeRect(int start, int end) const { return Lined().geometry.RangeRect(Box(), start, end); }

int LongLineEdit::CharacterAt(const QPoint& point) const { return Lined().geometry.CharacterAt(Box(), point); }

// QLineEdit repaints only the cursor's rectangle as it knows it, which is
// not where the edit draws a long text.
void LongLineEdit::Redraw()
{
    if (!DrawsTextItself()) return;
    cursorShown_ = true;
    RestartBlinking();
    update();
}

void LongLineEdit::FollowTextChange()
{
    if (std::exchange(followedAlready_, false)) return;
    ++textChanges_;
    ++revision_;
    if (parts_) {
        parts_->facts.TextChangedFrom(0); // a change carried out by the edit keeps the phases before it
        parts_->geometry.ForgetLayouts();
    }
    // Once long, the edit goes on drawing the text itself while it is
    // edited, also below kLongText: QLineEdit would take up its own
    // scrolling where it last left it, not where the text is shown.
    if (text().size() >= kLongText)
        SetLong(true);
    else if (!planner_.Editing() && !settingText_) // setText tells
        SetLong(false);
    KeepViewForWholeLine();
    // Changed by setText, or by a path the edit does not make itself.
    planner_.TextReplaced();
    Redraw();
}

// As QLineEdit's: a move of the cursor ends the step being typed.
void LongLineEdit::FollowCursorMove()
{
    planner_.CursorMoved();
    if (!composed_.IsEmpty()) { // composed at the cursor
        ++revision_;
        if (parts_) parts_->geometry.ForgetLayouts();
    }
    // QLineEdit ends composing as it moves the cursor itself, not as an
    // edit moves it (the edit ends it itself for a long text).
    if (!DrawsTextItself() && !composed_.IsEmpty() && !planner_.Editing()) ForgetComposed();
    Redraw();
}

void LongLineEdit::KeepCursorInText()
{
    const int end = static_cast<int>(text().size());
    if (cursorPosition() <= end) return;
    if (hasSelectedText())
        setSelection(Anchor(), end - Anchor());
    else
        setCursorPosition(end);
}

void LongLineEdit::EndComposing()
{
    if (!DrawsTextItself() || composed_.IsEmpty()) return;
    QGuiApplication::inputMethod()->commit();
    if (composed_.IsEmpty()) return; // committed
    ForgetComposed();
    update();
}

void LongLineEdit::ForgetComposed()
{
    composed_ = {};
    ++revision_;
    if (!parts_) return;
    parts_->geometry.ForgetLayouts();
    KeepViewForWholeLine();
}

void LongLineEdit::KeepViewForWholeLine()
{
    if (!DrawsTextItself()) return;
    LineGeometry& geometry = Lined().geometry;
    if (!geometry.AsksForTheOtherWay(text(), composed_)) return;
    const LineBox box = Box();
    geometry.KeepViewAt(box, geometry.ViewX(box));
}

int LongLineEdit::PositionCommitted(const QPoint& point)
{
    const int position = Lined().geometry.ComposedPositionAt(Box(), point);
    EndComposing();
    return std::min(position, static_cast<int>(text().size()));
}

void LongLineEdit::BringQLineEditScrollUpToDate()
{
    // QLineEdit sets its scroll only in its paint event: a paint of a pixel
    // of it, not shown, moves it as its next paint would, and again until
    // its rules leave it where it is.
    if (DrawsTextItself()) return;
    LineGeometry& geometry = Lined().geometry;
    constexpr int kMostRounds = 4;
    for (int round = 0; round < kMostRounds && geometry.QLineEditLags(Box()); ++round) {
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        render(&scratch, QPoint(), QRegion(0, 0, 1, 1), QWidget::RenderFlags());
    }
}

bool LongLineEdit::event(QEvent* event)
{
    // What the user acts on is the box as it stands, where an event loop
    // would have drawn it by now: the edit's view, and for a text QLineEdit
    // draws itself, QLineEdit's scroll, where the mouse lands by it.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ContextMenu: BringQLineEditScrollUpToDate(); [[fallthrough]];
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (DrawsTextItself()) Lined().geometry.Follow(Box());
        break;
    default: break;
    }
    return QLineEdit::event(event);
}

void LongLineEdit::paintEvent(QPaintEvent* event)
{
    if (!DrawsTextItself()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const LineBox box = Box();
    painter.setClipRect(box.contents);
    LineGeometry& geometry = Lined().geometry;
    const LineGeometry::Drawing drawing = geometry.Drawn(box);
    const std::shared_ptr<const QTextLayout>& shown = drawing.shown.layout;
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int start = std::max(drawing.Local(selectionStart()), 0);
        const int end = std::min(drawing.Local(selectionEnd()), static_cast<int>(shown->text().size()));
        if (start < end) {
            QTextLayout::FormatRange selected;
            selected.start = start;
            selected.length = end - start;
            selected.format.setBackground(palette().brush(QPalette::Highlight));
            selected.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections << selected;
        }
    }
    const bool cursorDrawn = hasFocus() && !isReadOnly() && cursorShown_ && drawing.cursor >= 0 &&
                             drawing.cursor <= shown->text().size() + composed_.text.size();
    const QPointF topLeft = drawing.shown.topLeft;
    if (geometry.WholeShown() &&
        kept_.Draw(painter, *this, panel, box.contents, shown, topLeft, selections, cursorDrawn ? drawing.cursor : -1))
        return;
    painter.setPen(palette().color(QPalette::Text));
    shown->draw(&painter, topLeft, selections, box.contents);
    if (cursorDrawn)
        shown->drawCursor(&painter, topLeft, drawing.cursor, style()->pixelMetric(QStyle::PM_TextCursorWidth));
}

void LongLineEdit::keyPressEvent(QKeyEvent* event)
{
    // QLineEdit's moves of the cursor end composing first (EndComposing),
    // also where the cursor stays; for a short text QLineEdit ends it
    // itself.
    const bool endsComposing =
        !composed_.IsEmpty() &&
        (isReadOnly() ? MovesTheCursor(*event) : EndsComposing(*event, hasSelectedText()));
    if (DrawsTextItself() && endsComposing) EndComposing();
    const auto ended = qScopeGuard([this, endsComposing] {
        if (endsComposing && !DrawsTextItself() && !composed_.IsEmpty()) ForgetComposed();
    });
    if (CarryOutKey(event)) {
        event->accept();
    } else if (!DrawsTextItself()) {
        QLineEdit::keyPressEvent(event);
        KeepCursorInText();
        return;
    } else {
        QLineEdit::keyPressEvent(event);
    }
    // QLineEdit puts the selection on X11's PRIMARY after every key it
    // knows; with nothing drawn its copy does nothing.
    if (event->isAccepted() && hasSelectedText()) CopySelection(QClipboard::Selection);
}

// QLineEdit's calls its own dragMoveEvent, which with the text hidden
// moves the cursor to 0 (and so ends the step being typed).
void LongLineEdit::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void LongLineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DrawsTextItself() || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dragMoveEvent(event);
        return;
    }
    // QLineEdit's would put the cursor where nothing is drawn: at 0.
    setCursorPosition(PositionCommitted(event->position().toPoint()));
    event->acceptProposedAction();
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!composed_.IsEmpty()) return; // as QLineEdit's: no menu while composing
    if (!DrawsTextItself()) {
        // QLineEdit's own menu, with the edits made as this edit makes them.
        QMenu* menu = createStandardContextMenu();
        const auto redirect = [this, menu](const char* caption, auto command) {
            const QString text = QLineEdit::tr(caption);
            for (QAction* action : menu->actions()) {
                if (!action->text().startsWith(text)) continue;
                action->disconnect();
                connect(action, &QAction::triggered, this, command);
                return action;
            }
            return static_cast<QAction*>(nullptr);
        };
        if (QAction* undo = redirect("&Undo", [this] { UndoFromEditHistory(); }))
            undo->setEnabled(CanUndoFromEditHistory());
        if (QAction* redo = redirect("&Redo", [this] { RedoFromEditHistory(); }))
            redo->setEnabled(CanRedoFromEditHistory());
        redirect("Cu&t", [this] { CutSelection(); });
        redirect("&Paste", [this] { PasteKeepingHistory(QClipboard::Clipboard); });
        redirect("Select All", [this] { SelectAllEndingTheStep(); });
        redirect("Delete", [this] { DeleteSelectedKeepingHistory(); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return;
    }
    // QLineEdit's menu, in its own words (and so its translations), with its
    // commands as this box does them for a long text.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* caption, QKeySequence::StandardKey key, bool enabled, auto command) {
        QString text = QLineEdit::tr(caption);
        if (key != QKeySequence::UnknownKey)
            text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(text, this, command);
        action->setEnabled(enabled);
    };
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    if (editable) {
        add("&Undo", QKeySequence::Undo, CanUndoFromEditHistory(), [this] { UndoFromEditHistory(); });
        add("&Redo", QKeySequence::Redo, CanRedoFromEditHistory(), [this] { RedoFromEditHistory(); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, selected, [this] { CutSelection(); });
    }
    add("&Copy", QKeySequence::Copy, selected, [this] { CopySelection(QClipboard::Clipboard); });
    if (editable) {
        add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
            [this] { PasteKeepingHistory(QClipboard::Clipboard); });
        add("Delete", QKeySequence::UnknownKey, selected, [this] { DeleteSelectedKeepingHistory(); });
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, selectedText().size() != text().size(),
        [this] { SelectAllEndingTheStep(); });
    menu->popup(event->globalPos());
}

// The mouse as QLineEdit has it: a press moves the cursor (Shift: the
// selection's end), or within the double-click time of a double-click
// selects all; a drag extends the selection; a release of the left button
// puts the selection on X11's PRIMARY, of the middle one pastes PRIMARY
// where the press put the cursor.
void LongLineEdit::mousePressEvent(QMouseEvent* event)
{
    // The triple click is kept here for either length: the double click
    // may have come while the text was on the other side of kLongText.
    const QPoint point = event->position().toPoint();
    pressAt_ = point;
    if (Lined().geometry.OnComposedText(Box(), point)) {
        // The input method's, as QLineEdit hands it on.
        if (!DrawsTextItself()) QLineEdit::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    if (tripleClick_.isActive() && (point - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        SelectAllEndingTheStep();
        return;
    }
    if (!DrawsTextItself()) {
        QLineEdit::mousePressEvent(event);
        // QLineEdit has ended composing, also where the cursor stays.
        if (!composed_.IsEmpty()) ForgetComposed();
        KeepCursorInText();
        return;
    }
    const int position = PositionCommitted(point);
    if (event->modifiers() & Qt::ShiftModifier)
        SelectTo(Anchor(), position);
    else
        setCursorPosition(position);
}

void LongLineEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!DrawsTextItself()) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) return;
    // As QLineEdit's: past the quick-selection distance below the press the
    // selection runs to the end, above it to the start.
    const QPoint point = event->position().toPoint();
    const int threshold = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
    const bool below = threshold > 0 && point.y() > pressAt_.y() + threshold;
    const bool above = threshold > 0 && point.y() + threshold < pressAt_.y();
    if (!composed_.IsEmpty() && !below && !above) {
        // As QLineEdit's while composing: from the press to here, counted
        // with the composed text, once the input method has committed it.
        LineGeometry& geometry = Lined().geometry;
        const int start = geometry.ComposedPositionAt(Box(), pressAt_);
        const int end = geometry.ComposedPositionAt(Box(), point);
        if (start == end) return;
        EndComposing();
        if (start <= text().size()) setSelection(start, end - start);
        return;
    }
    int position = PositionCommitted(point);
    if (below || above)
        position = below != (layoutDirection() == Qt::RightToLeft) ? static_cast<int>(text().size()) : 0;
    SelectTo(Anchor(), position); // told at every move, as QLineEdit's moves of the cursor are
}

void LongLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    LineGeometry& geometry = Lined().geometry;
    if (geometry.OnComposedText(Box(), point)) {
        if (DrawsTextItself())
            QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click,
                                                         geometry.ComposedPositionAt(Box(), point) - cursorPosition());
        else
            QLineEdit::mouseReleaseEvent(event);
        return;
    }
    const bool selectionPaste = QGuiApplication::clipboard()->supportsSelection();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && selectionPaste) {
        // The paste deselects first: nothing of the text goes.
        deselect();
        PasteKeepingHistory(QClipboard::Selection);
        return;
    }
    if (!DrawsTextItself()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    if (selectionPaste && event->button() == Qt::LeftButton) CopySelection(QClipboard::Selection);
}

void LongLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        tripleClick_.start(QApplication::doubleClickInterval(), this);
        tripleClickAt_ = event->position().toPoint();
    }
    // QLineEdit's own, also for a long text: it starts QLineEdit's record
    // of the triple click, which it uses once the text is short again.
    // What it selects with nothing laid out means nothing and is put back
    // unheard (it composes nothing with nothing laid out).
    const EditHistory::Caret caret = CaretNow();
    const bool selectsWord = DrawsTextItself() && event->button() == Qt::LeftButton;
    {
        const QSignalBlocker blocker(selectsWord ? this : nullptr);
        const HeldAccessibilityEvents unseen(selectsWord ? this : nullptr);
        QLineEdit::mouseDoubleClickEvent(event);
        if (selectsWord) SetCaret(caret);
    }
    // For a short text QLineEdit has ended composing, also where the
    // cursor stays.
    if (!DrawsTextItself() && event->button() == Qt::LeftButton && !composed_.IsEmpty()) ForgetComposed();
    if (!selectsWord) return;
    // As QLineEdit selects a word: the composed text is committed first, and
    // the place clicked kept on the text that then stands there.
    int position = Lined().geometry.ComposedPositionAt(Box(), event->position().toPoint());
    if (!composed_.IsEmpty()) {
        const int composedAt = cursorPosition();
        const int composedLength = composed_.Length();
        const bool onComposed = position >= composedAt && position <= composedAt + composedLength;
        const int before = static_cast<int>(text().size());
        EndComposing();
        const int added = static_cast<int>(text().size()) - before;
        if (onComposed && added == 0) return; // what was composed is gone, and nothing is selected
        if (onComposed)
            position = std::clamp(position, composedAt, composedAt + added);
        else if (position > composedAt)
            position += added - composedLength;
    }
    SelectWordAt(position);
}

// As QLineEdit's: the text lands where it is dropped, with nothing
// selected; moved or copied within the edit, it is then selected.
void LongLineEdit::dropEvent(QDropEvent* event)
{
    const QString dropped = event->mimeData()->text();
    if (isReadOnly() || dropped.isNull()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const int at = PositionCommitted(event->position().toPoint());
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    deselect();
    setCursorPosition(at);
    event->acceptProposedAction();
    InsertKeepingHistory(dropped);
    if (event->source() != this) return;
    const int length = static_cast<int>(dropped.size());
    if (event->dropAction() != Qt::MoveAction || at <= oldStart)
        setSelection(at, length);
    else if (at <= oldEnd)
        setSelection(oldStart, length);
    else
        setSelection(at - length, length);
}

// QLineEdit's, with the commit and what it replaces recorded as QLineEdit
// records them.
void LongLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Kept for drawing a long text (QLineEdit keeps none in NoEcho mode),
    // once QLineEdit has moved the cursor for the event.
    const auto keepComposed = qScopeGuard([this, event] {
        composed_ = Composition::Of(*event);
        composed_.at = cursorPosition();
        ++revision_;
        if (parts_) {
            parts_->geometry.ForgetLayouts();
            KeepViewForWholeLine();
        }
        update();
    });
    const bool editing = !isReadOnly() && (!event->commitString().isEmpty() || event->replacementLength() > 0 ||
                                           !event->preeditString().isEmpty());
    if (!editing) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // A commit or a replacement that also removes the selection QLineEdit
    // makes one change of: told as its undo is when it commits (the cursor
    // moves first), else as its edits are.
    const auto commit = [this, event] { CommitKeepingHistory(*event); };
    const bool commits = !event->commitString().isEmpty();
    if (SelectionRemovable() && (commits || event->replacementLength() > 0))
        AsOneEdit([this, &commit, commits] {
            Quietly(commits ? SignalOrder::Undo : SignalOrder::Edit, HeldTextChanges::Sent, commit);
        });
    else
        AsOneEdit(commit);
}

QVariant LongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (DrawsTextItself() && query == Qt::ImHints) return static_cast<int>(hints_); // not NoEcho's, a password's
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        // As QLineEdit's, with the text being composed, and the cursor's
        // place in it added to either end's; where the box stands now.
        int position = cursorPosition();
        if (query == Qt::ImAnchorRectangle && hasSelectedText())
            position = position == selectionStart() ? selectionEnd() : selectionStart();
        const LineBox box = Box();
        return Lined().geometry.InputMethodRect(box, position + box.cursor - cursorPosition(),
                                                style()->pixelMetric(QStyle::PM_TextCursorWidth));
    }
    return QLineEdit::inputMethodQuery(query);
}

void LongLineEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        ++revision_;
        if (parts_) {
            parts_->measures.SetFont(font());
            parts_->facts.FontChanged();
            parts_->geometry.ForgetLayouts();
        }
    }
    QLineEdit::changeEvent(event);
}

void LongLineEdit::focusInEvent(QFocusEvent* event)
{
    // QLineEdit selects all when the focus comes by the keyboard; as the
    // edit's Select All, that ends the step being typed.
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
        inputMask().isEmpty() && !hasSelectedText() && !text().isEmpty()) // (then QLineEdit's own, told once)
        SelectAllEndingTheStep();
    QLineEdit::focusInEvent(event);
    cursorShown_ = true;
    RestartBlinking();
}

void LongLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    blinking_.stop();
    update();
}

void LongLineEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
        return;
    }
    if (event->timerId() != blinking_.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    if (!DrawsTextItself() || !hasFocus()) {
        blinking_.stop();
        return;
    }
    cursorShown_ = !cursorShown_;
    update();
}

void LongLineEdit::SetEchoMode(EchoMode mode)
{
    setEchoMode(mode);
    setInputMethodHints(hints_);
}

void LongLineEdit::SetLong(bool isLong)
{
    if (DrawsTextItself() == isLong) return;
    LineGeometry& geometry = Lined().geometry;
    const LineBox box = Box();
    geometry.Reset(box, isLong);
    // Shown from where QLineEdit has scrolled to.
    if (isLong && text().size() < kLongText) geometry.ShowFromScroll(box, geometry.QLineEditScrollOf(box, *box.qlineEditCursor));
    SetEchoMode(isLong ? QLineEdit::NoEcho : QLineEdit::Normal);
    RestartBlinking();
}

void LongLineEdit::RestartBlinking()
{
    const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (period > 0 && DrawsTextItself() && hasFocus())
        blinking_.start(period, this);
    else
        blinking_.stop();
}

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit as a widget: it turns the toolkit's events
// (keys, the mouse, drags, input methods, focus, the cursor's blink) into
// the edit's commands, and paints what the line's geometry says is shown.
// Switches a text between QLineEdit's drawing and the edit's own.
#include "long_line_edit.h"

#include "held_accessibility_events.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QGlyphRun>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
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

LongLineEdit::LongLineEdit(QWidget* parent) : QLineEdit(parent), hints_(inputMethodHints())
{
    asciiAdvances_.fill(std::numeric_limits<qreal>::quiet_NaN());
    connect(this, &QLineEdit::textChanged, this, &LongLineEdit::FollowTextChange);
    connect(this, &QLineEdit::cursorPositionChanged, this, &LongLineEdit::FollowCursorMove);
    connect(this, &QLineEdit::selectionChanged, this, &LongLineEdit::Redraw);
}

// QLineEdit repaints only the cursor's rectangle as it knows it, which is
// not where the edit draws a long text.
void LongLineEdit::Redraw()
{
    if (!IsLong()) return;
    cursorShown_ = true;
    RestartBlinking();
    update();
}

void LongLineEdit::FollowTextChange()
{
    ++textChanges_;
    ForgetPhasesFrom(editing_ ? changedFrom_ : 0);
    textDirection_.reset();
    bidirectional_.reset();
    outOfOrder_.reset();
    order_.reset();
    textInk_.reset();
    ForgetWholeLine();
    changedFrom_ = std::numeric_limits<int>::max();
    // Once long, the edit goes on drawing the text itself while it is
    // edited, also below kLongText: QLineEdit would take up its own
    // scrolling where it last left it, not where the text is shown.
    if (text().size() >= kLongText)
        SetLong(true);
    else if (!editing_ && !settingText_) // SetText tells
        SetLong(false);
    KeepViewForWholeLine();
    // Changed by setText, or by a path the edit does not make itself.
    if (!editing_) history_.Clear();
    Redraw();
}

// As QLineEdit's: a move of the cursor ends the step being typed.
void LongLineEdit::FollowCursorMove()
{
    if (!editing_) history_.Separate();
    if (!composed_.isEmpty()) ForgetWholeLine(); // composed at the cursor
    // QLineEdit ends composing as it moves the cursor (the edit does it
    // itself for a long text).
    if (!IsLong() && !composed_.isEmpty()) ForgetComposed();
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
    if (!IsLong() || composed_.isEmpty()) return;
    QGuiApplication::inputMethod()->commit();
    if (composed_.isEmpty()) return; // committed
    ForgetComposed();
    update();
}

void LongLineEdit::ForgetComposed()
{
    composed_.clear();
    composedFormats_.clear();
    composedCursor_ = 0;
    ForgetWholeLine();
    KeepViewForWholeLine();
}

int LongLineEdit::PositionCommitted(const QPoint& point)
{
    const int position = ComposedPositionAt(point);
    EndComposing();
    return std::min(position, static_cast<int>(text().size()));
}

// Whether the edit draws its text itself.
bool LongLineEdit::IsLong() const { return echoMode() == QLineEdit::NoEcho; }

void LongLineEdit::paintEvent(QPaintEvent* event)
{
    if (!IsLong()) {
        firstShown_ = 0;
        shift_ = 0;
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = Contents();
    painter.setClipRect(contents);

    const Window window = ScrolledToCursor();
    // The whole line is drawn as laid out (condensed far from the cursor),
    // with the text being composed.
    std::shared_ptr<const QTextLayout> shown = window.layout;
    int first = 0;
    int cursor = window.Local(cursorPosition()) + composedCursor_;
    QPointF topLeft = window.topLeft;
    if (!wholeShown_) {
        // Drawn from a few characters before the first shown one: QLineEdit
        // draws their ends in the margin left of the line.
        first = ShapingStart(std::max(window.first - 4, 0)); // as LaidOut
        const int length = window.first - first + static_cast<int>(window.layout->text().size());
        cursor = cursorPosition() - first;
        const bool composing = !composed_.isEmpty() && cursor >= 0 && cursor <= length;
        // As QLineEdit shows the text being composed: at the cursor, in the
        // input method's formats, with its cursor.
        shown = LayOut(first, length, composing ? cursorPosition() : -1);
        cursor = cursorPosition() - first;
        if (composing) cursor += composedCursor_;
        topLeft = window.topLeft - QPointF(shown->lineAt(0).cursorToX(window.first - first), 0);
    }

    const auto local = [&](int offset) { return wholeShown_ ? window.Local(offset) : offset - first; };
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int start = std::max(local(selectionStart()), 0);
        const int end = std::min(local(selectionEnd()), static_cast<int>(shown->text().size()));
        if (start < end) {
            QTextLayout::FormatRange selected;
            selected.start = start;
            selected.length = end - start;
            selected.format.setBackground(palette().brush(QPalette::Highlight));
            selected.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections << selected;
        }
    }
    const bool cursorDrawn = hasFocus() && !isReadOnly() && cursorShown_ && cursor >= 0 &&
                             cursor <= shown->text().size() + composed_.size();
    if (wholeShown_ &&
        DrawKeptPicture(painter, panel, contents, shown, topLeft, selections, cursorDrawn ? cursor : -1))
        return;
    painter.setPen(palette().color(QPalette::Text));
    shown->draw(&painter, topLeft, selections, contents);
    if (cursorDrawn) shown->drawCursor(&painter, topLeft, cursor, style()->pixelMetric(QStyle::PM_TextCursorWidth));
}

bool LongLineEdit::DrawKeptPicture(QPainter& painter, const QStyleOptionFrame& panel, const QRect& contents,
                                   const std::shared_ptr<const QTextLayout>& shown, QPointF topLeft,
                                   const QList<QTextLayout::FormatRange>& selections, int cursor)
{
    // Drawn into an image of the format the edit is painted in, over an
    // opaque base, the picture has the pixels the line would have: text
    // is smoothed against what lies under it, and an image without alpha
    // may have its text smoothed by subpixels.
    QPaintDevice* device = painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = devicePixelRatioF();
    if (device == nullptr || device->devType() != QInternal::Image || ratio != std::round(ratio) ||
        !palette().brush(QPalette::Base).isOpaque() || testAttribute(Qt::WA_StyleSheet))
        return false;
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    const int selectionStart = selections.isEmpty() ? 0 : selections.front().start;
    const int selectionLength = selections.isEmpty() ? 0 : selections.front().length;
    const bool same = kept_.layout.lock() == shown && kept_.topLeft == topLeft && kept_.contents == contents &&
                      kept_.selectionStart == selectionStart && kept_.selectionLength == selectionLength &&
                      kept_.state == panel.state && kept_.palette == palette() && kept_.ratio == ratio &&
                      kept_.format == format;
    if (!same) {
        kept_ = KeptPicture{shown, topLeft, contents, selectionStart, selectionLength, panel.state, palette(), ratio,
                            format, {}, -1};
    }
    const std::size_t which = cursor >= 0 ? 1 : 0;
    QImage& picture = kept_.pictures.at(which);
    if (picture.isNull() || (which == 1 && kept_.cursor != cursor)) {
        picture = QImage(contents.size() * static_cast<int>(ratio), format);
        picture.setDevicePixelRatio(ratio);
        picture.fill(palette().color(QPalette::Base));
        QPainter drawing(&picture);
        drawing.translate(-contents.topLeft());
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &drawing, this);
        drawing.setClipRect(contents);
        drawing.setPen(palette().color(QPalette::Text));
        shown->draw(&drawing, topLeft, selections, contents);
        if (which == 1) {
            shown->drawCursor(&drawing, topLeft, cursor, style()->pixelMetric(QStyle::PM_TextCursorWidth));
            kept_.cursor = cursor;
        }
    }
    painter.drawImage(contents.topLeft(), picture);
    return true;
}

void LongLineEdit::keyPressEvent(QKeyEvent* event)
{
    // QLineEdit's moves of the cursor end composing first (EndComposing).
    using Key = QKeySequence::StandardKey;
    static constexpr Key kMoves[] = {
        Key::MoveToNextChar,      Key::MoveToPreviousChar,  Key::MoveToNextWord,        Key::MoveToPreviousWord,
        Key::MoveToStartOfLine,   Key::MoveToEndOfLine,     Key::MoveToStartOfBlock,    Key::MoveToEndOfBlock,
        Key::SelectNextChar,      Key::SelectPreviousChar,  Key::SelectNextWord,        Key::SelectPreviousWord,
        Key::SelectStartOfLine,   Key::SelectEndOfLine,     Key::SelectStartOfBlock,    Key::SelectEndOfBlock,
        Key::SelectAll};
    if (IsLong() && !composed_.isEmpty() &&
        std::ranges::any_of(kMoves, [event](Key key) { return event->matches(key); }))
        EndComposing();
    if (EditKey(event)) {
        event->accept();
    } else if (!IsLong()) {
        QLineEdit::keyPressEvent(event);
        KeepCursorInText();
        return;
    } else if (!LongTextKey(event)) {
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
    if (!IsLong() || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dragMoveEvent(event);
        return;
    }
    // QLineEdit's would put the cursor where nothing is drawn: at 0.
    setCursorPosition(PositionCommitted(event->position().toPoint()));
    event->acceptProposedAction();
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!composed_.isEmpty()) return; // as QLineEdit's: no menu while composing
    if (!IsLong()) {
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
        if (QAction* undo = redirect("&Undo", [this] { Undo(); })) undo->setEnabled(CanUndo());
        if (QAction* redo = redirect("&Redo", [this] { Redo(); })) redo->setEnabled(CanRedo());
        redirect("Cu&t", [this] { CutSelection(); });
        redirect("&Paste", [this] { Paste(QClipboard::Clipboard); });
        redirect("Select All", [this] { SelectAll(); });
        redirect("Delete", [this] { DeleteSelected(); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return;
    }
    // QLineEdit's menu, in its own words (and so its translations),
    // with its commands as this box does them for a long text.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* caption, QKeySequence::StandardKey key, bool enabled,
                                  auto command) {
        QString text = QLineEdit::tr(caption);
        if (key != QKeySequence::UnknownKey)
            text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(text, this, command);
        action->setEnabled(enabled);
    };
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    if (editable) {
        add("&Undo", QKeySequence::Undo, CanUndo(), [this] { Undo(); });
        add("&Redo", QKeySequence::Redo, CanRedo(), [this] { Redo(); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, selected, [this] { CutSelection(); });
    }
    add("&Copy", QKeySequence::Copy, selected, [this] { CopySelection(QClipboard::Clipboard); });
    if (editable) {
        add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
            [this] { Paste(QClipboard::Clipboard); });
        add("Delete", QKeySequence::UnknownKey, selected, [this] { DeleteSelected(); });
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, selectedText().size() != text().size(),
        [this] { SelectAll(); });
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
    if (OnComposedText(point)) {
        // The input method's, as QLineEdit hands it on.
        if (!IsLong()) QLineEdit::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    if (tripleClick_.isActive() &&
        (point - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        SelectAll();
        return;
    }
    if (!IsLong()) {
        QLineEdit::mousePressEvent(event);
        // QLineEdit has ended composing, also where the cursor stays.
        if (!composed_.isEmpty()) ForgetComposed();
        KeepCursorInText();
        return;
    }
    const int position = PositionCommitted(point);
    if (event->modifiers() & Qt::ShiftModifier) {
        SelectTo(Anchor(), position);
    } else {
        setCursorPosition(position);
    }
}

void LongLineEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!IsLong()) {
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
    if (!composed_.isEmpty() && !below && !above) {
        // As QLineEdit's while composing: from the press to here, counted
        // with the composed text, once the input method has committed it.
        const int start = ComposedPositionAt(pressAt_);
        const int end = ComposedPositionAt(point);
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
    if (OnComposedText(event->position().toPoint())) {
        if (IsLong())
            QGuiApplication::inputMethod()->invokeAction(
                QInputMethod::Click, ComposedPositionAt(event->position().toPoint()) - cursorPosition());
        else
            QLineEdit::mouseReleaseEvent(event);
        return;
    }
    const bool selectionPaste = QGuiApplication::clipboard()->supportsSelection();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && selectionPaste) {
        // The paste deselects first: nothing of the text goes.
        deselect();
        Paste(QClipboard::Selection);
        return;
    }
    if (!IsLong()) {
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
    // unheard, unless it commits what an input method composes.
    const EditHistory::Caret caret = CaretNow();
    const bool selectsWord = IsLong() && event->button() == Qt::LeftButton;
    {
        const bool unheard = selectsWord && composed_.isEmpty();
        const QSignalBlocker blocker(unheard ? this : nullptr);
        const HeldAccessibilityEvents unseen(unheard ? this : nullptr);
        QLineEdit::mouseDoubleClickEvent(event);
        if (selectsWord) SetCaret(caret);
    }
    if (!selectsWord) return;
    // As QLineEdit selects a word: from the word step back from after the
    // character clicked to the next step on, without the blanks after.
    int position = ComposedPositionAt(event->position().toPoint());
    if (!composed_.isEmpty()) {
        // As QLineEdit's: the composed text is committed first, and the
        // place clicked kept on the text that then stands there.
        const int composedAt = cursorPosition();
        const int composedLength = static_cast<int>(composed_.size());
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
    const QString whole = text();
    position = std::clamp(position, 0, static_cast<int>(whole.size()));
    const int next = std::min(position + 1, static_cast<int>(whole.size()));
    const int start = WordBoundary(next, false);
    int end = WordBoundary(start, true);
    while (end > position && end > 0 && whole.at(end - 1).isSpace())
        --end;
    // QLineEdit moves the cursor to the word's start, then selects to its
    // end: a step of typing ends there, also when the cursor comes back.
    if (start != cursorPosition() || end != start) history_.Separate();
    // Told as QLineEdit tells it: the move to the start (and the selection
    // it ends), then the selection to the end, also when empty.
    setCursorPosition(start);
    setSelection(start, end - start);
    if (end == start) TellSelectionChanged();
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
    Insert(dropped);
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
        composed_ = event->preeditString();
        composedFormats_.clear();
        composedCursor_ = static_cast<int>(composed_.size());
        for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor) {
                composedCursor_ = attribute.start;
            } else if (attribute.type == QInputMethodEvent::TextFormat) {
                const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
                if (format.isValid()) composedFormats_.append({attribute.start, attribute.length, format});
            }
        }
        ForgetWholeLine();
        KeepViewForWholeLine();
        update();
    });
    const bool editing = !isReadOnly() && (!event->commitString().isEmpty() || event->replacementLength() > 0 ||
                                           !event->preeditString().isEmpty());
    if (!editing) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const auto commit = [this, event] {
        RemoveSelected();
        const QString before = text();
        const int length = static_cast<int>(before.size());
        // QLineEdit clamps a replacement that starts before the text to its
        // start, and removes nothing of one that runs past its end. One
        // that starts past the end it would insert there, after blanks of
        // its own: it starts at the end instead.
        QInputMethodEvent clamped(event->preeditString(), event->attributes());
        const int start = std::min(event->replacementStart(), length - cursorPosition());
        clamped.setCommitString(event->commitString(), start, event->replacementLength());
        const int at = std::max(cursorPosition() + start, 0);
        const QString replaced = at + event->replacementLength() <= length ? before.mid(at, event->replacementLength())
                                                                           : QString();
        const QString& commit = event->commitString();
        if (before.size() - replaced.size() + commit.size() >= kLongText) SetLong(true);
        changedFrom_ = at;
        KeepingTheView(at, commit, [this, &clamped, &before] {
            QLineEdit::inputMethodEvent(&clamped);
            if (signalsBlocked() && text() != before) FollowTextChange(); // its signal held back
        });
        if (text().size() != before.size() - replaced.size() + commit.size()) {
            history_.Clear(); // not as foreseen: a validator or a mask had its say
            return;
        }
        if (!replaced.isEmpty())
            history_.RecordSelectionRemoval({at, at, at + static_cast<int>(replaced.size())}, replaced);
        history_.RecordInsertion({at, 0, 0}, commit);
    };
    // A commit over a selection QLineEdit makes one change of, told as its
    // undo is.
    if (hasSelectedText() && event->preeditString().isEmpty() && !event->commitString().isEmpty())
        Edit([this, &commit] { Quietly(SignalOrder::Undo, HeldTextChanges::Sent, commit); });
    else
        Edit(commit);
}

QVariant LongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!IsLong()) return QLineEdit::inputMethodQuery(query);
    if (query == Qt::ImHints) return static_cast<int>(hints_); // not those of NoEcho, a password's
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        // As QLineEdit's, with the text being composed, and the cursor's
        // place in it added to either end's.
        const int position = query == Qt::ImCursorRectangle ? cursorPosition() : Anchor();
        const Window window = LaidOutHolding({position}, true);
        const QTextLine line = window.layout->lineAt(0);
        const int local = std::clamp(window.Local(position) + composedCursor_, 0,
                                     static_cast<int>(window.layout->text().size() + composed_.size()));
        // The rectangle QLineEdit gives: the cursor and a margin.
        const int x = qRound(window.topLeft.x() + line.cursorToX(local));
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth);
        return QRect(x - 5, qRound(window.topLeft.y()), width + 9, qRound(line.height()) + 1);
    }
    return QLineEdit::inputMethodQuery(query);
}

void LongLineEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        phases_.clear();
        asciiAdvances_.fill(std::numeric_limits<qreal>::quiet_NaN());
        asciiKerning_.clear();
        advances_.clear();
        kerning_.clear();
        tripleKerning_.clear();
        textInk_.reset();
        pieceInks_.clear();
        pieceWidths_.clear();
        letterSpacingIsExact_.reset();
        ForgetWholeLine();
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
        SelectAll();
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
    if (!IsLong() || !hasFocus()) {
        blinking_.stop();
        return;
    }
    cursorShown_ = !cursorShown_;
    update();
}

// QLineEdit::setEchoMode, keeping the edit's input-method hints (it sets
// a password's for NoEcho).
void LongLineEdit::SetEchoMode(EchoMode mode)
{
    setEchoMode(mode);
    setInputMethodHints(hints_);
}

void LongLineEdit::SetLong(bool isLong)
{
    if (IsLong() == isLong) return;
    firstShown_ = 0;
    shift_ = 0;
    scroll_ = 0;
    wholeShown_ = isLong && WholeLine();
    if (isLong && text().size() < kLongText) {
        // Shown from where QLineEdit has scrolled to: its scroll is where
        // it draws the cursor (its cursor rectangle starts 5 pixels left
        // of it) less where the cursor stands in the whole line, with what
        // an input method is composing.
        const QRect cursorRect = QLineEdit::inputMethodQuery(Qt::ImCursorRectangle).toRect();
        int first = 0;
        const std::unique_ptr<QTextLayout> whole =
            LayOut(first, static_cast<int>(text().size()), cursorPosition());
        const QTextLine line = whole->lineAt(0);
        const int scroll =
            Line().x() + qRound(line.cursorToX(cursorPosition() + composedCursor_)) - 5 - cursorRect.x();
        if (wholeShown_)
            scroll_ = scroll;
        else if (scroll > 0)
            ShowFromX(line, first, scroll);
    }
    SetEchoMode(isLong ? QLineEdit::NoEcho : QLineEdit::Normal);
    RestartBlinking();
}

void LongLineEdit::RestartBlinking()
{
    const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (period > 0 && IsLong() && hasFocus())
        blinking_.start(period, this);
    else
        blinking_.stop();
}

} // namespace calc

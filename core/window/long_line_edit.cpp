// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "long_line_edit.h"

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
#include <limits>
#include <string_view>

namespace calc {

namespace {

// QTextLayout's tab stop distance, as QLineEdit leaves it.
constexpr qreal kTabStopDistance = 80;

// The characters QLineEdit may draw as blanks: the controls but tab, the
// line and paragraph separators and the object replacement character.
constexpr auto kMayShowAsBlank = [] {
    std::array<char16_t, 34> characters{};
    std::size_t i = 0;
    for (char16_t control = 0; control < 0x20; ++control)
        if (control != u'\t') characters[i++] = control;
    for (const char16_t c : {u'\u2028', u'\u2029', u'\uFFFC'})
        characters[i++] = c;
    return characters;
}();

// Whether QLineEdit draws c as a blank, asked of a QLineEdit once for each
// character it may: Qt 6.4 shows all of them so, Qt 6.8 lays U+FFFC out as
// itself, of no width and inside a word. QLineEdit lays out and steps
// through the text as shown, so a blank ends a word: the word step from
// the start of "ab", c, "cd" stops after it.
bool IsShownAsBlank(QChar c)
{
    const char16_t code = c.unicode();
    if (code >= 0x20 && code != 0x2028 && code != 0x2029 && code != 0xFFFC) return false;
    static const std::array<bool, kMayShowAsBlank.size()> shownAsBlank = [] {
        std::array<bool, kMayShowAsBlank.size()> blank{};
        QLineEdit probe;
        for (std::size_t i = 0; i < blank.size(); ++i) {
            probe.setText(QStringLiteral("ab") + QChar(kMayShowAsBlank[i]) + QStringLiteral("cd"));
            probe.setCursorPosition(0);
            probe.cursorWordForward(false);
            blank[i] = probe.cursorPosition() == 3;
        }
        return blank;
    }();
    const auto found = std::ranges::find(kMayShowAsBlank, code);
    return found != kMayShowAsBlank.end() &&
           shownAsBlank[static_cast<std::size_t>(found - kMayShowAsBlank.begin())];
}

// The stop a tab goes on to from `sinceStop` pixels past the stop
// `stoodOn`, as QTextLayout finds it for a whole line: from x / distance
// rounded to 1/64, so a tab that starts less than 1/128 of the distance
// before a stop goes on to the one after.
qint64 TabStopAfter(qint64 stoodOn, qreal sinceStop)
{
    qint64 next = stoodOn + static_cast<qint64>(std::floor(sinceStop / kTabStopDistance)) + 1;
    if (std::fmod(sinceStop, kTabStopDistance) >= kTabStopDistance - kTabStopDistance / 128) ++next;
    return next;
}

} // namespace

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
    ForgetPhasesFrom(editing_ ? changedFrom_ : 0);
    textDirection_.reset();
    bidirectional_.reset();
    wholeLayout_.reset();
    changedFrom_ = std::numeric_limits<int>::max();
    // Once long, the edit goes on drawing the text itself while it is
    // edited, also below kLongText: QLineEdit would take up its own
    // scrolling where it last left it, not where the text is shown.
    if (text().size() >= kLongText)
        SetLong(true);
    else if (!editing_)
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
    if (!composed_.isEmpty()) wholeLayout_.reset(); // composed at the cursor
    // QLineEdit ends composing as it moves the cursor (the edit does it
    // itself for a long text).
    if (!IsLong() && !composed_.isEmpty()) ForgetComposed();
    Redraw();
}

template <typename Body> void LongLineEdit::Quietly(SignalOrder order, Body body)
{
    if (signalsBlocked()) { // inside another, which tells
        body();
        return;
    }
    const QString textBefore = text();
    const int cursorBefore = cursorPosition();
    const bool selectedBefore = hasSelectedText();
    {
        const QSignalBlocker quiet(this);
        body();
    }
    FollowCursorMove();
    const int cursorNow = cursorPosition();
    const bool textChanged = text() != textBefore;
    if (order == SignalOrder::Undo && cursorNow != cursorBefore) Q_EMIT cursorPositionChanged(cursorBefore, cursorNow);
    if (textChanged) {
        Q_EMIT textEdited(text());
        Q_EMIT QLineEdit::textChanged(text());
    }
    if (order == SignalOrder::Undo && selectedBefore) Q_EMIT selectionChanged(); // the selection went first
    if (order == SignalOrder::Edit) {
        if (selectedBefore || hasSelectedText()) Q_EMIT selectionChanged();
        if (cursorNow != cursorBefore) Q_EMIT cursorPositionChanged(cursorBefore, cursorNow);
    }
}

// QLineEdit::setText, without laying out a long text whole first.
void LongLineEdit::SetText(const QString& text)
{
    if (text.size() >= kLongText) SetLong(true);
    QLineEdit::setText(text);
    if (text.size() < kLongText) SetLong(false); // also for the text it had
    history_.Clear();
}

void LongLineEdit::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length);
    history_.Clear();
}

// Where the character at `offset` is drawn, in the edit's coordinates. A
// combining mark takes no width of its own: it is drawn over the
// character before it.
QRect LongLineEdit::CharacterRect(int offset) const
{
    if (offset < 0 || offset >= text().size()) return {};
    const Window window = IsLong() ? LaidOut() : ShortLaidOut();
    const int local = offset - window.first;
    if (local < 0 || local >= window.layout->text().size()) return {};
    const QTextLine line = window.layout->lineAt(0);
    const auto placed = [&](qreal left, qreal right) {
        return QRectF(window.topLeft.x() + std::min(left, right), window.topLeft.y(), std::abs(right - left),
                      line.height())
            .toAlignedRect();
    };
    if (!window.layout->isValidCursorPosition(local)) {
        const qreal x = line.cursorToX(local - 1, QTextLine::Trailing);
        return placed(x, x);
    }
    // The character's leading and trailing edges, unless it starts a run
    // of the other direction: there QTextLine gives the edge of the run
    // before it, and the character's glyphs tell where it stands.
    const qreal leading = line.cursorToX(local, QTextLine::Leading);
    const qreal trailing = line.cursorToX(local, QTextLine::Trailing);
    if (leading != trailing &&
        line.xToCursor((leading + trailing) / 2, QTextLine::CursorOnCharacter) == local)
        return placed(leading, trailing);
    const int length = window.layout->nextCursorPosition(local) - local;
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (const QGlyphRun& run : line.glyphRuns(local, length)) {
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        for (qsizetype i = 0; i < positions.size() && i < advances.size(); ++i) {
            left = std::min(left, positions.at(i).x());
            right = std::max(right, positions.at(i).x() + advances.at(i).x());
        }
    }
    return left <= right ? placed(left, right) : placed(leading, trailing);
}

QRect LongLineEdit::RangeRect(int start, int end) const
{
    const Window window = IsLong() ? LaidOut() : ShortLaidOut();
    const int from = std::max(start - window.first, 0);
    const int to = std::min(end - window.first, static_cast<int>(window.layout->text().size()));
    if (from >= to) return {};
    const QTextLine line = window.layout->lineAt(0);
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (const QGlyphRun& run : line.glyphRuns(from, to - from)) {
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        for (qsizetype i = 0; i < positions.size() && i < advances.size(); ++i) {
            left = std::min(left, positions.at(i).x());
            right = std::max(right, positions.at(i).x() + advances.at(i).x());
        }
    }
    if (left > right) return {};
    return QRectF(window.topLeft.x() + left, window.topLeft.y(), right - left, line.height()).toAlignedRect();
}

// The character drawn at `point`, in the edit's coordinates; the text's
// end past its last character.
int LongLineEdit::CharacterAt(const QPoint& point) const
{
    const Window window = IsLong() ? LaidOut() : ShortLaidOut();
    const int local =
        window.layout->lineAt(0).xToCursor(point.x() - window.topLeft.x(), QTextLine::CursorOnCharacter);
    const int found = std::clamp(window.first + local, 0, static_cast<int>(text().size()));
    // On the last character of a right-to-left line, at its left end,
    // QTextLine gives the line's end.
    const auto holds = [&](int offset) {
        const QRect rect = CharacterRect(offset);
        return point.x() >= rect.left() && point.x() <= rect.right();
    };
    if (found > 0 && !holds(found) && holds(found - 1)) return found - 1;
    return found;
}

// A short text as QLineEdit lays it out (the same text, font and
// direction), placed where QLineEdit draws it: its cursor rectangle is
// centred on the cursor's place.
LongLineEdit::Window LongLineEdit::ShortLaidOut() const
{
    Window window;
    window.layout = WholeLayout();
    const QRect cursor = cursorRect();
    const qreal cursorX = window.layout->lineAt(0).cursorToX(cursorPosition());
    window.topLeft = QPointF(cursor.left() + cursor.width() / 2 - qRound(cursorX), cursor.top());
    return window;
}

int LongLineEdit::ComposedPositionAt(const QPoint& point) const
{
    // QLineEdit's cursorPositionAt counts the composed text.
    if (!IsLong()) return const_cast<LongLineEdit*>(this)->cursorPositionAt(point);
    const Window window = LaidOut(true);
    const int cursor = cursorPosition();
    const int composedBefore = cursor < window.first ? static_cast<int>(composed_.size()) : 0;
    const QTextLine line = window.layout->lineAt(0);
    const qreal x = point.x() - window.topLeft.x();
    if (x >= 0 || window.first == 0 || wholeShown_)
        return window.first + line.xToCursor(x) + composedBefore;
    // Left of what is laid out (a drag that left the box): laid out back
    // as far as the pointer, each character at least a quarter of a pixel
    // wide, as QLineEdit finds the place in its whole line.
    int from = std::max(window.first - static_cast<int>(std::ceil(-x * 4)) - 8, 0);
    const int count = window.first - from + static_cast<int>(window.layout->text().size());
    const std::unique_ptr<QTextLayout> wider = LayOut(from, count, cursor);
    const QTextLine widerLine = wider->lineAt(0);
    const qreal start = widerLine.cursorToX(window.first - from) - line.cursorToX(0);
    return from + widerLine.xToCursor(start + x) + (cursor < from ? static_cast<int>(composed_.size()) : 0);
}

bool LongLineEdit::OnComposedText(const QPoint& point) const
{
    if (composed_.isEmpty()) return false;
    const int at = ComposedPositionAt(point) - cursorPosition();
    return at >= 0 && at <= composed_.size();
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
    wholeLayout_.reset();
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
    // The whole line is drawn whole, with the text being composed.
    std::shared_ptr<const QTextLayout> shown = window.layout;
    int first = 0;
    int cursor = cursorPosition() + composedCursor_;
    QPointF topLeft = window.topLeft;
    if (!wholeShown_) {
        // Drawn from a few characters before the first shown one: QLineEdit
        // draws their ends in the margin left of the line.
        first = std::max(window.first - 4, 0);
        if (first > 0 && text().at(first).isLowSurrogate()) --first;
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

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int start = std::max(selectionStart() - first, 0);
        const int end = std::min(selectionEnd() - first, static_cast<int>(shown->text().size()));
        if (start < end) {
            QTextLayout::FormatRange selected;
            selected.start = start;
            selected.length = end - start;
            selected.format.setBackground(palette().brush(QPalette::Highlight));
            selected.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections << selected;
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    shown->draw(&painter, topLeft, selections, contents);
    if (hasFocus() && !isReadOnly() && cursorShown_ && cursor >= 0 &&
        cursor <= shown->text().size() + composed_.size())
        shown->drawCursor(&painter, topLeft, cursor, style()->pixelMetric(QStyle::PM_TextCursorWidth));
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
        const int anchor = Anchor();
        setSelection(anchor, position - anchor);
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
    const int anchor = Anchor();
    setSelection(anchor, position - anchor);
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
    const EditHistory::Caret caret = CaretNow();
    QLineEdit::mouseDoubleClickEvent(event);
    if (!IsLong() || event->button() != Qt::LeftButton) return;
    // What QLineEdit selected with nothing laid out means nothing.
    SetCaret(caret);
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
    setSelection(start, end - start);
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
        wholeLayout_.reset();
        KeepViewForWholeLine();
        update();
    });
    const bool editing = !isReadOnly() && (!event->commitString().isEmpty() || event->replacementLength() > 0 ||
                                           !event->preeditString().isEmpty());
    if (!editing) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    Edit([this, event] {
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
        KeepingTheView(at, commit, [this, &clamped] { QLineEdit::inputMethodEvent(&clamped); });
        if (text().size() != before.size() - replaced.size() + commit.size()) {
            history_.Clear(); // not as foreseen: a validator or a mask had its say
            return;
        }
        if (!replaced.isEmpty())
            history_.RecordSelectionRemoval({at, at, at + static_cast<int>(replaced.size())}, replaced);
        history_.RecordInsertion({at, 0, 0}, commit);
    });
}

QVariant LongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!IsLong()) return QLineEdit::inputMethodQuery(query);
    if (query == Qt::ImHints) return static_cast<int>(hints_); // not those of NoEcho, a password's
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        // As QLineEdit's, with the text being composed, and the cursor's
        // place in it added to either end's.
        const Window window = LaidOut(true);
        const int position = query == Qt::ImCursorRectangle ? cursorPosition() : Anchor();
        const QTextLine line = window.layout->lineAt(0);
        const int local = std::clamp(position - window.first + composedCursor_, 0,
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
        wholeLayout_.reset();
    }
    QLineEdit::changeEvent(event);
}

void LongLineEdit::focusInEvent(QFocusEvent* event)
{
    // QLineEdit selects all when the focus comes by the keyboard; as the
    // edit's Select All, that ends the step being typed.
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
        inputMask().isEmpty() && !hasSelectedText())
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

template <typename Body> void LongLineEdit::Edit(Body edit)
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

template <typename Body> void LongLineEdit::KeepingTheView(int position, const QString& inserted, Body change)
{
    // QLineEdit keeps its scroll in pixels of the whole line: a change
    // before the shown part leaves the view where it was, over other text.
    // (The whole line's scroll stays as it is. A change before the view
    // that has the whole line laid out keeps the view where it stood in
    // it; after the view's start, the characters before it still tell.)
    const bool mayLayOutWholeLine = IsLong() && !wholeShown_ && position < firstShown_ && Bidirectional(inserted);
    const qreal viewX = mayLayOutWholeLine ? ViewX() : 0;
    const bool keepView = IsLong() && !wholeShown_ && !mayLayOutWholeLine && position < firstShown_ &&
                          firstShown_ - position <= 4 * Span();
    qreal viewFrom = 0; // where the view starts, from `position`
    if (keepView) {
        int from = position;
        const std::unique_ptr<QTextLayout> before = LayOut(from, firstShown_ - position + 8);
        viewFrom = before->lineAt(0).cursorToX(firstShown_ - from) + shift_;
    }
    change();
    if (mayLayOutWholeLine) KeepViewAt(viewX);
    if (!keepView) return;
    int from = position;
    const std::unique_ptr<QTextLayout> after =
        LayOut(from, firstShown_ - position + static_cast<int>(inserted.size()) + Span());
    ShowFromX(after->lineAt(0), from, viewFrom);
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
    // Told as QLineEdit tells an edit of its own, not as setText.
    Quietly(SignalOrder::Edit, [&] {
        QString changed = text();
        changed.replace(position, removed, inserted);
        QLineEdit::setText(changed);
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
    if (!told) Q_EMIT selectionChanged();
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
                QLineEdit::inputMethodEvent(&removal);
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
        Quietly(SignalOrder::Undo, [this, &step] {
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
        // QLineEdit copies what it cuts.
        setSelection(cursor, length - cursor);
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
            SelectToWordEdge(false);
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

// Where the text line lies inside the frame, as QLineEdit places it.
QRect LongLineEdit::Contents() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
}

QRect LongLineEdit::Line() const
{
    constexpr int kHorizontalMargin = 2; // QLineEdit's, between frame and text
    const QRect contents = Contents();
    const int height = fontMetrics().height();
    return {contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
            contents.width() - 2 * kHorizontalMargin, height};
}

// As many characters as could be shown, and more: each is drawn at
// least a quarter of a pixel wide.
int LongLineEdit::Span() const { return 4 * std::max(Line().width(), 1) + 64; }

// A layout of `count` characters from `first`, both moved off the
// middle of a surrogate pair.
std::unique_ptr<QTextLayout> LongLineEdit::LayOut(int& first, int count, int composedAt) const
{
    const QString whole = text();
    first = std::clamp(first, 0, static_cast<int>(whole.size()));
    if (first > 0 && first < whole.size() && whole.at(first).isLowSurrogate()) --first;
    int end = std::min(first + count, static_cast<int>(whole.size()));
    if (end < whole.size() && whole.at(end).isLowSurrogate()) ++end;
    // As QLineEdit shows a text: some characters as blanks.
    QString shown = whole.mid(first, end - first);
    for (QChar& c : shown)
        if (IsShownAsBlank(c)) c = QLatin1Char(' ');
    auto layout = std::make_unique<QTextLayout>(shown, font(), this);
    QTextOption option;
    option.setTextDirection(LineDirection());
    if (shown.contains(QLatin1Char('\t')) && (first > 0 || end < whole.size())) {
        // The whole line's tab stops, moved to this part's start: stop k
        // stands at k × distance - phase. A tab goes on to the first stop
        // past it, but QTextLayout finds the whole line's next stop from
        // x / distance rounded to 1/64, so a tab that starts less than
        // 1/128 of the distance before a stop goes on to the one after.
        // The tab array is taken as it stands: such a tab's stop is left
        // out of it.
        const qreal distance = kTabStopDistance;
        const qreal phase = Phase(first);
        std::vector<qint64> skipped;
        qint64 stoodOn = 0; // the stop the line last stood on
        const auto atTab = [&](qreal x) {
            const qint64 next = TabStopAfter(stoodOn, x);
            const qint64 plain = stoodOn + static_cast<qint64>(std::floor(x / distance)) + 1;
            if (next != plain) skipped.push_back(plain);
            stoodOn = next;
        };
        if (!composed_.isEmpty() && composedAt >= first && composedAt <= end) {
            // With the composed text's width where it stands.
            const qreal x = Walk(first, composedAt, phase, atTab) + QFontMetricsF(font()).horizontalAdvance(composed_);
            Walk(composedAt, end, x, atTab);
        } else {
            Walk(first, end, phase, atTab);
        }
        const qreal reach = static_cast<qreal>(shown.size() + 1) * fontMetrics().maxWidth() + distance;
        QList<qreal> stops;
        auto skip = skipped.cbegin();
        for (qint64 k = 1; static_cast<qreal>(k) * distance - phase <= reach; ++k) {
            if (skip != skipped.cend() && *skip == k) {
                ++skip;
                continue;
            }
            stops.append(static_cast<qreal>(k) * distance - phase);
        }
        option.setTabArray(stops);
    }
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (!composed_.isEmpty() && composedAt >= first && composedAt <= end) {
        layout->setPreeditArea(composedAt - first, composed_);
        QList<QTextLayout::FormatRange> formats = composedFormats_;
        for (QTextLayout::FormatRange& format : formats)
            format.start += composedAt - first;
        layout->setFormats(formats);
    }
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

Qt::LayoutDirection LongLineEdit::TextDirection() const
{
    // Asked of QString only for a Bidirectional text: it reads a mebibyte
    // of digits in 3 ms.
    if (!textDirection_) {
        textDirection_ = TextIsBidirectional() && text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    }
    return *textDirection_;
}

Qt::LayoutDirection LongLineEdit::LineDirection() const
{
    if (composed_.isEmpty() || !WholeLine()) return TextDirection();
    const QString whole = text();
    const qsizetype at = std::clamp<qsizetype>(cursorPosition(), 0, whole.size());
    return (whole.left(at) + composed_ + whole.mid(at)).isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

bool LongLineEdit::Bidirectional(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x0590) continue; // none before Hebrew is
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, text[++i].unicode());
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI: return true;
        default: break;
        }
    }
    return false;
}

bool LongLineEdit::TextIsBidirectional() const
{
    if (!bidirectional_) bidirectional_ = Bidirectional(text());
    return *bidirectional_;
}

bool LongLineEdit::WholeLine() const { return TextIsBidirectional() || Bidirectional(composed_); }

std::shared_ptr<const QTextLayout> LongLineEdit::WholeLayout() const
{
    if (!wholeLayout_) {
        int first = 0;
        wholeLayout_ = LayOut(first, static_cast<int>(text().size()), composed_.isEmpty() ? -1 : cursorPosition());
    }
    return wholeLayout_;
}

qreal LongLineEdit::LineX(int position) const
{
    qint64 stoodOn = 0;
    const qreal sinceStop = Walk(0, std::clamp(position, 0, static_cast<int>(text().size())), 0,
                                 [&stoodOn](qreal x) { stoodOn = TabStopAfter(stoodOn, x); });
    return static_cast<qreal>(stoodOn) * kTabStopDistance + sinceStop;
}

void LongLineEdit::ShowFromLineX(qreal x)
{
    // Walked a part at a time to the part where `x` lies, then laid out
    // from that part's start.
    constexpr int kPart = 4096;
    const QString whole = text();
    const int size = static_cast<int>(whole.size());
    qint64 stoodOn = 0;
    const auto atTab = [&stoodOn](qreal sinceStop) { stoodOn = TabStopAfter(stoodOn, sinceStop); };
    int from = 0;
    qreal sinceStop = 0; // at `from`
    while (from < size) {
        int to = std::min(from + kPart, size);
        if (to < size && whole.at(to).isLowSurrogate()) ++to;
        const qint64 stoodOnAtFrom = stoodOn;
        const qreal next = Walk(from, to, sinceStop, atTab);
        if (static_cast<qreal>(stoodOn) * kTabStopDistance + next > x) {
            stoodOn = stoodOnAtFrom;
            break;
        }
        sinceStop = next;
        from = to;
    }
    int first = from;
    const std::unique_ptr<QTextLayout> part = LayOut(first, kPart + Span());
    ShowFromX(part->lineAt(0), first, x - (static_cast<qreal>(stoodOn) * kTabStopDistance + sinceStop));
}

void LongLineEdit::KeepViewAt(qreal x)
{
    wholeShown_ = WholeLine();
    if (wholeShown_)
        scroll_ = qRound(x);
    else
        ShowFromLineX(x);
}

qreal LongLineEdit::ViewX() const { return wholeShown_ ? scroll_ : LineX(firstShown_) + shift_; }

void LongLineEdit::KeepViewForWholeLine()
{
    // The whole line stays laid out while an input method composes: the
    // composed text can stand before the view, where the characters'
    // advances do not count it.
    if (IsLong() && wholeShown_ != WholeLine() && !(wholeShown_ && !composed_.isEmpty())) KeepViewAt(ViewX());
}

qreal LongLineEdit::Advance(char16_t c) const
{
    // Asked of the font once for each character, kept in a table for ASCII
    // (the digits and marks of numbers) and in a hash for the rest.
    const auto measured = [this, c] { return QFontMetricsF(font()).horizontalAdvance(QChar(c)); };
    if (c < kAscii) {
        qreal& known = asciiAdvances_[c];
        if (std::isnan(known)) known = measured();
        return known;
    }
    auto found = advances_.constFind(c);
    if (found == advances_.constEnd()) found = advances_.insert(c, measured());
    return *found;
}

qreal LongLineEdit::Kerning(char16_t before, char16_t c) const
{
    const auto measured = [&] {
        return QFontMetricsF(font()).horizontalAdvance(QString(QChar(before)) + QChar(c)) - Advance(before) -
               Advance(c);
    };
    if (before < kAscii && c < kAscii) {
        if (asciiKerning_.empty()) asciiKerning_.assign(kAscii * kAscii, std::numeric_limits<qreal>::quiet_NaN());
        qreal& known = asciiKerning_[before * kAscii + c];
        if (std::isnan(known)) known = measured();
        return known;
    }
    const quint32 pair = (quint32{before} << 16) | c;
    auto found = kerning_.constFind(pair);
    if (found == kerning_.constEnd()) found = kerning_.insert(pair, measured());
    return *found;
}

template <typename AtTab> qreal LongLineEdit::Walk(int from, int to, qreal x, AtTab atTab) const
{
    const QString whole = text();
    const char16_t* const units = reinterpret_cast<const char16_t*>(whole.constData());
    // As the text is shown: the controls as blanks, a pair's kerning on the
    // advance of its first character.
    const auto shown = [](char16_t c) { return IsShownAsBlank(QChar(c)) ? u' ' : c; };
    char16_t before = 0; // none
    for (int at = from; at < to; ++at) {
        const char16_t c = shown(units[at]);
        if (c == u'\t') {
            atTab(x);
            x = 0;
            before = 0;
            continue;
        }
        if (c >= kAscii) {
            if (QChar::isHighSurrogate(c) && at + 1 < to && QChar::isLowSurrogate(units[at + 1])) {
                x += QFontMetricsF(font()).horizontalAdvance(whole.mid(at, 2));
                ++at;
                before = 0;
                continue;
            }
            if (QChar::isMark(c)) continue;
        }
        if (before != 0) x += Kerning(before, c);
        x += Advance(c);
        before = c;
    }
    // The pair across `to` kerns the character before it.
    if (before != 0 && to < whole.size()) {
        const char16_t next = shown(units[to]);
        if (next != u'\t' && !QChar::isSurrogate(next) && !QChar::isMark(next)) x += Kerning(before, next);
    }
    return x;
}

qreal LongLineEdit::Phase(int position) const
{
    position = std::clamp(position, 0, static_cast<int>(text().size()));
    const auto noTab = [](qreal) {};
    if (phases_.empty()) phases_.push_back(0);
    const std::size_t mark = static_cast<std::size_t>(position / kPhaseStride);
    while (phases_.size() <= mark) {
        const int from = static_cast<int>(phases_.size() - 1) * kPhaseStride;
        phases_.push_back(std::fmod(Walk(from, from + kPhaseStride, phases_.back(), noTab), kTabStopDistance));
    }
    return std::fmod(Walk(static_cast<int>(mark) * kPhaseStride, position, phases_[mark], noTab), kTabStopDistance);
}

void LongLineEdit::ForgetPhasesFrom(int position)
{
    const std::size_t kept = static_cast<std::size_t>(std::max(position, 0) / kPhaseStride) + 1;
    if (phases_.size() > kept) phases_.resize(kept);
}

void LongLineEdit::ShowFrom(int position, qreal into)
{
    firstShown_ = position;
    const qreal phase = Phase(position);
    shift_ = qRound(phase + into) - phase;
}

// The shown part as it was last scrolled.
LongLineEdit::Window LongLineEdit::LaidOut(bool withComposed) const
{
    // From a few characters before the first shown one: QLineEdit shows
    // their ends in the margin left of the line, and the pointer finds
    // them there.
    Window window;
    if (wholeShown_) {
        window.layout = WholeLayout();
        // As QLineEdit's, with the baseline where the font has it.
        const QRect line = Line();
        window.topLeft = QPointF(line.x() - scroll_,
                                 line.y() - qRound(window.layout->lineAt(0).ascent()) + fontMetrics().ascent());
        return window;
    }
    window.first = std::max(firstShown_ - 4, 0);
    window.layout = LayOut(window.first, firstShown_ - window.first + Span(), withComposed ? cursorPosition() : -1);
    window.topLeft = TopLeft() - QPointF(window.layout->lineAt(0).cursorToX(firstShown_ - window.first), 0);
    return window;
}

QPointF LongLineEdit::TopLeft() const
{
    const QRect line = Line();
    return {line.x() - shift_, static_cast<qreal>(line.y())};
}

// Scrolls as QLineEdit scrolls (its paint event), with the offset
// counted from the first laid-out character: no further than needed to
// show the cursor, which then stands at the left or right edge, and
// with no empty space after the text's end while text is hidden
// before the start. Gives the shown part as scrolled.
LongLineEdit::Window LongLineEdit::ScrolledToCursor()
{
    // With the text being composed at the cursor, where QLineEdit scrolls
    // to the cursor's place in it.
    const int cursor = cursorPosition();
    const int composedLength = static_cast<int>(composed_.size());
    const int width = Line().width();
    // A text that fits stands where the alignment puts it: QLineEdit's
    // scroll for it, which is negative right of the line's start.
    const auto alignedScroll = [this, width](int used) {
        const Qt::Alignment aligned = QStyle::visualAlignment(TextDirection(), alignment());
        switch ((aligned & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)).toInt()) {
        case Qt::AlignRight: return used - width + 1;
        case Qt::AlignHCenter: return (used - width) / 2;
        default: return 0;
        }
    };
    if (wholeShown_) {
        // As QLineEdit's paint event scrolls.
        const QTextLine line = WholeLayout()->lineAt(0);
        const int cursorX = qRound(line.cursorToX(cursor + composedCursor_));
        const int used = qRound(line.naturalTextWidth()) + 1;
        if (used <= width) {
            scroll_ = alignedScroll(used);
        } else if (cursorX - scroll_ >= width) {
            scroll_ = cursorX - width + 1;
        } else if (cursorX - scroll_ < 0 && scroll_ < used) {
            scroll_ = cursorX;
        } else if (used - scroll_ < width) {
            scroll_ = used - width + 1;
        } else {
            scroll_ = std::max(scroll_, 0);
        }
        // QLineEdit can lose the cursor here, as a right-to-left line's
        // end lies left: the edit shows it.
        if (used > width && cursorX - scroll_ < 0)
            scroll_ = cursorX;
        else if (used > width && cursorX - scroll_ >= width)
            scroll_ = cursorX - width + 1;
        return LaidOut();
    }
    if (text().size() <= Span()) {
        // All of it may fit, and then it is shown from its start, aligned.
        int first = 0;
        const std::unique_ptr<QTextLayout> whole = LayOut(first, Span(), cursor);
        const int used = qRound(whole->lineAt(0).naturalTextWidth()) + 1;
        if (used <= width) {
            firstShown_ = 0;
            shift_ = alignedScroll(used);
            return LaidOut();
        }
    }
    if (firstShown_ == 0 && shift_ < 0) {
        // The view starts left of the line, where a short right-to-left
        // text aligned right left it. QLineEdit's scroll goes on from there
        // to show the cursor at the right edge, if it stands past it, even
        // if the view then still starts left of the line; else it goes back
        // to the line's start.
        int first = 0;
        const std::unique_ptr<QTextLayout> shown = LayOut(first, Span(), cursor);
        const int scroll = qRound(shift_);
        shift_ = 0;
        if (cursor <= shown->text().size()) {
            const int cursorX = qRound(shown->lineAt(0).cursorToX(cursor + composedCursor_));
            if (cursorX - scroll >= width) shift_ = std::min(cursorX - width + 1, 0);
        }
        if (shift_ < 0) return LaidOut();
    }
    // A change far before the view (see Change) can leave it past the
    // text's end, where QLineEdit's scroll then shows the end.
    const bool pastTheEnd = firstShown_ > text().size();
    int first = firstShown_;
    std::unique_ptr<QTextLayout> shown = LayOut(first, Span(), cursor);
    if (first != firstShown_) ShowFrom(first);
    const QTextLine line = shown->lineAt(0);
    const int end = firstShown_ + static_cast<int>(shown->text().size());
    // QLineEdit's whole-line places, rounded as it rounds them, counted
    // from the tab stop before the first shown character.
    const qreal phase = Phase(firstShown_);
    const qreal scroll = phase + shift_;
    constexpr int kBeyond = std::numeric_limits<int>::max() / 2;
    qreal cursorX = kBeyond;
    if (cursor < firstShown_)
        cursorX = -1;
    else if (cursor <= end)
        cursorX = qRound(phase + line.cursorToX(cursor - firstShown_ + composedCursor_)) - scroll;
    // How far the text's end lies from the view's left edge.
    qreal used = end == text().size() ? qRound(phase + line.naturalTextWidth()) + 1 - scroll : kBeyond;
    if (pastTheEnd) used = -1;
    if (cursorX >= width) {
        ScrollTo(cursor, width - 1, composedCursor_);
    } else if (cursorX < 0 && used > 0) {
        // From the cursor's place in the composed text, as QLineEdit.
        qreal into = 0;
        if (!composed_.isEmpty() && composedCursor_ > 0) {
            int from = cursor;
            const std::unique_ptr<QTextLayout> composing = LayOut(from, 1, cursor);
            const QTextLine line = composing->lineAt(0);
            into = line.cursorToX(cursor - from + composedCursor_) - line.cursorToX(cursor - from);
        }
        ShowFrom(cursor, into);
    } else if (used < width) {
        ScrollTo(end, width - 2, composedLength);
        // QLineEdit can lose the cursor here, after a change before the
        // view left its scroll past the text's end: the edit shows it.
        if (cursor < firstShown_) ShowFrom(cursor);
    } else {
        return LaidOut();
    }
    return LaidOut();
}

// Shows the text so that the cursor place `position` stands `x`
// pixels from the line's left edge, or from the text's start when all
// before it is narrower.
void LongLineEdit::ScrollTo(int position, int x, int composedBefore)
{
    int start = position - Span();
    // With a few characters after it, which may kern the one before it.
    const std::unique_ptr<QTextLayout> before = LayOut(start, position - start + 8, cursorPosition());
    const QTextLine line = before->lineAt(0);
    if (before->preeditAreaText().isEmpty()) composedBefore = 0;
    // What lies left of the edge, rounded to pixels in the whole line.
    const qreal phase = Phase(start);
    const qreal hidden = qRound(phase + line.cursorToX(position - start + composedBefore)) - x - phase;
    if (hidden <= 0) {
        firstShown_ = start;
        shift_ = 0;
        return;
    }
    ShowFromX(line, start, hidden);
}

void LongLineEdit::ShowFromX(const QTextLine& line, int lineStart, qreal x)
{
    int local = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    while (local > 0 && line.cursorToX(local) > x)
        local = CharacterBoundary(lineStart + local, false) - lineStart;
    firstShown_ = lineStart + local;
    shift_ = x - line.cursorToX(local);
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

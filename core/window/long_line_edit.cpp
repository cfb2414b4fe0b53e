// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "long_line_edit.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace calc {

namespace {

// What QLineEdit draws as a blank: the controls but tab, and the line and
// paragraph separators.
bool IsShownAsBlank(QChar c)
{
    return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

} // namespace

LongLineEdit::LongLineEdit(QWidget* parent) : QLineEdit(parent), hints_(inputMethodHints())
{
    // QLineEdit repaints only the cursor's rectangle as it knows it,
    // which is not where the edit draws a long text.
    const auto redraw = [this] {
        if (!IsLong()) return;
        cursorShown_ = true;
        RestartBlinking();
        update();
    };
    connect(this, &QLineEdit::textChanged, this, [this, redraw] {
        if (!laidOutCommand_) SetLong(text().size() >= kLongText);
        redraw();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, redraw);
    connect(this, &QLineEdit::selectionChanged, this, redraw);
    // An edit ends what can be redone; set, the text has no history.
    connect(this, &QLineEdit::textEdited, this, [this] { redoAvailable_ = false; });
}

// QLineEdit::setText, without laying out a long text whole first.
void LongLineEdit::SetText(const QString& text)
{
    if (text.size() >= kLongText) SetLong(true);
    setText(text);
    redoAvailable_ = false;
}

// Where the character at `offset` is drawn, in the edit's coordinates.
QRect LongLineEdit::CharacterRect(int offset) const
{
    const QString shown = text();
    if (offset < 0 || offset >= shown.size()) return {};
    if (IsLong()) {
        const Window window = LaidOut();
        const int local = offset - window.first;
        if (local < 0 || local >= window.layout->text().size()) return {};
        const QTextLine line = window.layout->lineAt(0);
        const qreal left = line.cursorToX(local);
        const qreal right = line.cursorToX(local + 1);
        return QRectF(window.topLeft.x() + std::min(left, right), window.topLeft.y(), std::abs(right - left),
                      line.height())
            .toAlignedRect();
    }
    // Measured from the cursor, whose place QLineEdit tells.
    const QFontMetrics metrics(font());
    const int cursorX = cursorRect().center().x();
    const int x = cursorX + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(cursorPosition()));
    return {x, cursorRect().top(), metrics.horizontalAdvance(shown.at(offset)), cursorRect().height()};
}

// The cursor position nearest to `point`, in the edit's coordinates.
int LongLineEdit::PositionAt(const QPoint& point) const
{
    if (!IsLong()) return const_cast<LongLineEdit*>(this)->cursorPositionAt(point); // not const in Qt 6.4
    const Window window = LaidOut();
    const int local = window.layout->lineAt(0).xToCursor(point.x() - window.topLeft.x());
    return std::clamp(window.first + local, 0, static_cast<int>(text().size()));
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
    const int shownLength = static_cast<int>(window.layout->text().size());
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int start = std::max(selectionStart() - window.first, 0);
        const int end = std::min(selectionEnd() - window.first, shownLength);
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
    window.layout->draw(&painter, window.topLeft, selections, contents);
    const int cursor = cursorPosition() - window.first;
    if (hasFocus() && !isReadOnly() && cursorShown_ && cursor >= 0 && cursor <= shownLength)
        window.layout->drawCursor(&painter, window.topLeft, cursor,
                                  style()->pixelMetric(QStyle::PM_TextCursorWidth));
}

void LongLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) DrawItselfFor(QGuiApplication::clipboard()->text().size());
    if (!IsLong()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!LongTextKey(event)) QLineEdit::keyPressEvent(event);
    // QLineEdit puts the selection on X11's PRIMARY after every key it
    // knows; with nothing drawn its copy does nothing.
    if (event->isAccepted() && hasSelectedText()) CopySelection(QClipboard::Selection);
}

void LongLineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!IsLong() || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dragMoveEvent(event);
        return;
    }
    // QLineEdit's would put the cursor where nothing is drawn: at 0.
    setCursorPosition(PositionAt(event->position().toPoint()));
    event->acceptProposedAction();
}

void LongLineEdit::DrawItselfFor(qsizetype inserted)
{
    if (!IsLong() && text().size() - selectedText().size() + inserted >= kLongText) SetLong(true);
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!IsLong()) {
        // QLineEdit's own menu, whose Paste first tells whether the text
        // becomes long: QLineEdit's paste would lay it out whole.
        QMenu* menu = createStandardContextMenu();
        const QString pasteCaption = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions()) {
            if (!action->text().startsWith(pasteCaption)) continue;
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] {
                DrawItselfFor(QGuiApplication::clipboard()->text().size());
                paste();
            });
        }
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
        // Nothing to undo since the text was set is nothing modified
        // (the edites never reset that mark); NoEcho hides redo's state.
        add("&Undo", QKeySequence::Undo, isModified(), [this] { WithTextLaidOut([this] { undo(); }); });
        add("&Redo", QKeySequence::Redo, redoAvailable_, [this] { WithTextLaidOut([this] { redo(); }); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, selected, [this] { CutSelection(); });
    }
    add("&Copy", QKeySequence::Copy, selected, [this] { CopySelection(QClipboard::Clipboard); });
    if (editable) {
        add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
            [this] { paste(); });
        add("Delete", QKeySequence::UnknownKey, selected, [this] { del(); });
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, selectedText().size() != text().size(),
        [this] { selectAll(); });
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
    if (event->button() != Qt::RightButton && tripleClick_.isActive() &&
        (point - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    if (!IsLong() || event->button() == Qt::RightButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    const int position = PositionAt(point);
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
    int position = PositionAt(point);
    if (below || above)
        position = below != (layoutDirection() == Qt::RightToLeft) ? static_cast<int>(text().size()) : 0;
    const int anchor = Anchor();
    setSelection(anchor, position - anchor);
}

void LongLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button's paste deselects first: nothing of the text goes.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection())
        DrawItselfFor(QGuiApplication::clipboard()->text(QClipboard::Selection).size() +
                      selectedText().size());
    if (!IsLong()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    if (!QGuiApplication::clipboard()->supportsSelection()) return;
    if (event->button() == Qt::LeftButton) {
        CopySelection(QClipboard::Selection);
    } else if (event->button() == Qt::MiddleButton && !isReadOnly()) {
        deselect();
        const QString selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!selection.isEmpty()) insert(selection);
    }
}

void LongLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        tripleClick_.start(QApplication::doubleClickInterval(), this);
        tripleClickAt_ = event->position().toPoint();
    }
    // QLineEdit's own, also for a long text: it starts QLineEdit's record
    // of the triple click, which it uses once the text is short again.
    QLineEdit::mouseDoubleClickEvent(event);
    if (!IsLong() || event->button() != Qt::LeftButton) return;
    // As QLineEdit selects a word: from the word step back from after the
    // character clicked to the next step on, without the blanks after.
    const int position = PositionAt(event->position().toPoint());
    const QString whole = text();
    const int next = std::min(position + 1, static_cast<int>(whole.size()));
    const int start = WordBoundary(next, false);
    int end = WordBoundary(start, true);
    while (end > position && end > 0 && whole.at(end - 1).isSpace())
        --end;
    setSelection(start, end - start);
}

void LongLineEdit::dropEvent(QDropEvent* event)
{
    if (!isReadOnly() && event->mimeData()->hasText()) DrawItselfFor(event->mimeData()->text().size());
    if (!IsLong() || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    setCursorPosition(PositionAt(event->position().toPoint()));
    insert(event->mimeData()->text());
    event->acceptProposedAction();
}

QVariant LongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!IsLong()) return QLineEdit::inputMethodQuery(query);
    if (query == Qt::ImHints) return static_cast<int>(hints_); // not those of NoEcho, a password's
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        const Window window = LaidOut();
        const int position = query == Qt::ImCursorRectangle ? cursorPosition() : Anchor();
        const QTextLine line = window.layout->lineAt(0);
        const int local =
            std::clamp(position - window.first, 0, static_cast<int>(window.layout->text().size()));
        // The rectangle QLineEdit gives: the cursor and a margin.
        const int x = qRound(window.topLeft.x() + line.cursorToX(local));
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth);
        return QRect(x - 5, qRound(window.topLeft.y()), width + 9, qRound(line.height()) + 1);
    }
    return QLineEdit::inputMethodQuery(query);
}

void LongLineEdit::focusInEvent(QFocusEvent* event)
{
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
    SetEchoMode(isLong ? QLineEdit::NoEcho : QLineEdit::Normal);
    firstShown_ = 0;
    shift_ = 0;
    RestartBlinking();
}

// Runs `command` with the whole text laid out again: undo and redo
// refuse to run when nothing is shown, or clear the whole text.
template <typename Command> void LongLineEdit::WithTextLaidOut(Command command)
{
    laidOutCommand_ = true;
    SetEchoMode(QLineEdit::Normal);
    command();
    redoAvailable_ = isRedoAvailable();
    laidOutCommand_ = false;
    SetLong(text().size() >= kLongText);
}

// A long text's keys that QLineEdit does with its layout, or not at all
// when nothing is shown. False for the keys QLineEdit still does right.
bool LongLineEdit::LongTextKey(QKeyEvent* event)
{
    const int cursor = cursorPosition();
    // The keys that move, select or delete to the next or previous
    // character or word.
    enum class Does { Move, Select, Remove };
    struct BoundaryKey {
        QKeySequence::StandardKey key;
        Does does;
        bool word;
        bool forward;
    };
    static constexpr BoundaryKey kBoundaryKeys[] = {
        {QKeySequence::MoveToNextChar, Does::Move, false, true},
        {QKeySequence::MoveToPreviousChar, Does::Move, false, false},
        {QKeySequence::SelectNextChar, Does::Select, false, true},
        {QKeySequence::SelectPreviousChar, Does::Select, false, false},
        {QKeySequence::MoveToNextWord, Does::Move, true, true},
        {QKeySequence::MoveToPreviousWord, Does::Move, true, false},
        {QKeySequence::SelectNextWord, Does::Select, true, true},
        {QKeySequence::SelectPreviousWord, Does::Select, true, false},
        {QKeySequence::Delete, Does::Remove, false, true},
        {QKeySequence::DeleteEndOfWord, Does::Remove, true, true},
        {QKeySequence::DeleteStartOfWord, Does::Remove, true, false},
    };
    const auto found = std::ranges::find_if(
        kBoundaryKeys, [event](const BoundaryKey& entry) { return event->matches(entry.key); });
    if (found != std::end(kBoundaryKeys)) {
        // As QLineEdit's: the arrows go back in a text whose first strong
        // character is right-to-left (Delete keys do not turn).
        const bool forward =
            found->does == Does::Remove || !text().isRightToLeft() ? found->forward : !found->forward;
        const int position = found->word ? WordBoundary(cursor, forward) : CharacterBoundary(cursor, forward);
        switch (found->does) {
        case Does::Move:
            if (!found->word && hasSelectedText() && ArrowGoesToSelectionEdge())
                setCursorPosition(found->forward ? selectionEnd() : selectionStart());
            else
                setCursorPosition(position);
            break;
        case Does::Select: {
            const int anchor = Anchor();
            setSelection(anchor, position - anchor);
            break;
        }
        case Does::Remove:
            if (isReadOnly()) break;
            if (found->word) {
                // As QLineEdit: the selection grows from its anchor to the
                // word's edge, and what it then holds goes.
                const int anchor = Anchor();
                setSelection(anchor, position - anchor);
                if (hasSelectedText()) {
                    del();
                } else if (found->forward) {
                    // QLineEdit then deletes as Delete does: the character at the cursor.
                    const int at = cursorPosition();
                    const int next = CharacterBoundary(at, true);
                    if (next > at) {
                        setSelection(next, at - next);
                        del();
                    }
                }
                break;
            }
            // A character through a selection, which an undo brings back
            // with the cursor where QLineEdit's undo puts it, at the
            // cursor (QLineEdit removes that one without selecting it, and
            // its undo brings back no selection).
            if (!hasSelectedText()) setSelection(position, cursor - position);
            del();
            break;
        }
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // QLineEdit copies what it cuts; with nothing drawn its copy does
        // nothing, and the text would be lost.
        if (isReadOnly()) return true;
        setSelection(cursor, static_cast<int>(text().size()) - cursor);
        CutSelection();
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        if (isReadOnly()) return true;
        selectAll();
        CutSelection();
    } else if (event->matches(QKeySequence::Copy)) {
        CopySelection(QClipboard::Clipboard);
    } else if (event->matches(QKeySequence::Cut)) {
        CutSelection();
    } else if (event->matches(QKeySequence::Undo)) {
        WithTextLaidOut([this] { undo(); });
    } else if (event->matches(QKeySequence::Redo)) {
        WithTextLaidOut([this] { redo(); });
    } else {
        return false;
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
    del();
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
    const auto separator = [&whole](int at) {
        return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(whole.at(at));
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
std::unique_ptr<QTextLayout> LongLineEdit::LayOut(int& first, int count) const
{
    const QString whole = text();
    first = std::clamp(first, 0, static_cast<int>(whole.size()));
    if (first > 0 && first < whole.size() && whole.at(first).isLowSurrogate()) --first;
    int end = std::min(first + count, static_cast<int>(whole.size()));
    if (end < whole.size() && whole.at(end).isLowSurrogate()) ++end;
    // As QLineEdit shows a text: controls (but tabs) and line and
    // paragraph separators as blanks.
    QString shown = whole.mid(first, end - first);
    for (QChar& c : shown)
        if (IsShownAsBlank(c)) c = QLatin1Char(' ');
    auto layout = std::make_unique<QTextLayout>(shown, font(), this);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

// The shown part as it was last scrolled.
LongLineEdit::Window LongLineEdit::LaidOut() const
{
    Window window;
    window.first = firstShown_;
    window.layout = LayOut(window.first, Span());
    window.topLeft = TopLeft();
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
    const int cursor = cursorPosition();
    const int width = Line().width();
    if (cursor < firstShown_) {
        firstShown_ = cursor;
        shift_ = 0;
    }
    int first = firstShown_;
    std::unique_ptr<QTextLayout> shown = LayOut(first, Span());
    if (first != firstShown_) shift_ = 0;
    firstShown_ = first;
    const QTextLine line = shown->lineAt(0);
    const int end = firstShown_ + static_cast<int>(shown->text().size());
    constexpr int kBeyond = std::numeric_limits<int>::max() / 2;
    const qreal cursorX = cursor <= end ? line.cursorToX(cursor - firstShown_) - shift_ : kBeyond;
    if (cursorX < 0) {
        firstShown_ = cursor;
        shift_ = 0;
    } else if (cursorX >= width) {
        ScrollTo(cursor, width - 1);
    } else if (end == text().size() && (firstShown_ > 0 || shift_ > 0) &&
               qRound(line.naturalTextWidth()) + 1 - shift_ < width) {
        ScrollTo(end, width - 2);
    } else {
        return {std::move(shown), firstShown_, TopLeft()};
    }
    return LaidOut();
}

// Shows the text so that the cursor place `position` stands `x`
// pixels from the line's left edge, or from the text's start when all
// before it is narrower.
void LongLineEdit::ScrollTo(int position, int x)
{
    int start = position - Span();
    const std::unique_ptr<QTextLayout> before = LayOut(start, position - start);
    const QTextLine line = before->lineAt(0);
    const qreal hidden = qRound(line.cursorToX(position - start)) - x; // what lies left of the edge
    if (hidden <= 0) {
        firstShown_ = start;
        shift_ = 0;
        return;
    }
    int local = line.xToCursor(hidden, QTextLine::CursorBetweenCharacters);
    while (local > 0 && line.cursorToX(local) > hidden)
        local = CharacterBoundary(start + local, false) - start;
    firstShown_ = start + local;
    shift_ = hidden - line.cursorToX(local);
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

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit's geometry: what of the line is laid out (the
// shown part, or the whole line for a text of both directions), where each
// character stands (advances, kerning, tab stops), how the view scrolls as
// QLineEdit's does, and the places screen readers and the mouse ask for.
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
#include <functional>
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

// Whether QLineEdit draws c as a blank, asked of a QLineEdit once for each
// character it may: Qt 6.4 shows all of them so, Qt 6.8 lays U+FFFC out as
// itself, of no width and inside a word. QLineEdit lays out and steps
// through the text as shown, so a blank ends a word: the word step from
// the start of "ab", c, "cd" stops after it.
bool LongLineEdit::MayBeShownAsBlank(QChar c)
{
    const char16_t code = c.unicode();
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

// Where the character at `offset` is drawn, in the edit's coordinates. A
// combining mark takes no width of its own: it is drawn over the
// character before it.
QRect LongLineEdit::CharacterRect(int offset) const
{
    if (offset < 0 || offset >= text().size()) return {};
    const Window window = IsLong() ? LaidOutHolding({offset}) : ShortLaidOut();
    const int local = window.Local(offset);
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
    const int length = window.Whole(window.layout->nextCursorPosition(local)) - offset;
    const QRect glyphs = RangeRect(offset, offset + length);
    return glyphs.isNull() ? placed(leading, trailing) : glyphs;
}

QRect LongLineEdit::RangeRect(int start, int end) const
{
    const Window window = IsLong() ? LaidOutHolding({start, end - 1}) : ShortLaidOut();
    const int from = std::max(window.Local(start), 0);
    const int to = std::min(window.Local(end), static_cast<int>(window.layout->text().size()));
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
    Window window = IsLong() ? LaidOut() : ShortLaidOut();
    const auto at = [&] {
        const int local =
            window.layout->lineAt(0).xToCursor(point.x() - window.topLeft.x(), QTextLine::CursorOnCharacter);
        return std::clamp(window.Whole(local), 0, static_cast<int>(text().size()));
    };
    int found = at();
    if (!window.Holds(found)) {
        window = LaidOut(false, false);
        found = at();
    }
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
    if (wholeShown_) {
        // (Nothing is condensed while an input method composes.)
        const int found = window.Whole(line.xToCursor(x));
        // A place next to a condensed run may stand for a point over it.
        if (window.Holds(found - 1) && window.Holds(found)) return found;
        const Window uncondensed = LaidOut(false, false);
        return uncondensed.layout->lineAt(0).xToCursor(point.x() - uncondensed.topLeft.x());
    }
    if (x >= 0 || window.first == 0)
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

void LongLineEdit::KeepingTheView(int position, const QString& inserted, const std::function<void()>& change)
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
    const int height = LineHeight();
    return {contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
            contents.width() - 2 * kHorizontalMargin, height};
}

// As many characters as could be shown, and more: each is drawn at
// least a quarter of a pixel wide.
int LongLineEdit::Span() const { return 4 * std::max(Line().width(), 1) + 64; }

// At least as wide as the characters from `from` to `to` are shown: their
// advances, with a tab stop's distance between two tabs.
qreal LongLineEdit::WidthAtLeast(int from, int to) const
{
    int tabs = 0;
    const qreal advances = Walk(from, to, 0, [&tabs](qreal) { ++tabs; });
    return advances + std::max(tabs - 1, 0) * kTabStopDistance;
}

// Walked a part at a time, as far as needed.
constexpr int kSpanPart = 256;

int LongLineEdit::SpanFrom(int first) const
{
    const int size = static_cast<int>(text().size());
    qreal width = 0;
    int at = std::clamp(first, 0, size);
    for (; at < size && width < 2 * Line().width(); at = std::min(at + kSpanPart, size))
        width += WidthAtLeast(at, std::min(at + kSpanPart, size));
    return std::max(Span(), at - first + 64);
}

int LongLineEdit::SpanBefore(int end) const
{
    qreal width = 0;
    int at = std::clamp(end, 0, static_cast<int>(text().size()));
    for (; at > 0 && width < 2 * Line().width(); at = std::max(at - kSpanPart, 0))
        width += WidthAtLeast(std::max(at - kSpanPart, 0), at);
    return std::max(Span(), end - at + 64);
}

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
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN ||
            IsBidirectionalControl(direction))
            return true;
    }
    return false;
}

bool LongLineEdit::TextIsBidirectional() const
{
    if (!bidirectional_) bidirectional_ = Bidirectional(text());
    return *bidirectional_;
}

std::u16string LongLineEdit::ShownText() const
{
    const QString whole = text();
    std::u16string shown(reinterpret_cast<const char16_t*>(whole.constData()), static_cast<std::size_t>(whole.size()));
    for (char16_t& c : shown)
        if (IsShownAsBlank(QChar(c))) c = u' ';
    return shown;
}

bool LongLineEdit::TextShownOutOfOrder() const
{
    if (!outOfOrder_)
        outOfOrder_ = TextIsBidirectional() &&
                      (TextDirection() == Qt::RightToLeft || Order().runs.empty() ||
                       std::ranges::any_of(Order().runs, &VisualRun::rightToLeft));
    return *outOfOrder_;
}

bool LongLineEdit::WholeLine() const { return TextShownOutOfOrder() || Bidirectional(composed_); }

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

template <typename AtTab> qreal LongLineEdit::Walk(int from, int to, qreal x, AtTab atTab) const
{
    const QString whole = text();
    const char16_t* const units = reinterpret_cast<const char16_t*>(whole.constData());
    // As the text is shown: the controls as blanks, a pair's kerning on the
    // advance of its first character.
    // Three characters of which a pair kerns take what TripleKerning says,
    // counted in the walk that holds the first two.
    const auto shown = [](char16_t c) { return IsShownAsBlank(QChar(c)) ? u' ' : c; };
    const auto plain = [&](int at) {
        if (at >= whole.size()) return char16_t{0};
        const char16_t c = shown(units[at]);
        return c == u'\t' || QChar::isSurrogate(c) || QChar::isMark(c) ? char16_t{0} : c;
    };
    char16_t beforeThat = 0; // none
    char16_t before = 0;
    qreal kerned = 0; // the kerning of those two
    for (int at = from; at < to; ++at) {
        const char16_t c = shown(units[at]);
        if (c == u'\t') {
            atTab(x);
            x = 0;
            before = beforeThat = 0;
            continue;
        }
        if (c >= kAscii) {
            if (QChar::isHighSurrogate(c) && at + 1 < to && QChar::isLowSurrogate(units[at + 1])) {
                x += QFontMetricsF(font()).horizontalAdvance(whole.mid(at, 2));
                ++at;
                before = beforeThat = 0;
                continue;
            }
            if (QChar::isMark(c)) continue;
        }
        qreal kerning = 0;
        if (before != 0) kerning = Kerning(before, c);
        if (beforeThat != 0 && (kerned != 0 || kerning != 0)) x += TripleKerning(beforeThat, before, c);
        x += kerning + Advance(c);
        beforeThat = before;
        before = c;
        kerned = kerning;
    }
    // The pair across `to` kerns the character before it; so do the three
    // across it.
    if (before != 0) {
        const char16_t next = plain(to);
        if (next != 0) {
            const qreal kerning = Kerning(before, next);
            x += kerning;
            if (beforeThat != 0 && (kerned != 0 || kerning != 0)) x += TripleKerning(beforeThat, before, next);
            const char16_t afterNext = plain(to + 1);
            if (afterNext != 0 && (kerning != 0 || Kerning(next, afterNext) != 0))
                x += TripleKerning(before, next, afterNext);
        }
    }
    return x;
}

qreal LongLineEdit::Advances(int from, int to) const
{
    return Walk(from, to, 0, [](qreal) {});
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
LongLineEdit::Window LongLineEdit::LaidOut(bool withComposed, bool condensed) const
{
    // From a few characters before the first shown one: QLineEdit shows
    // their ends in the margin left of the line, and the pointer finds
    // them there.
    Window window;
    if (wholeShown_) {
        if (condensed)
            window = WholeLineNearCursor();
        else
            window.layout = WholeLayout();
        // As QLineEdit's, with the baseline where the font has it.
        const QRect line = Line();
        window.topLeft = QPointF(line.x() - scroll_,
                                 line.y() - qRound(window.layout->lineAt(0).ascent()) + fontMetrics().ascent());
        return window;
    }
    window.first = ShapingStart(std::max(firstShown_ - 4, 0));
    window.layout =
        LayOut(window.first, firstShown_ - window.first + SpanFrom(firstShown_), withComposed ? cursorPosition() : -1);
    window.topLeft = TopLeft() - QPointF(window.layout->lineAt(0).cursorToX(firstShown_ - window.first), 0);
    return window;
}

QPointF LongLineEdit::TopLeft() const
{
    const QRect line = Line();
    return {line.x() - shift_, static_cast<qreal>(line.y())};
}

bool LongLineEdit::AllFits() const
{
    const std::optional<int> used = UsedWidth();
    return used && *used <= Line().width();
}

int LongLineEdit::CharacterStart(int at) const { return at > 0 ? CharacterBoundary(at + 1, false) : 0; }

int LongLineEdit::ShapingStart(int at) const
{
    constexpr int kReach = 32;
    const int start = CharacterStart(at);
    const QString whole = text();
    for (int i = start; i > 0 && start - i < kReach; --i)
        if (whole.at(i - 1) == QLatin1Char(' ')) return i;
    return start;
}

std::optional<int> LongLineEdit::UsedWidth() const
{
    if (text().size() > SpanFrom(0)) return std::nullopt;
    int first = 0;
    const std::unique_ptr<QTextLayout> whole = LayOut(first, static_cast<int>(text().size()), cursorPosition());
    return qRound(whole->lineAt(0).naturalTextWidth()) + 1;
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
        const Window whole = WholeLineNearCursor();
        const QTextLine line = whole.layout->lineAt(0);
        const int cursorX = qRound(line.cursorToX(whole.Local(cursor) + composedCursor_));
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
    if (const std::optional<int> used = UsedWidth(); used && *used <= width) {
        // All of it fits, and then it is shown from its start, aligned.
        firstShown_ = 0;
        shift_ = alignedScroll(*used);
        return LaidOut();
    }
    if (firstShown_ == 0 && shift_ < 0) {
        // The view starts left of the line, where a short right-to-left
        // text aligned right left it. QLineEdit's scroll goes on from there
        // to show the cursor at the right edge, if it stands past it, even
        // if the view then still starts left of the line; else it goes back
        // to the line's start.
        int first = 0;
        const std::unique_ptr<QTextLayout> shown = LayOut(first, SpanFrom(0), cursor);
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
    std::unique_ptr<QTextLayout> shown = LayOut(first, SpanFrom(firstShown_), cursor);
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
    int start = position - SpanBefore(position);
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

} // namespace calc

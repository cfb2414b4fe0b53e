// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_layouter.h"

#include "composition.h"

#include "tab_stops.h"
#include "text_steps.h"

#include <QChar>
#include <QFontMetrics>
#include <QRect>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace calc {

std::unique_ptr<QTextLayout> LineLayouter::LayOut(const LineBox& box, int& first, int count, int composedAt) const
{
    const QString& whole = box.text;
    first = std::clamp(first, 0, box.Length());
    if (first > 0 && first < whole.size() && whole.at(first).isLowSurrogate()) --first;
    int end = std::min(first + count, box.Length());
    if (end < whole.size() && whole.at(end).isLowSurrogate()) ++end;
    // As QLineEdit shows a text: some characters as blanks.
    const QString shown = ShownPart(whole, first, end, behaviour_);
    auto layout = std::make_unique<QTextLayout>(shown, measures_.Font(), measures_.Device());
    QTextOption option;
    option.setTextDirection(Direction(box));
    if (shown.contains(QLatin1Char('\t')) && (first > 0 || end < whole.size()))
        option.setTabArray(TabStops(box, first, end, composedAt, static_cast<int>(shown.size())));
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // (Past the text's end, where an edit left it, the composed text stands
    // after blanks, as QTextLayout puts it there for QLineEdit too.)
    if (!box.composed.IsEmpty() && composedAt >= first && (composedAt <= end || end == box.Length())) {
        layout->setPreeditArea(composedAt - first, box.composed.text);
        QList<QTextLayout::FormatRange> formats = box.composed.formats;
        for (QTextLayout::FormatRange& format : formats)
            format.start += composedAt - first;
        layout->setFormats(formats);
    }
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

QList<qreal> LineLayouter::TabStops(const LineBox& box, int first, int end, int composedAt, int shownLength) const
{
    // Stop k stands at k × distance - phase. A tab goes on to the first
    // stop past it, but QTextLayout finds the whole line's next stop from
    // x / distance rounded to 1/64, so a tab that starts less than 1/128 of
    // the distance before a stop goes on to the one after. The tab array is
    // taken as it stands: such a tab's stop is left out of it.
    const qreal distance = kTabStopDistance;
    const qreal phase = facts_.Phase(box.text, first, measures_);
    std::vector<qint64> skipped;
    qint64 stoodOn = 0; // the stop the line last stood on
    const auto atTab = [&](qreal x) {
        const qint64 next = TabStopAfter(stoodOn, x);
        const qint64 plain = stoodOn + static_cast<qint64>(std::floor(x / distance)) + 1;
        if (next != plain) skipped.push_back(plain);
        stoodOn = next;
    };
    if (!box.composed.IsEmpty() && composedAt >= first && composedAt <= end) {
        // With the composed text's width where it stands.
        const qreal x = measures_.Walk(box.text, first, composedAt, phase, atTab) + measures_.Width(box.composed.text);
        measures_.Walk(box.text, composedAt, end, x, atTab);
    } else {
        measures_.Walk(box.text, first, end, phase, atTab);
    }
    const qreal reach = static_cast<qreal>(shownLength + 1) * QFontMetrics(measures_.Font()).maxWidth() + distance;
    QList<qreal> stops;
    auto skip = skipped.cbegin();
    for (qint64 k = 1; static_cast<qreal>(k) * distance - phase <= reach; ++k) {
        if (skip != skipped.cend() && *skip == k) {
            ++skip;
            continue;
        }
        stops.append(static_cast<qreal>(k) * distance - phase);
    }
    return stops;
}

std::unique_ptr<QTextLayout> LineLayouter::Whole(const LineBox& box) const
{
    int first = 0;
    return LayOut(box, first, box.Length(), box.composed.IsEmpty() ? -1 : box.cursor);
}

Qt::LayoutDirection LineLayouter::Direction(const LineBox& box) const
{
    if (box.composed.IsEmpty() || !WholeLine(box)) return facts_.Direction(box.text);
    const qsizetype at = std::clamp<qsizetype>(box.cursor, 0, box.text.size());
    return (box.text.left(at) + box.composed.text + box.text.mid(at)).isRightToLeft() ? Qt::RightToLeft
                                                                                       : Qt::LeftToRight;
}

bool LineLayouter::WholeLine(const QString& text, const Composition& composed) const
{
    return facts_.ShownOutOfOrder(text) || IsBidirectional(composed.text);
}

int LineLayouter::Span(const LineBox& box) const { return 4 * std::max(box.line.width(), 1) + 64; }

qreal LineLayouter::WidthAtLeast(const QString& text, int from, int to) const
{
    int tabs = 0;
    const qreal advances = measures_.Walk(text, from, to, 0, [&tabs](qreal) { ++tabs; });
    return advances + std::max(tabs - 1, 0) * kTabStopDistance;
}

// Walked a part at a time, as far as needed.
constexpr int kSpanPart = 256;

int LineLayouter::SpanFrom(const LineBox& box, int first) const
{
    const int size = box.Length();
    qreal width = 0;
    int at = std::clamp(first, 0, size);
    for (; at < size && width < 2 * box.line.width(); at = std::min(at + kSpanPart, size))
        width += WidthAtLeast(box.text, at, std::min(at + kSpanPart, size));
    return std::max(Span(box), at - first + 64);
}

int LineLayouter::SpanBefore(const LineBox& box, int end) const
{
    qreal width = 0;
    int at = std::clamp(end, 0, box.Length());
    for (; at > 0 && width < 2 * box.line.width(); at = std::max(at - kSpanPart, 0))
        width += WidthAtLeast(box.text, std::max(at - kSpanPart, 0), at);
    return std::max(Span(box), end - at + 64);
}

qreal LineLayouter::LineX(const LineBox& box, int position) const
{
    qint64 stoodOn = 0;
    const qreal sinceStop = measures_.Walk(box.text, 0, std::clamp(position, 0, box.Length()), 0,
                                           [&stoodOn](qreal x) { stoodOn = TabStopAfter(stoodOn, x); });
    return static_cast<qreal>(stoodOn) * kTabStopDistance + sinceStop;
}

std::optional<int> LineLayouter::UsedWidth(const LineBox& box) const
{
    if (box.Length() > SpanFrom(box, 0)) return std::nullopt;
    int first = 0;
    const std::unique_ptr<QTextLayout> whole = LayOut(box, first, box.Length(), box.cursor);
    return qRound(whole->lineAt(0).naturalTextWidth()) + 1;
}

bool LineLayouter::AllFits(const LineBox& box) const
{
    const std::optional<int> used = UsedWidth(box);
    return used && *used <= box.line.width();
}

} // namespace calc

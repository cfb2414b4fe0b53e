// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_facts.h"

#include "tab_stops.h"
#include "text_steps.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>

namespace calc {

void TextFacts::TextChangedFrom(int from)
{
    // The phase at a mark rests only on the characters before it, so a mark at `from` itself still
    // holds. A change at 70,000 keeps two, those at 0 and 65,536.
    const std::size_t kept = static_cast<std::size_t>(std::max(from, 0) / kPhaseStride) + 1;
    if (phases_.size() > kept) phases_.resize(kept);
    direction_.reset();
    bidirectional_.reset();
    outOfOrder_.reset();
    order_.reset();
    ink_.reset();
}

void TextFacts::FontChanged()
{
    // Direction and order come from the characters alone, so they outlive a change of font.
    phases_.clear();
    ink_.reset();
}

std::vector<qreal> TextFacts::PhasesBefore(int position) const
{
    // The same count as in TextChangedFrom, cut to the marks found so far, since phases are filled
    // in only as Phase needs them.
    const std::size_t kept = static_cast<std::size_t>(std::max(position, 0) / kPhaseStride) + 1;
    return {phases_.begin(), phases_.begin() + static_cast<std::ptrdiff_t>(std::min(kept, phases_.size()))};
}

void TextFacts::KeepPhases(std::vector<qreal> phases)
{
    // A list no longer than the present one would add no marks, so it is dropped. The caller
    // answers for the text before those marks being unchanged.
    if (phases.size() > phases_.size()) phases_ = std::move(phases);
}

Qt::LayoutDirection TextFacts::Direction(const QString& text) const
{
    // Asked of QString only for a bidirectional text: it reads a mebibyte
    // of digits in 3 ms.
    if (!direction_)
        direction_ = IsBidirectional(text) && text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return *direction_;
}

bool TextFacts::IsBidirectional(const QString& text) const
{
    // The `calc::` is needed: inside the class the plain name finds this method, which would call
    // itself without end.
    if (!bidirectional_) bidirectional_ = calc::IsBidirectional(text);
    return *bidirectional_;
}

bool TextFacts::ShownOutOfOrder(const QString& text) const
{
    // The tests run from cheap to dear: the order is resolved only for a bidirectional text that
    // runs left to right. An order without runs counts as out of order.
    if (!outOfOrder_)
        outOfOrder_ = IsBidirectional(text) &&
                      (Direction(text) == Qt::RightToLeft || Order(text).runs.empty() ||
                       std::ranges::any_of(Order(text).runs, &VisualRun::rightToLeft));
    return *outOfOrder_;
}

const ShownOrder& TextFacts::Order(const QString& text) const
{
    if (!order_) {
        ShownOrder order;
        order.text = ShownText(text, behaviour_);
        ResolvedLine resolved = Resolve(order.text, Direction(text) == Qt::RightToLeft);
        order.runs = std::move(resolved.runs);
        order.levels = std::move(resolved.levels);
        // Each run starts where the lengths before it end: runs of 5, 3 and 4 characters, as
        // shown, start at 0, 5 and 8.
        int visual = 0;
        for (const VisualRun& run : order.runs) {
            order.visualStart.push_back(visual);
            visual += run.length;
        }
        order.byStart.resize(order.runs.size());
        for (std::size_t i = 0; i < order.byStart.size(); ++i)
            order.byStart[i] = static_cast<int>(i);
        // A right-to-left paragraph mostly shows its runs in the reverse of
        // their order in the text.
        const auto start = [&](int i) { return order.runs[static_cast<std::size_t>(i)].start; };
        // Starts that only fall are put in order by one reversal, in linear time, which spares the
        // sort. VisualIndex searches `byStart` by halves and needs it rising.
        if (std::ranges::is_sorted(order.byStart, std::ranges::greater{}, start))
            std::ranges::reverse(order.byStart);
        else
            std::ranges::sort(order.byStart, {}, start);
        order_ = std::move(order);
    }
    return *order_;
}

int TextFacts::VisualIndex(const QString& text, int position) const
{
    const ShownOrder& order = Order(text);
    if (order.runs.empty()) return 0;
    // The place after the last character counts as that character, since no run holds the text's
    // end.
    const int at = std::clamp(position, 0, static_cast<int>(text.size()) - 1);
    const auto found = std::ranges::upper_bound(
        order.byStart, at, {}, [&](int i) { return order.runs[static_cast<std::size_t>(i)].start; });
    // The last run that starts at or before `at` holds it; this needs a run that starts no later
    // than `at`.
    const auto index = static_cast<std::size_t>(*std::prev(found));
    const VisualRun& run = order.runs[index];
    // A right-to-left run counts from its far end: with start 10, length 5 and visual start 20,
    // character 10 stands at 24 and character 14 at 20.
    return order.visualStart[index] + (run.rightToLeft ? run.start + run.length - 1 - at : at - run.start);
}

qreal TextFacts::Phase(const QString& text, int position, const FontMeasures& measures) const
{
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    const auto noTab = [](qreal) {};
    if (phases_.empty()) phases_.push_back(0);
    const std::size_t mark = static_cast<std::size_t>(position / kPhaseStride);
    // Each missing mark is walked from the one before, so a first question far into the text fills
    // in all those up to it. The last mark is never past `position`, so these walks stay inside
    // the text.
    while (phases_.size() <= mark) {
        const int from = static_cast<int>(phases_.size() - 1) * kPhaseStride;
        phases_.push_back(
            std::fmod(measures.Walk(text, from, from + kPhaseStride, phases_.back(), noTab), kTabStopDistance));
    }
    // For position 150,000 the walk starts at mark 2, character 131,072, and covers 18,928
    // characters.
    return std::fmod(measures.Walk(text, static_cast<int>(mark) * kPhaseStride, position, phases_[mark], noTab),
                     kTabStopDistance);
}

std::pair<qreal, qreal> TextFacts::Ink(const QString& text, const FontMeasures& measures) const
{
    if (ink_) return *ink_;
    // The ink of a text reaches as far as that of its pieces: its words, cut
    // after kPiece characters (not inside a character), each measured once
    // for each font. A mebibyte of digits is one piece 8,192 times over.
    constexpr qsizetype kPiece = 128;
    const qsizetype size = text.size();
    // The first piece replaces both limits, as y grows downwards. An empty text keeps them, so its
    // top comes back greater than its bottom.
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = std::numeric_limits<qreal>::lowest();
    for (qsizetype at = 0; at < size;) {
        qsizetype end = std::min(at + kPiece, size);
        const qsizetype blank = QStringView(text).mid(at, end - at).indexOf(QLatin1Char(' '));
        // The blank goes with the word before it, so a piece has at least one character and the
        // loop moves on.
        if (blank >= 0) end = at + blank + 1;
        // This can take a piece past `kPiece`, and also keeps a mark that follows a blank with
        // that blank.
        while (end < size && (text.at(end).isLowSurrogate() || text.at(end).isMark()))
            ++end;
        const auto [pieceTop, pieceBottom] = measures.PieceInk(QStringView(text).mid(at, end - at));
        top = std::min(top, pieceTop);
        bottom = std::max(bottom, pieceBottom);
        at = end;
    }
    ink_ = std::pair{top, bottom};
    return *ink_;
}

} // namespace calc

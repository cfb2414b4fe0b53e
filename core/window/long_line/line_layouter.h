// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out a line edit's text, or a part of it, as QLineEdit lays out the
// whole: the same shown characters, direction, font and tab stops (moved to
// the part's start by the whole line's phase), with what an input method
// composes where it stands; and measures how far parts of the line reach
// without laying them out. Keeps nothing: the font's measures and the
// text's facts keep what it asks of them.
#pragma once

#include "font_measures.h"
#include "line_box.h"
#include "line_edit_behaviour.h"
#include "text_facts.h"

#include <QList>
#include <QString>
#include <QTextLayout>
#include <Qt>

#include <memory>
#include <optional>

namespace calc {

class LineLayouter {
public:
    LineLayouter(const FontMeasures& measures, const TextFacts& facts, const LineEditBehaviour& behaviour)
        : measures_(measures), facts_(facts), behaviour_(behaviour)
    {
    }

    // A layout of `count` characters from `first`, both moved off the
    // middle of a surrogate pair; with the text being composed shown at the
    // place `composedAt`, when it is among them.
    [[nodiscard]] std::unique_ptr<QTextLayout> LayOut(const LineBox& box, int& first, int count,
                                                      int composedAt = -1) const;
    // The whole text so, with the text being composed at the cursor.
    [[nodiscard]] std::unique_ptr<QTextLayout> Whole(const LineBox& box) const;

    // The direction QLineEdit's layout has: the text's, or that of the text
    // with what an input method composes standing at the cursor where the
    // whole line is laid out (QLineEdit leaves it to QTextLayout to find).
    [[nodiscard]] Qt::LayoutDirection Direction(const LineBox& box) const;
    // Whether the text is shown out of order, or what an input method
    // composes in it is bidirectional: then a part of it is not laid out as
    // in the whole line, and the whole line is laid out and scrolled as
    // QLineEdit scrolls it.
    [[nodiscard]] bool WholeLine(const LineBox& box) const { return WholeLine(box.text, box.composed); }
    [[nodiscard]] bool WholeLine(const QString& text, const Composition& composed) const;

    // As many characters as could be shown, and more, when each is drawn
    // at least a quarter of a pixel wide.
    [[nodiscard]] int Span(const LineBox& box) const;
    // As many as fill the line twice from `first` on (SpanFrom) or up to
    // `end` (SpanBefore), and Span() at least: more where the characters
    // are narrower than that, or of no width at all.
    [[nodiscard]] int SpanFrom(const LineBox& box, int first) const;
    [[nodiscard]] int SpanBefore(const LineBox& box, int end) const;

    // Where the place `position` stands in the whole line of a text that is
    // not bidirectional, summed from the characters' advances.
    [[nodiscard]] qreal LineX(const LineBox& box, int position) const;
    // How wide QLineEdit counts the whole text with the cursor's pixel
    // after it, as it decides whether all of it fits; none for a text that
    // may be wider than the line.
    [[nodiscard]] std::optional<int> UsedWidth(const LineBox& box) const;
    // Whether all of the text fits the line, by UsedWidth.
    [[nodiscard]] bool AllFits(const LineBox& box) const;

    [[nodiscard]] const FontMeasures& Measures() const { return measures_; }
    [[nodiscard]] const TextFacts& Facts() const { return facts_; }
    [[nodiscard]] const LineEditBehaviour& Behaviour() const { return behaviour_; }

private:
    // At least as wide as the characters from `from` to `to` are shown:
    // their advances, with a tab stop's distance between two tabs.
    [[nodiscard]] qreal WidthAtLeast(const QString& text, int from, int to) const;
    // The whole line's tab stops, moved to the start of the part [first,
    // end) of `box`'s text.
    [[nodiscard]] QList<qreal> TabStops(const LineBox& box, int first, int end, int composedAt, int shownLength) const;

    const FontMeasures& measures_;
    const TextFacts& facts_;
    const LineEditBehaviour& behaviour_;
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The facts of one text that the long-text edit's layouts rest on: its
// direction, whether it moves text across the line, the order the
// bidirectional algorithm shows it in, its tab phases and how high and low
// its ink reaches. Each is found when first asked and kept until the text
// changes (the phases before a change stay) or, for those the font
// measures, the font. Owns those answers; the text is the caller's, handed
// in with each question, and must be the one it was told of last.
#pragma once

#include "font_measures.h"
#include "line_bidi.h"
#include "line_edit_behaviour.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calc {

// The runs of a text as the bidirectional algorithm shows them, by the
// order they are shown and by their place in the text.
struct ShownOrder {
    std::vector<VisualRun> runs;
    std::vector<int> visualStart;     // of each run
    std::vector<int> byStart;         // the runs' indexes, by their start in the text
    std::vector<std::uint8_t> levels; // of each character
    std::u16string text;              // the text as shown, as they were found in
};

class TextFacts {
public:
    explicit TextFacts(const LineEditBehaviour& behaviour) : behaviour_(behaviour) {}

    // The text changed: every fact goes but the tab phases before `from`.
    void TextChangedFrom(int from);
    // The font changed: the facts it measures go.
    void FontChanged();

    // The tab phases kept before `position`, which a change from there on
    // leaves as they are: taken before it, and given back after.
    [[nodiscard]] std::vector<qreal> PhasesBefore(int position) const;
    void KeepPhases(std::vector<qreal> phases);

    // The direction QLineEdit lays the text out in: its first strong
    // character's, left to right without one, whatever the edit's layout
    // direction.
    [[nodiscard]] Qt::LayoutDirection Direction(const QString& text) const;
    [[nodiscard]] bool IsBidirectional(const QString& text) const;
    // Whether the text is bidirectional and not shown in the order it is
    // kept (digits of Arabic script alone are).
    [[nodiscard]] bool ShownOutOfOrder(const QString& text) const;
    [[nodiscard]] const ShownOrder& Order(const QString& text) const;
    // Where the place `position` stands in the order the line is shown.
    [[nodiscard]] int VisualIndex(const QString& text, int position) const;

    // How far past a tab stop the place `position` stands in the whole
    // line, as QLineEdit would lay it out: tab stops count from the line's
    // start, and QLineEdit rounds whole-line places to pixels, so a layout
    // of the part from `position` on needs it to put tabs and pixels where
    // QLineEdit puts them. Summed from the characters' advances (after a
    // tab the line stands on a stop), from the nearest of the places kept
    // every kPhaseStride characters.
    [[nodiscard]] qreal Phase(const QString& text, int position, const FontMeasures& measures) const;
    static constexpr int kPhaseStride = 65536;

    // How high and how low the ink of the text reaches, from the baseline.
    [[nodiscard]] std::pair<qreal, qreal> Ink(const QString& text, const FontMeasures& measures) const;

private:
    LineEditBehaviour behaviour_;
    mutable std::vector<qreal> phases_; // Phase at every kPhaseStride-th character
    mutable std::optional<Qt::LayoutDirection> direction_;
    mutable std::optional<bool> bidirectional_;
    mutable std::optional<bool> outOfOrder_;
    mutable std::optional<ShownOrder> order_;
    mutable std::optional<std::pair<qreal, qreal>> ink_;
};

} // namespace calc

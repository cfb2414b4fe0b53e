// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text edit's line as it stands in the box: the view (from which
// character, or for a whole line from which pixel, the text is shown), the
// layouts of the whole line it keeps, how the view follows the cursor as
// QLineEdit's scroll does, and every place the box gives: a character's or
// a range's rectangle, the character or cursor place at a point, the input
// method's rectangles, and what is drawn. Owns the view and those layouts.
//
// Answers come from the box as it stands: each one that depends on the view
// first brings it up to date with the box it is given (the text, cursor,
// composition, size and font) if anything changed since the view last
// followed them, not only when the box paints. For a text QLineEdit draws
// itself, they give where QLineEdit's next paint puts it (its own scroll
// moves only when it paints).
#pragma once

#include "condensed_line.h"
#include "laid_out_line.h"
#include "line_box.h"
#include "line_layouter.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <Qt>

#include <initializer_list>
#include <memory>
#include <optional>

namespace calc {

class LineGeometry {
public:
    explicit LineGeometry(const LineLayouter& layouter) : layouter_(layouter) {}

    // The view.
    // Shown from the start, for a text that the edit starts or stops
    // drawing; as a whole line if `drawnByTheEdit` and the text asks for it.
    void Reset(const LineBox& box, bool drawnByTheEdit);
    // Shown from `scroll` pixels into the whole line, as QLineEdit had
    // scrolled it: a text the edit starts drawing.
    void ShowFromScroll(const LineBox& box, int scroll);
    // The view's place in the whole line, as last followed, and kept there
    // in the way the box now asks for (a whole line or a part).
    [[nodiscard]] qreal ViewX(const LineBox& box) const;
    void KeepViewAt(const LineBox& box, qreal x);
    // Whether a text the edit draws, after a change, asks for the view the
    // other way (a whole line or a part), by its text and what is composed:
    // the view is then kept at ViewX in that way (not from the whole line to
    // a part while an input method composes).
    [[nodiscard]] bool AsksForTheOtherWay(const QString& text, const Composition& composed) const;
    [[nodiscard]] bool WholeShown() const { return wholeShown_; }

    // A change of the text from `position` on, inserting `inserted`, leaves
    // the view where QLineEdit's scroll keeps it: in pixels of the whole
    // line, so that a change before the shown part leaves the view where it
    // was, over other text. Taken from the box before the change, and kept
    // in the box after it.
    struct ViewAcrossChange {
        bool layOutWholeLine = false; // a bidirectional insertion before the view
        qreal viewX = 0;
        bool keep = false;
        int firstShown = 0;
        qreal viewFrom = 0; // where the view starts, from `position`
        // Whether AfterChange has anything to do.
        [[nodiscard]] bool Moves() const { return layOutWholeLine || keep; }
    };
    [[nodiscard]] ViewAcrossChange BeforeChange(const LineBox& before, int position, const QString& inserted) const;
    void AfterChange(const LineBox& after, const ViewAcrossChange& view, int position, const QString& inserted);

    // The text, what is composed, or the font changed: the whole line's
    // layouts go.
    void ForgetLayouts();

    // Brings the view up to date with `box` if anything it follows (the
    // text, cursor, composition, size, alignment and font) changed since it
    // last did. Every place below does so first.
    void Follow(const LineBox& box);

    // The places, from the present.
    [[nodiscard]] QRect CharacterRect(const LineBox& box, int offset);
    // Where the characters from `start` to before `end` are drawn, in one
    // pass over their glyphs: those of a long text that are laid out (the
    // shown part, or the whole line). Null for none.
    [[nodiscard]] QRect RangeRect(const LineBox& box, int start, int end);
    // The character drawn at `point`; the text's end past its last.
    [[nodiscard]] int CharacterAt(const LineBox& box, QPoint point);
    // The place nearest to `point` as QLineEdit counts it while an input
    // method composes: with the composed text standing at the cursor.
    [[nodiscard]] int ComposedPositionAt(const LineBox& box, QPoint point);
    // Whether `point` is on the composed text (or at either end of it),
    // where QLineEdit hands the mouse to the input method.
    [[nodiscard]] bool OnComposedText(const LineBox& box, QPoint point);
    // The input method's rectangle at `position` (the cursor or the
    // anchor), with the cursor's place in the composed text: the cursor
    // and a margin, as QLineEdit gives it.
    [[nodiscard]] QRect InputMethodRect(const LineBox& box, int position, int cursorWidth);

    // What the edit draws: a layout placed in the edit, with the text being
    // composed, and where its cursor stands in it.
    struct Drawing {
        LaidOutLine shown;
        int cursor = 0;
        [[nodiscard]] int Local(int offset) const { return shown.Local(offset); }
    };
    [[nodiscard]] Drawing Drawn(const LineBox& box);

    // QLineEdit's scroll as it last painted, from the cursor rectangle it
    // gives.
    [[nodiscard]] int QLineEditScrollOf(const LineBox& box, const QRect& qlineEditCursor) const;
    // Whether QLineEdit, drawing the text itself, places its line elsewhere
    // than its next paint will (it moves its scroll only when it paints).
    [[nodiscard]] bool QLineEditLags(const LineBox& box) const;

private:
    // Scrolls as QLineEdit scrolls in its paint event.
    void ScrollWholeLine(const LineBox& box);
    void ScrollPart(const LineBox& box);
    // The view starts left of the line, where a short right-to-left text
    // aligned right left it: true if it stays so.
    bool ScrollFromLeftOfTheLine(const LineBox& box);
    void ScrollPartToCursor(const LineBox& box);

    // Shows the text from `position`, at the left edge as QLineEdit rounds
    // it; or from `into` pixels further, into the text being composed there.
    void ShowFrom(const LineBox& box, int position, qreal into = 0);
    // Shows the text so that the cursor place `position` stands `x` pixels
    // from the line's left edge, or from the text's start when all before
    // it is narrower; `composedBefore` characters of the text being composed
    // at the cursor stand before it.
    void ScrollTo(const LineBox& box, int position, int x, int composedBefore = 0);
    // Shows the text from `x` pixels into `line`, a layout of the text from
    // `lineStart` on: from the last character place at or left of it.
    void ShowFromX(const LineBox& box, const QTextLine& line, int lineStart, qreal x);
    // Shows a text that is not bidirectional from `x` pixels into its whole
    // line.
    void ShowFromLineX(const LineBox& box, qreal x);

    // The shown part as it was last scrolled, or the whole line; with the
    // text being composed at the cursor, if asked (always, for the whole
    // line). The whole line condensed near the cursor unless `condensed` is
    // false.
    [[nodiscard]] LaidOutLine LaidOut(const LineBox& box, bool withComposed = false, bool condensed = true) const;
    // LaidOut, with the characters at `offsets` laid out as they are.
    [[nodiscard]] LaidOutLine LaidOutHolding(const LineBox& box, std::initializer_list<int> offsets,
                                             bool withComposed = false) const;
    // A text QLineEdit draws, placed where its next paint draws it.
    [[nodiscard]] LaidOutLine QLineEditLaidOut(const LineBox& box) const;
    // As the places are asked of either.
    [[nodiscard]] LaidOutLine Placed(const LineBox& box, std::initializer_list<int> offsets) const;
    // The whole text laid out as QLineEdit lays it out, with the text being
    // composed at the cursor; kept until either changes.
    [[nodiscard]] std::shared_ptr<const QTextLayout> WholeLayout(const LineBox& box) const;
    // The whole line as it stands around the cursor: condensed far from it
    // where that can be (CondensedLine), kept while the cursor stays within
    // reach; WholeLayout where nothing can be condensed.
    [[nodiscard]] LaidOutLine WholeLineNearCursor(const LineBox& box) const;

    const LineLayouter& layouter_;
    // The view: the first character laid out and how much of it and those
    // after lies left of the line; or, with the whole line laid out, its
    // scroll, as QLineEdit's: how far the line's left edge lies left of the
    // view's.
    int firstShown_ = 0;
    qreal shift_ = 0;
    bool wholeShown_ = false;
    int scroll_ = 0;
    // What the view last followed.
    struct Followed {
        unsigned revision = 0;
        int cursor = 0;
        QRect line;
        Qt::Alignment alignment;
        bool operator==(const Followed&) const = default;
    };
    std::optional<Followed> followed_;
    mutable std::shared_ptr<const QTextLayout> wholeLayout_;
    mutable std::optional<CondensedLine> condensed_;
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_geometry.h"

#include "composition.h"
#include "font_measures.h"

#include "scroll_rules.h"
#include "tab_stops.h"
#include "text_facts.h"
#include "text_steps.h"

#include <QChar>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QTextLine>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace calc {

// --- The view ---

void LineGeometry::Reset(const LineBox& box, bool drawnByTheEdit)
{
    firstShown_ = 0;
    shift_ = 0;
    scroll_ = 0;
    wholeShown_ = drawnByTheEdit && layouter_.WholeLine(box);
    followed_.reset();
}

void LineGeometry::ShowFromScroll(const LineBox& box, int scroll)
{
    followed_.reset();
    if (wholeShown_) {
        scroll_ = scroll;
        return;
    }
    if (scroll <= 0) return;
    int first = 0;
    const std::unique_ptr<QTextLayout> whole = layouter_.LayOut(box, first, box.Length(), box.cursor);
    ShowFromX(box, whole->lineAt(0), first, scroll);
}

qreal LineGeometry::ViewX(const LineBox& box) const
{
    return wholeShown_ ? scroll_ : layouter_.LineX(box, firstShown_) + shift_;
}

void LineGeometry::KeepViewAt(const LineBox& box, qreal x)
{
    followed_.reset();
    wholeShown_ = layouter_.WholeLine(box);
    if (wholeShown_)
        scroll_ = qRound(x);
    else
        ShowFromLineX(box, x);
}

bool LineGeometry::AsksForTheOtherWay(const QString& text, const Composition& composed) const
{
    // The whole line stays laid out while an input method composes: the
    // composed text can stand before the view, where the characters'
    // advances do not count it.
    return wholeShown_ != layouter_.WholeLine(text, composed) && !(wholeShown_ && !composed.IsEmpty());
}

LineGeometry::ViewAcrossChange LineGeometry::BeforeChange(const LineBox& before, int position,
                                                          const QString& inserted) const
{
    // (The whole line's scroll stays as it is. A change before the view
    // that has the whole line laid out keeps the view where it stood in it;
    // after the view's start, the characters before it still tell.)
    ViewAcrossChange view;
    const bool drawnByTheEdit = !before.qlineEditCursor;
    view.layOutWholeLine = drawnByTheEdit && !wholeShown_ && position < firstShown_ && IsBidirectional(inserted);
    if (view.layOutWholeLine) view.viewX = ViewX(before);
    view.keep = drawnByTheEdit && !wholeShown_ && !view.layOutWholeLine && position < firstShown_ &&
                firstShown_ - position <= 4 * layouter_.Span(before);
    view.firstShown = firstShown_;
    if (view.keep) {
        int from = position;
        const std::unique_ptr<QTextLayout> laidOut = layouter_.LayOut(before, from, firstShown_ - position + 8);
        view.viewFrom = laidOut->lineAt(0).cursorToX(firstShown_ - from) + shift_;
    }
    return view;
}

void LineGeometry::AfterChange(const LineBox& after, const ViewAcrossChange& view, int position,
                               const QString& inserted)
{
    if (view.layOutWholeLine) KeepViewAt(after, view.viewX);
    if (!view.keep) return;
    followed_.reset();
    int from = position;
    const std::unique_ptr<QTextLayout> laidOut = layouter_.LayOut(
        after, from, firstShown_ - position + static_cast<int>(inserted.size()) + layouter_.Span(after));
    ShowFromX(after, laidOut->lineAt(0), from, view.viewFrom);
}

void LineGeometry::ForgetLayouts()
{
    wholeLayout_.reset();
    condensed_.reset();
}

// --- Following the cursor ---

void LineGeometry::Follow(const LineBox& box)
{
    const Followed now{box.revision, box.cursor, box.line, box.alignment};
    if (followed_ == now) return;
    // QLineEdit's rules can move the view once more at the next paint with
    // nothing changed (a cursor brought in from the left near the text's
    // end, say, then the end aligned right): the view goes where they
    // settle, as QLineEdit's own settles by its next blink.
    constexpr int kMostRounds = 4;
    for (int round = 0; round < kMostRounds; ++round) {
        const auto before = std::tuple{firstShown_, shift_, scroll_};
        if (wholeShown_)
            ScrollWholeLine(box);
        else
            ScrollPart(box);
        if (std::tuple{firstShown_, shift_, scroll_} == before) break;
    }
    followed_ = now;
}

void LineGeometry::ScrollWholeLine(const LineBox& box)
{
    const LaidOutLine whole = WholeLineNearCursor(box);
    const QTextLine line = whole.Line();
    const int width = box.line.width();
    const int cursorX = qRound(line.cursorToX(whole.Local(box.cursor) + box.composed.cursor));
    const int used = qRound(line.naturalTextWidth()) + 1;
    scroll_ = QLineEditScroll(scroll_, cursorX, used, width, box.alignment);
    // QLineEdit can lose the cursor here, as a right-to-left line's end
    // lies left: the edit shows it.
    if (used > width && cursorX - scroll_ < 0)
        scroll_ = cursorX;
    else if (used > width && cursorX - scroll_ >= width)
        scroll_ = cursorX - width + 1;
}

// As QLineEdit scrolls, with the offset counted from the first laid-out
// character.
void LineGeometry::ScrollPart(const LineBox& box)
{
    if (const std::optional<int> used = layouter_.UsedWidth(box); used && *used <= box.line.width()) {
        // All of it fits, and then it is shown from its start, aligned.
        firstShown_ = 0;
        shift_ = AlignedScroll(*used, box.line.width(), box.alignment);
        return;
    }
    if (firstShown_ == 0 && shift_ < 0 && ScrollFromLeftOfTheLine(box)) return;
    ScrollPartToCursor(box);
}

bool LineGeometry::ScrollFromLeftOfTheLine(const LineBox& box)
{
    // QLineEdit's scroll goes on from there to show the cursor at the right
    // edge, if it stands past it, even if the view then still starts left
    // of the line; else it goes back to the line's start.
    int first = 0;
    const std::unique_ptr<QTextLayout> shown = layouter_.LayOut(box, first, layouter_.SpanFrom(box, 0), box.cursor);
    const int scroll = qRound(shift_);
    const int width = box.line.width();
    shift_ = 0;
    if (box.cursor <= shown->text().size()) {
        const int cursorX = qRound(shown->lineAt(0).cursorToX(box.cursor + box.composed.cursor));
        if (cursorX - scroll >= width) shift_ = std::min(cursorX - width + 1, 0);
    }
    return shift_ < 0;
}

void LineGeometry::ScrollPartToCursor(const LineBox& box)
{
    const int cursor = box.cursor;
    const int width = box.line.width();
    // A change far before the view (see BeforeChange) can leave it past the
    // text's end, where QLineEdit's scroll then shows the end.
    const bool pastTheEnd = firstShown_ > box.Length();
    int first = firstShown_;
    const std::unique_ptr<QTextLayout> shown = layouter_.LayOut(box, first, layouter_.SpanFrom(box, firstShown_), cursor);
    if (first != firstShown_) ShowFrom(box, first);
    const QTextLine line = shown->lineAt(0);
    const int end = firstShown_ + static_cast<int>(shown->text().size());
    // QLineEdit's whole-line places, rounded as it rounds them, counted
    // from the tab stop before the first shown character.
    const qreal phase = layouter_.Facts().Phase(box.text, firstShown_, layouter_.Measures());
    const qreal scroll = phase + shift_;
    constexpr int kBeyond = std::numeric_limits<int>::max() / 2;
    qreal cursorX = kBeyond;
    if (cursor < firstShown_)
        cursorX = -1;
    else if (cursor <= end || end == box.Length())
        cursorX = qRound(phase + line.cursorToX(cursor - firstShown_ + box.composed.cursor)) - scroll;
    // How far the text's end lies from the view's left edge.
    qreal used = end == box.Length() ? qRound(phase + line.naturalTextWidth()) + 1 - scroll : kBeyond;
    if (pastTheEnd) used = -1;
    if (cursorX >= width) {
        ScrollTo(box, cursor, width - 1, box.composed.cursor);
    } else if (cursorX < 0 && used > 0) {
        // From the cursor's place in the composed text, as QLineEdit.
        qreal into = 0;
        if (!box.composed.IsEmpty() && box.composed.cursor > 0) {
            int from = cursor;
            const std::unique_ptr<QTextLayout> composing = layouter_.LayOut(box, from, 1, cursor);
            const QTextLine composingLine = composing->lineAt(0);
            into = composingLine.cursorToX(cursor - from + box.composed.cursor) - composingLine.cursorToX(cursor - from);
        }
        ShowFrom(box, cursor, into);
    } else if (used < width) {
        ScrollTo(box, end, width - 2, box.composed.Length());
        // QLineEdit can lose the cursor here, after a change before the
        // view left its scroll past the text's end: the edit shows it.
        if (cursor < firstShown_) ShowFrom(box, cursor);
    }
}

void LineGeometry::ShowFrom(const LineBox& box, int position, qreal into)
{
    firstShown_ = position;
    const qreal phase = layouter_.Facts().Phase(box.text, position, layouter_.Measures());
    shift_ = qRound(phase + into) - phase;
}

void LineGeometry::ScrollTo(const LineBox& box, int position, int x, int composedBefore)
{
    int start = position - layouter_.SpanBefore(box, position);
    // With a few characters after it, which may kern the one before it.
    const std::unique_ptr<QTextLayout> before = layouter_.LayOut(box, start, position - start + 8, box.cursor);
    const QTextLine line = before->lineAt(0);
    if (before->preeditAreaText().isEmpty()) composedBefore = 0;
    // What lies left of the edge, rounded to pixels in the whole line.
    const qreal phase = layouter_.Facts().Phase(box.text, start, layouter_.Measures());
    const qreal hidden = qRound(phase + line.cursorToX(position - start + composedBefore)) - x - phase;
    if (hidden <= 0) {
        firstShown_ = start;
        shift_ = 0;
        return;
    }
    ShowFromX(box, line, start, hidden);
}

void LineGeometry::ShowFromX(const LineBox& box, const QTextLine& line, int lineStart, qreal x)
{
    int local = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    while (local > 0 && line.cursorToX(local) > x)
        local = CharacterBoundary(box.text, lineStart + local, false) - lineStart;
    firstShown_ = lineStart + local;
    shift_ = x - line.cursorToX(local);
}

void LineGeometry::ShowFromLineX(const LineBox& box, qreal x)
{
    // Walked a part at a time to the part where `x` lies, then laid out
    // from that part's start.
    constexpr int kPart = 4096;
    const QString& whole = box.text;
    const int size = box.Length();
    qint64 stoodOn = 0;
    const auto atTab = [&stoodOn](qreal sinceStop) { stoodOn = TabStopAfter(stoodOn, sinceStop); };
    int from = 0;
    qreal sinceStop = 0; // at `from`
    while (from < size) {
        int to = std::min(from + kPart, size);
        if (to < size && whole.at(to).isLowSurrogate()) ++to;
        const qint64 stoodOnAtFrom = stoodOn;
        const qreal next = layouter_.Measures().Walk(whole, from, to, sinceStop, atTab);
        if (static_cast<qreal>(stoodOn) * kTabStopDistance + next > x) {
            stoodOn = stoodOnAtFrom;
            break;
        }
        sinceStop = next;
        from = to;
    }
    int first = from;
    const std::unique_ptr<QTextLayout> part = layouter_.LayOut(box, first, kPart + layouter_.Span(box));
    ShowFromX(box, part->lineAt(0), first, x - (static_cast<qreal>(stoodOn) * kTabStopDistance + sinceStop));
}

// --- What is laid out ---

LaidOutLine LineGeometry::LaidOut(const LineBox& box, bool withComposed, bool condensed) const
{
    LaidOutLine laidOut;
    if (wholeShown_) {
        if (condensed)
            laidOut = WholeLineNearCursor(box);
        else
            laidOut.layout = WholeLayout(box);
        // As QLineEdit's, with the baseline where the font has it.
        laidOut.topLeft = QPointF(box.line.x() - scroll_, box.line.y() - qRound(laidOut.Line().ascent()) +
                                                              QFontMetrics(layouter_.Measures().Font()).ascent());
        return laidOut;
    }
    // From a few characters before the first shown one: QLineEdit shows
    // their ends in the margin left of the line, and the pointer finds them
    // there.
    laidOut.first = ShapingStart(box.text, std::max(firstShown_ - 4, 0));
    laidOut.layout = layouter_.LayOut(box, laidOut.first, firstShown_ - laidOut.first + layouter_.SpanFrom(box, firstShown_),
                                      withComposed ? box.cursor : -1);
    laidOut.topLeft = QPointF(box.line.x() - shift_, box.line.y()) -
                      QPointF(laidOut.Line().cursorToX(firstShown_ - laidOut.first), 0);
    return laidOut;
}

LaidOutLine LineGeometry::LaidOutHolding(const LineBox& box, std::initializer_list<int> offsets,
                                         bool withComposed) const
{
    LaidOutLine laidOut = LaidOut(box, withComposed);
    if (!std::ranges::all_of(offsets, [&](int offset) { return laidOut.Holds(offset); }))
        laidOut = LaidOut(box, withComposed, false);
    return laidOut;
}

LaidOutLine LineGeometry::QLineEditLaidOut(const LineBox& box) const
{
    // As QLineEdit places its line: left of its scroll, which its next
    // paints move from where it stands by its rules until they leave it
    // there, and with the baseline where the font has it.
    LaidOutLine laidOut;
    laidOut.layout = WholeLayout(box);
    const QRect& stood = *box.qlineEditCursor;
    const QTextLine line = laidOut.Line();
    const int cursorX = qRound(line.cursorToX(box.cursor + box.composed.cursor));
    const int used = qRound(line.naturalTextWidth()) + 1;
    const int scroll = SettledQLineEditScroll(QLineEditScrollOf(box, stood), cursorX, used, box.line.width(), box.alignment);
    const QFontMetrics metrics(layouter_.Measures().Font());
    const int top = QLineEditLineTop(box.contents, metrics.height(), box.alignment);
    laidOut.topLeft = QPointF(box.line.x() - scroll, top - qRound(line.ascent()) + metrics.ascent());
    return laidOut;
}

int LineGeometry::QLineEditScrollOf(const LineBox& box, const QRect& qlineEditCursor) const
{
    // Its cursor rectangle starts 5 pixels left of where it draws the
    // cursor, which stands at the cursor's place in the whole line, with
    // what an input method is composing, less the scroll.
    int first = 0;
    const std::unique_ptr<QTextLayout> whole = layouter_.LayOut(box, first, box.Length(), box.cursor);
    return box.line.x() + qRound(whole->lineAt(0).cursorToX(box.cursor + box.composed.cursor)) - 5 -
           qlineEditCursor.x();
}

bool LineGeometry::QLineEditLags(const LineBox& box) const
{
    if (!box.qlineEditCursor) return false;
    const LaidOutLine next = QLineEditLaidOut(box);
    const int stood = QLineEditScrollOf(box, *box.qlineEditCursor);
    return qRound(next.topLeft.x()) != box.line.x() - stood || box.qlineEditCursor->y() != qRound(next.topLeft.y());
}

LaidOutLine LineGeometry::Placed(const LineBox& box, std::initializer_list<int> offsets) const
{
    return box.qlineEditCursor ? QLineEditLaidOut(box) : LaidOutHolding(box, offsets);
}

std::shared_ptr<const QTextLayout> LineGeometry::WholeLayout(const LineBox& box) const
{
    if (!wholeLayout_) wholeLayout_ = layouter_.Whole(box);
    return wholeLayout_;
}

LaidOutLine LineGeometry::WholeLineNearCursor(const LineBox& box) const
{
    const TextFacts& facts = layouter_.Facts();
    const int reach = 2 * layouter_.Span(box);
    const auto uncondensed = [&] {
        LaidOutLine whole;
        whole.layout = WholeLayout(box);
        return whole;
    };
    if (!box.composed.IsEmpty() || box.Length() < 4 * reach || facts.Order(box.text).runs.empty())
        return uncondensed();
    // The cursor stands by the character after it or by the one before,
    // which can be shown far apart.
    const std::array<int, 2> around = {facts.VisualIndex(box.text, box.cursor),
                                       facts.VisualIndex(box.text, box.cursor - 1)};
    if (condensed_ && condensed_->Serves(around, layouter_.Span(box))) return condensed_->Line();
    if (box.text.contains(QLatin1Char('\t')) || !layouter_.Measures().LetterSpacingIsExact()) return uncondensed();
    const Qt::LayoutDirection paragraph = facts.Direction(box.text);
    condensed_ = CondensedLine::Around({box.text, facts.Order(box.text), around, reach, paragraph,
                                        layouter_.Direction(box), layouter_.Measures(), layouter_.Behaviour()});
    return condensed_ ? condensed_->Line() : uncondensed();
}

// --- The places ---

QRect LineGeometry::CharacterRect(const LineBox& box, int offset)
{
    // A combining mark takes no width of its own: it is drawn over the
    // character before it.
    if (offset < 0 || offset >= box.Length()) return {};
    if (!box.qlineEditCursor) Follow(box);
    const LaidOutLine laidOut = Placed(box, {offset});
    const int local = laidOut.Local(offset);
    if (local < 0 || local >= laidOut.LocalLength()) return {};
    const QTextLine line = laidOut.Line();
    const auto placed = [&](qreal left, qreal right) {
        return QRectF(laidOut.topLeft.x() + std::min(left, right), laidOut.topLeft.y(), std::abs(right - left),
                      line.height())
            .toAlignedRect();
    };
    if (!laidOut.layout->isValidCursorPosition(local)) {
        const qreal x = line.cursorToX(local - 1, QTextLine::Trailing);
        return placed(x, x);
    }
    // The character's leading and trailing edges, unless it starts a run
    // of the other direction: there QTextLine gives the edge of the run
    // before it, and the character's glyphs tell where it stands.
    const qreal leading = line.cursorToX(local, QTextLine::Leading);
    const qreal trailing = line.cursorToX(local, QTextLine::Trailing);
    if (leading != trailing && line.xToCursor((leading + trailing) / 2, QTextLine::CursorOnCharacter) == local)
        return placed(leading, trailing);
    const int length = laidOut.Whole(laidOut.layout->nextCursorPosition(local)) - offset;
    const QRect glyphs = RangeRect(box, offset, offset + length);
    return glyphs.isNull() ? placed(leading, trailing) : glyphs;
}

QRect LineGeometry::RangeRect(const LineBox& box, int start, int end)
{
    if (!box.qlineEditCursor) Follow(box);
    const LaidOutLine laidOut = Placed(box, {start, end - 1});
    const int from = std::max(laidOut.Local(start), 0);
    const int to = std::min(laidOut.Local(end), laidOut.LocalLength());
    if (from >= to) return {};
    const QTextLine line = laidOut.Line();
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
    return QRectF(laidOut.topLeft.x() + left, laidOut.topLeft.y(), right - left, line.height()).toAlignedRect();
}

int LineGeometry::CharacterAt(const LineBox& box, QPoint point)
{
    if (!box.qlineEditCursor) Follow(box);
    LaidOutLine laidOut = box.qlineEditCursor ? QLineEditLaidOut(box) : LaidOut(box);
    const auto at = [&] {
        const int local = laidOut.Line().xToCursor(point.x() - laidOut.topLeft.x(), QTextLine::CursorOnCharacter);
        return std::clamp(laidOut.Whole(local), 0, box.Length());
    };
    int found = at();
    if (!laidOut.Holds(found)) {
        laidOut = LaidOut(box, false, false);
        found = at();
    }
    // On the last character of a right-to-left line, at its left end,
    // QTextLine gives the line's end.
    const auto holds = [&](int offset) {
        const QRect rect = CharacterRect(box, offset);
        return point.x() >= rect.left() && point.x() <= rect.right();
    };
    if (found > 0 && !holds(found) && holds(found - 1)) return found - 1;
    return found;
}

int LineGeometry::ComposedPositionAt(const LineBox& box, QPoint point)
{
    if (box.qlineEditCursor) {
        // QLineEdit's cursorPositionAt counts the composed text.
        const LaidOutLine laidOut = QLineEditLaidOut(box);
        return laidOut.Line().xToCursor(point.x() - laidOut.topLeft.x());
    }
    Follow(box);
    const LaidOutLine laidOut = LaidOut(box, true);
    const int cursor = box.cursor;
    const int composedBefore = cursor < laidOut.first ? box.composed.Length() : 0;
    const QTextLine line = laidOut.Line();
    const qreal x = point.x() - laidOut.topLeft.x();
    if (wholeShown_) {
        // (Nothing is condensed while an input method composes.)
        const int found = laidOut.Whole(line.xToCursor(x));
        // A place next to a condensed run may stand for a point over it.
        if (laidOut.Holds(found - 1) && laidOut.Holds(found)) return found;
        const LaidOutLine uncondensed = LaidOut(box, false, false);
        return uncondensed.Line().xToCursor(point.x() - uncondensed.topLeft.x());
    }
    if (x >= 0 || laidOut.first == 0) return laidOut.first + line.xToCursor(x) + composedBefore;
    // Left of what is laid out (a drag that left the box): laid out back as
    // far as the pointer, each character at least a quarter of a pixel
    // wide, as QLineEdit finds the place in its whole line.
    int from = std::max(laidOut.first - static_cast<int>(std::ceil(-x * 4)) - 8, 0);
    const int count = laidOut.first - from + laidOut.LocalLength();
    const std::unique_ptr<QTextLayout> wider = layouter_.LayOut(box, from, count, cursor);
    const QTextLine widerLine = wider->lineAt(0);
    const qreal start = widerLine.cursorToX(laidOut.first - from) - line.cursorToX(0);
    return from + widerLine.xToCursor(start + x) + (cursor < from ? box.composed.Length() : 0);
}

bool LineGeometry::OnComposedText(const LineBox& box, QPoint point)
{
    if (box.composed.IsEmpty()) return false;
    const int at = ComposedPositionAt(box, point) - box.cursor;
    return at >= 0 && at <= box.composed.Length();
}

QRect LineGeometry::InputMethodRect(const LineBox& box, int position, int cursorWidth)
{
    if (!box.qlineEditCursor) Follow(box);
    const LaidOutLine laidOut = box.qlineEditCursor ? QLineEditLaidOut(box) : LaidOutHolding(box, {position}, true);
    const QTextLine line = laidOut.Line();
    const int local = std::clamp(laidOut.Local(position) + box.composed.cursor, 0,
                                 laidOut.LocalLength() + box.composed.Length());
    const int x = qRound(laidOut.topLeft.x() + line.cursorToX(local));
    return {x - 5, qRound(laidOut.topLeft.y()), cursorWidth + 9, qRound(line.height()) + 1};
}

LineGeometry::Drawing LineGeometry::Drawn(const LineBox& box)
{
    Follow(box);
    const LaidOutLine laidOut = LaidOut(box);
    Drawing drawing;
    if (wholeShown_) {
        // The whole line is drawn as laid out (condensed far from the
        // cursor), with the text being composed.
        drawing.shown = laidOut;
        drawing.cursor = laidOut.Local(box.cursor) + box.composed.cursor;
        return drawing;
    }
    // Drawn from a few characters before the first shown one: QLineEdit
    // draws their ends in the margin left of the line.
    int first = ShapingStart(box.text, std::max(laidOut.first - 4, 0)); // as LaidOut
    const int length = laidOut.first - first + laidOut.LocalLength();
    const int cursor = box.cursor - first;
    const bool composing =
        !box.composed.IsEmpty() && cursor >= 0 && (cursor <= length || first + length == box.Length());
    // As QLineEdit shows the text being composed: at the cursor, in the
    // input method's formats, with its cursor.
    std::shared_ptr<const QTextLayout> shown = layouter_.LayOut(box, first, length, composing ? box.cursor : -1);
    drawing.cursor = box.cursor - first + (composing ? box.composed.cursor : 0);
    drawing.shown.topLeft = laidOut.topLeft - QPointF(shown->lineAt(0).cursorToX(laidOut.first - first), 0);
    drawing.shown.first = first;
    drawing.shown.layout = std::move(shown);
    return drawing;
}

} // namespace calc

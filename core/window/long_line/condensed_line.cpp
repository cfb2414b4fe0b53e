// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "condensed_line.h"

#include "line_bidi.h"
#include "text_steps.h"

#include <QChar>
#include <QFont>
#include <QList>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace calc {

namespace {

// Characters each drawn on its own at its advance, with no joining or
// ligature: a run of them is as wide as their advances and kerning.
bool Condensable(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x05D0 && c <= 0x05EA);
}

// What a character may be in a condensed stretch of mixed characters:
// none whose effect on the bidirectional algorithm reaches past it
// (embeddings and isolates, which keep the stretch from being condensed
// anywhere in the text; separators; mirrored characters, among them the
// brackets the algorithm pairs), that joins or parts its neighbours' shapes
// (the boundary neutrals: joiners, controls), or that is half of a pair;
// and which of the others are strong, as the stretch's edges are.
enum class InStretch : std::uint8_t { Explicit, Never, Inside, StrongL, StrongR, StrongAL };

InStretch InStretchAs(char16_t c)
{
    // Asked of Qt's table once for each UTF-16 unit.
    static const std::array<InStretch, 65536> kinds = [] {
        std::array<InStretch, 65536> made{};
        for (std::size_t unit = 0; unit < made.size(); ++unit) {
            const auto c = static_cast<char16_t>(unit);
            InStretch& kind = made[unit];
            kind = InStretch::Inside;
            if (QChar::isSurrogate(c) || QChar::hasMirrored(c)) kind = InStretch::Never;
            const QChar::Direction direction = QChar::direction(c);
            if (IsBidirectionalControl(direction)) {
                kind = InStretch::Explicit;
                continue;
            }
            switch (direction) {
            case QChar::DirB:
            case QChar::DirS:
            case QChar::DirBN: kind = InStretch::Never; break;
            case QChar::DirL:
                if (kind == InStretch::Inside) kind = InStretch::StrongL;
                break;
            case QChar::DirR:
                if (kind == InStretch::Inside) kind = InStretch::StrongR;
                break;
            case QChar::DirAL:
                if (kind == InStretch::Inside) kind = InStretch::StrongAL;
                break;
            default: break;
            }
        }
        return made;
    }();
    return kinds[c];
}

bool IsStrong(InStretch kind) { return kind >= InStretch::StrongL; }

// Shorter runs and stretches are laid out as they are.
constexpr int kShortestCondensed = 64;
// Qt cuts an item of a line (characters of one level and script) after
// 4,096 characters and shapes each part apart, so Arabic letters either
// side of the cut change their shapes: the characters of a longer run of
// one level are left as they are.
constexpr std::size_t kLongestItem = 4096;
// A longer word of a mixed stretch is left as it is rather than laid out
// and kept.
constexpr int kLongestPiece = 1024;

// Builds the condensed text, its letter-spaced stand-ins and its pieces, a
// range of the text at a time, in the text's order.
class Condenser {
public:
    explicit Condenser(const CondensedLine::Source& source)
        : source_(source), text_(source.text), line_(source.order.text), levels_(source.order.levels),
          units_(reinterpret_cast<const char16_t*>(text_.constData())), size_(static_cast<int>(text_.size())),
          hasControls_(std::ranges::any_of(line_, [](char16_t c) { return InStretchAs(c) == InStretch::Explicit; })),
          inLongRun_(LongRunsOfOneLevel(levels_))
    {
    }

    // The line: near ranges kept, the far ones between condensed.
    std::optional<LaidOutLine> Build()
    {
        int done = 0;
        for (const auto& [from, to] : NearRanges()) {
            if (to <= done) continue;
            Far(done, std::max(from, done));
            Keep(std::max(from, done), to);
            done = to;
        }
        Far(done, size_);
        if (std::ranges::none_of(*pieces_, &LinePiece::condensed)) return std::nullopt;
        auto layout = std::make_shared<QTextLayout>(shown_, source_.measures.Font(), source_.measures.Device());
        QTextOption option;
        option.setTextDirection(source_.lineDirection);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->setFormats(formats_);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
        LaidOutLine line;
        line.layout = std::move(layout);
        line.pieces = std::move(pieces_);
        return line;
    }

private:
    static std::vector<bool> LongRunsOfOneLevel(const std::vector<std::uint8_t>& levels)
    {
        std::vector<bool> inLongRun(levels.size());
        for (std::size_t start = 0; start < levels.size();) {
            std::size_t end = start + 1;
            while (end < levels.size() && levels[end] == levels[start])
                ++end;
            if (end - start > kLongestItem)
                std::fill(inLongRun.begin() + static_cast<std::ptrdiff_t>(start),
                          inLongRun.begin() + static_cast<std::ptrdiff_t>(end), true);
            start = end;
        }
        return inLongRun;
    }

    // What lies within reach of the cursor in the order shown, as ranges of
    // the text, in the text's order.
    [[nodiscard]] std::vector<std::pair<int, int>> NearRanges() const
    {
        const ShownOrder& order = source_.order;
        std::vector<std::pair<int, int>> near;
        for (std::size_t i = 0; i < order.runs.size(); ++i) {
            const VisualRun& run = order.runs[i];
            for (const int centre : source_.around) {
                const int from = std::max(centre - source_.reach, order.visualStart[i]) - order.visualStart[i];
                const int to =
                    std::min(centre + source_.reach, order.visualStart[i] + run.length) - order.visualStart[i];
                if (from >= to) continue;
                if (run.rightToLeft)
                    near.emplace_back(run.start + run.length - to, run.start + run.length - from);
                else
                    near.emplace_back(run.start + from, run.start + to);
            }
        }
        std::ranges::sort(near);
        return near;
    }

    // The characters from `from` to `to` laid out as they are.
    void Keep(int from, int to)
    {
        if (from >= to) return;
        if (!pieces_->empty() && !pieces_->back().condensed)
            pieces_->back().length += to - from;
        else
            pieces_->push_back({from, static_cast<int>(shown_.size()), to - from, false});
        shown_.append(ShownPart(text_, from, to, source_.behaviour));
    }

    // A character standing for the characters from `from` to `to`, widened
    // by letter spacing to `width`.
    void StandIn(int from, int to, qreal width)
    {
        QTextCharFormat spaced;
        spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        spaced.setFontLetterSpacing(width - source_.measures.Advance(units_[from]));
        formats_.append({static_cast<int>(shown_.size()), 1, spaced});
        pieces_->push_back({from, static_cast<int>(shown_.size()), to - from, true});
        shown_.append(QChar(units_[from]));
    }

    // Whether the character at `at` kerns with its neighbours.
    [[nodiscard]] bool Kerns(int at) const
    {
        const char16_t c = units_[at];
        return !QChar::isSurrogate(c) && !QChar::isMark(c) && c != u'\t' &&
               !source_.behaviour.IsShownAsBlank(QChar(c));
    }

    // A run of one class, as wide as it is with its kerning on either side:
    // the character before it is laid out apart from it.
    void Condense(int from, int to)
    {
        const FontMeasures& measures = source_.measures;
        qreal width = measures.Advances(text_, from, to - 1) + measures.Advance(units_[to - 1]);
        if (to < size_ && Kerns(to)) width += measures.Kerning(units_[to - 1], units_[to]);
        if (from > 0 && !pieces_->empty() && !pieces_->back().condensed && Kerns(from - 1))
            width += measures.Kerning(units_[from - 1], units_[from]);
        StandIn(from, to, width);
    }

    [[nodiscard]] std::uint8_t Level(int at) const { return levels_[static_cast<std::size_t>(at)]; }

    // A mixed stretch's width, summed from pieces of one level cut after
    // blanks, each laid out once, with the kerning across each cut and at
    // either edge; none where a piece is too long to keep.
    [[nodiscard]] std::optional<qreal> MixedWidth(int from, int to) const
    {
        const FontMeasures& measures = source_.measures;
        qreal width = 0;
        for (int at = from; at < to;) {
            const std::uint8_t level = Level(at);
            int end = at + 1;
            while (end < to && Level(end) == level && line_[end - 1] != u' ')
                ++end;
            if (end - at > kLongestPiece) return std::nullopt;
            width += measures.PieceWidth(QStringView(line_).mid(at, end - at));
            if (end < to && Level(end) == level && Kerns(end)) width += measures.Kerning(line_[end - 1], line_[end]);
            at = end;
        }
        if (from > 0 && Kerns(from)) width += measures.Kerning(line_[from - 1], line_[from]);
        if (to < size_ && Kerns(to - 1)) width += measures.Kerning(line_[to - 1], line_[to]);
        return width;
    }

    // Whether a mixed stretch may start at `at`: a strong letter after a
    // blank. Brackets around a stretch take the paragraph's direction if
    // they hold a strong character of it (numbers count as right to left):
    // a stretch keeps that where its letter is of the paragraph's direction,
    // or where it runs right to left in a left-to-right paragraph (it then
    // holds nothing left to right). Not so for a left-to-right stretch in a
    // right-to-left paragraph, which is left as it is.
    [[nodiscard]] bool MayStartStretch(int at) const
    {
        const bool leftToRightInRightToLeft = source_.paragraph == Qt::RightToLeft && Level(at) % 2 == 0;
        return IsStrong(InStretchAs(line_[at])) && (at == 0 || line_[at - 1] == u' ') && !leftToRightInRightToLeft &&
               !inLongRun_[static_cast<std::size_t>(at)];
    }

    // The end of the longest stretch from `at` (a strong letter) to one of
    // the same class and level before a blank, with nothing lower between:
    // it is shown as one block at that level, and the letter standing for it
    // leaves the levels around it as they were (the algorithm sees the same
    // class at either edge). 0 for none; `next` is where the search stopped.
    [[nodiscard]] int StretchEnd(int at, int to, int& next) const
    {
        const InStretch strong = InStretchAs(line_[at]);
        const std::uint8_t level = Level(at);
        int end = 0;
        for (next = at; next < to; ++next) {
            const InStretch kind = InStretchAs(line_[next]);
            const std::uint8_t nextLevel = Level(next);
            if (kind == InStretch::Never || nextLevel < level || inLongRun_[static_cast<std::size_t>(next)]) break;
            if (nextLevel == level && kind == strong && (next + 1 == size_ || line_[next + 1] == u' '))
                end = next + 1;
        }
        return end;
    }

    // The characters from `from` to `to`, their long mixed stretches
    // condensed (none in a text with embeddings or isolates).
    void KeepOrCondenseMixed(int from, int to)
    {
        int kept = from;
        for (int at = hasControls_ ? to : from; at < to;) {
            if (!MayStartStretch(at)) {
                ++at;
                continue;
            }
            int next = at;
            const int end = StretchEnd(at, to, next);
            // Every stretch starting before `next` ends before it.
            const std::optional<qreal> width = end - at >= kShortestCondensed ? MixedWidth(at, end) : std::nullopt;
            if (width) {
                Keep(kept, at);
                StandIn(at, end, *width);
                kept = end;
                at = end;
            } else {
                at = std::max(next, at + 1);
            }
        }
        Keep(kept, to);
    }

    // A far range: its long runs of one class condensed, and the mixed
    // stretches between them.
    void Far(int from, int to)
    {
        int kept = from;
        for (int at = from; at < to;) {
            if (!Condensable(units_[at])) {
                ++at;
                continue;
            }
            const QChar::Direction direction = QChar::direction(units_[at]);
            int end = at + 1;
            while (end < to && Condensable(units_[end]) && QChar::direction(units_[end]) == direction)
                ++end;
            if (end - at >= kShortestCondensed) {
                KeepOrCondenseMixed(kept, at);
                Condense(at, end);
                kept = end;
            }
            at = end;
        }
        KeepOrCondenseMixed(kept, to);
    }

    const CondensedLine::Source& source_;
    const QString& text_;
    const std::u16string& line_; // as shown
    const std::vector<std::uint8_t>& levels_;
    const char16_t* units_;
    int size_;
    bool hasControls_;
    std::vector<bool> inLongRun_;
    std::shared_ptr<std::vector<LinePiece>> pieces_ = std::make_shared<std::vector<LinePiece>>();
    QString shown_;
    QList<QTextLayout::FormatRange> formats_;
};

} // namespace

std::optional<CondensedLine> CondensedLine::Around(const Source& source)
{
    std::optional<LaidOutLine> line = Condenser(source).Build();
    if (!line) return std::nullopt;
    return CondensedLine(std::move(*line), source.around);
}

bool CondensedLine::Serves(std::array<int, 2> around, int slack) const
{
    return std::abs(around[0] - around_[0]) <= slack && std::abs(around[1] - around_[1]) <= slack;
}

} // namespace calc

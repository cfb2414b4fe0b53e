// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit's whole line, condensed. A long text shown out of
// the order it is kept in (right-to-left letters in it) moves its parts
// across the line as a whole, so the edit lays it out as one line, as
// QLineEdit does; but QTextLayout takes a fifth of a second for a mebibyte.
// Near the cursor the line is laid out as it is, in the order the
// bidirectional algorithm shows it; farther away each long run of
// characters of one bidirectional class that are drawn one by one (digits,
// Hebrew letters) stands as its first character, widened by letter spacing
// to the run's width, and so does each long stretch of mixed words and
// numbers between a strong letter and another of its class (see
// keepOrCondenseMixed). The condensed text resolves to the same levels (the
// algorithm's rules see a run of one class as they see one character of
// it, and a stretch's edges as its letter), and every place within reach
// of the cursor stands where it stands in the whole line.
#include "long_line_edit.h"

#include <QTextCharFormat>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

} // namespace

int LongLineEdit::Window::Local(int offset) const
{
    if (!pieces) return offset - first;
    auto piece = std::ranges::upper_bound(*pieces, offset, {}, &Piece::whole);
    if (piece == pieces->begin()) return 0;
    --piece;
    if (piece->condensed) return piece->local + (offset > piece->whole ? 1 : 0);
    return piece->local + std::min(offset - piece->whole, piece->length);
}

int LongLineEdit::Window::Whole(int local) const
{
    if (!pieces) return first + local;
    auto piece = std::ranges::upper_bound(*pieces, local, {}, &Piece::local);
    if (piece == pieces->begin()) return 0;
    --piece;
    if (piece->condensed) return piece->whole + (local > piece->local ? piece->length : 0);
    return piece->whole + std::min(local - piece->local, piece->length);
}

bool LongLineEdit::Window::Holds(int offset) const
{
    if (!pieces || pieces->empty() || offset < 0 || offset >= pieces->back().whole + pieces->back().length)
        return true;
    auto piece = std::ranges::upper_bound(*pieces, offset, {}, &Piece::whole);
    return piece != pieces->begin() && !std::prev(piece)->condensed;
}

const LongLineEdit::ShownOrder& LongLineEdit::Order() const
{
    if (!order_) {
        ShownOrder order;
        order.text = ShownText();
        ResolvedLine resolved = Resolve(order.text, TextDirection() == Qt::RightToLeft);
        order.runs = std::move(resolved.runs);
        order.levels = std::move(resolved.levels);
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
        if (std::ranges::is_sorted(order.byStart, std::ranges::greater{}, start))
            std::ranges::reverse(order.byStart);
        else
            std::ranges::sort(order.byStart, {}, start);
        order_ = std::move(order);
    }
    return *order_;
}

int LongLineEdit::VisualIndex(int position) const
{
    const ShownOrder& order = Order();
    if (order.runs.empty()) return 0;
    const int at = std::clamp(position, 0, static_cast<int>(text().size()) - 1);
    const auto found = std::ranges::upper_bound(
        order.byStart, at, {}, [&](int i) { return order.runs[static_cast<std::size_t>(i)].start; });
    const auto index = static_cast<std::size_t>(*std::prev(found));
    const VisualRun& run = order.runs[index];
    return order.visualStart[index] + (run.rightToLeft ? run.start + run.length - 1 - at : at - run.start);
}

bool LongLineEdit::LetterSpacingIsExact() const
{
    // Qt scales a letter spacing by the font's resolution against the
    // screen's, in its fixed point: condensed runs are used only where that
    // leaves it as asked.
    if (!letterSpacingIsExact_) {
        constexpr qreal kSpacing = 1000.25;
        QTextLayout probe(QStringLiteral("00"), font(), this);
        QTextCharFormat spaced;
        spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        spaced.setFontLetterSpacing(kSpacing);
        probe.setFormats({{0, 1, spaced}});
        probe.beginLayout();
        probe.createLine();
        probe.endLayout();
        letterSpacingIsExact_ = probe.lineAt(0).cursorToX(1) == Advance(u'0') + kSpacing;
    }
    return *letterSpacingIsExact_;
}

LongLineEdit::Window LongLineEdit::WholeLineNearCursor() const
{
    const QString whole = text();
    const int size = static_cast<int>(whole.size());
    const int reach = 2 * Span();
    const auto uncondensed = [this] {
        Window window;
        window.layout = WholeLayout();
        return window;
    };
    if (!composed_.isEmpty() || size < 4 * reach || Order().runs.empty()) return uncondensed();
    // The cursor stands by the character after it or by the one before,
    // which can be shown far apart.
    const int cursor = cursorPosition();
    const std::array<int, 2> around = {VisualIndex(cursor), VisualIndex(cursor - 1)};
    if (condensed_.layout && std::abs(around[0] - condensedAround_[0]) <= Span() &&
        std::abs(around[1] - condensedAround_[1]) <= Span())
        return condensed_;
    if (whole.contains(QLatin1Char('\t')) || !LetterSpacingIsExact()) return uncondensed();

    // What lies within reach of the cursor in the order shown, as ranges
    // of the text.
    const ShownOrder& order = Order();
    std::vector<std::pair<int, int>> near;
    for (std::size_t i = 0; i < order.runs.size(); ++i) {
        const VisualRun& run = order.runs[i];
        for (const int centre : around) {
            const int from = std::max(centre - reach, order.visualStart[i]) - order.visualStart[i];
            const int to = std::min(centre + reach, order.visualStart[i] + run.length) - order.visualStart[i];
            if (from >= to) continue;
            if (run.rightToLeft)
                near.emplace_back(run.start + run.length - to, run.start + run.length - from);
            else
                near.emplace_back(run.start + from, run.start + to);
        }
    }
    std::ranges::sort(near);

    const char16_t* const units = reinterpret_cast<const char16_t*>(whole.constData());
    auto pieces = std::make_shared<std::vector<Piece>>();
    QString shown;
    QList<QTextLayout::FormatRange> formats;
    const auto keep = [&](int from, int to) {
        if (from >= to) return;
        if (!pieces->empty() && !pieces->back().condensed)
            pieces->back().length += to - from;
        else
            pieces->push_back({from, static_cast<int>(shown.size()), to - from, false});
        const qsizetype start = shown.size();
        shown.append(QStringView(whole).mid(from, to - from));
        for (qsizetype i = start; i < shown.size(); ++i)
            if (IsShownAsBlank(shown.at(i))) shown[i] = QLatin1Char(' ');
    };
    // A character standing for the characters from `from` to `to`, widened
    // by letter spacing to `width`.
    const auto standIn = [&](int from, int to, qreal width) {
        QTextCharFormat spaced;
        spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        spaced.setFontLetterSpacing(width - Advance(units[from]));
        formats.append({static_cast<int>(shown.size()), 1, spaced});
        pieces->push_back({from, static_cast<int>(shown.size()), to - from, true});
        shown.append(QChar(units[from]));
    };
    // Whether the character at `at` kerns with its neighbours.
    const auto kerns = [&](int at) {
        const char16_t c = units[at];
        return !QChar::isSurrogate(c) && !QChar::isMark(c) && c != u'\t' && !IsShownAsBlank(QChar(c));
    };
    const auto condense = [&](int from, int to) {
        // As wide as the run with its kerning on either side: the character
        // before it is laid out apart from it.
        qreal width = Advances(from, to - 1) + Advance(units[to - 1]);
        if (to < size && kerns(to)) width += Kerning(units[to - 1], units[to]);
        if (from > 0 && !pieces->empty() && !pieces->back().condensed && kerns(from - 1))
            width += Kerning(units[from - 1], units[from]);
        standIn(from, to, width);
    };
    // A stretch of mixed characters, from a strong letter after a blank to
    // one of the same class and level before a blank, with nothing lower
    // between: it is shown as one block at that level, and the letter
    // standing for it leaves the levels around it as they were (the
    // algorithm sees the same class at either edge). Its width is summed
    // from pieces of one level cut after blanks, each laid out once, with
    // the kerning across each cut and at either edge.
    // Brackets around a stretch take the paragraph's direction if they
    // hold a strong character of it (numbers count as right to left): a
    // stretch keeps that where its letter is of the paragraph's direction,
    // or where it runs right to left in a left-to-right paragraph (it then
    // holds nothing left to right). Not so for a left-to-right stretch in a
    // right-to-left paragraph, which is left as it is.
    const ShownOrder& levelsOf = Order();
    const std::u16string& line = levelsOf.text;
    const bool rightToLeftParagraph = TextDirection() == Qt::RightToLeft;
    const bool hasControls =
        std::ranges::any_of(line, [](char16_t c) { return InStretchAs(c) == InStretch::Explicit; });
    // Qt cuts an item of a line (characters of one level and script) after
    // 4,096 characters and shapes each part apart, so Arabic letters either
    // side of the cut change their shapes: the characters of a longer run of
    // one level are left as they are.
    constexpr std::size_t kLongestItem = 4096;
    std::vector<bool> inLongRun(line.size());
    for (std::size_t start = 0; start < line.size();) {
        std::size_t end = start + 1;
        while (end < line.size() && levelsOf.levels[end] == levelsOf.levels[start])
            ++end;
        if (end - start > kLongestItem)
            std::fill(inLongRun.begin() + static_cast<std::ptrdiff_t>(start),
                      inLongRun.begin() + static_cast<std::ptrdiff_t>(end), true);
        start = end;
    }
    const auto mixedWidth = [&](int from, int to) -> std::optional<qreal> {
        // A longer word is left as it is rather than laid out and kept.
        constexpr int kLongestPiece = 1024;
        qreal width = 0;
        for (int at = from; at < to;) {
            const std::uint8_t level = levelsOf.levels[static_cast<std::size_t>(at)];
            int end = at + 1;
            while (end < to && levelsOf.levels[static_cast<std::size_t>(end)] == level &&
                   line[end - 1] != u' ')
                ++end;
            if (end - at > kLongestPiece) return std::nullopt;
            width += PieceWidth(QStringView(line).mid(at, end - at));
            if (end < to && levelsOf.levels[static_cast<std::size_t>(end)] == level && kerns(end))
                width += Kerning(line[end - 1], line[end]);
            at = end;
        }
        if (from > 0 && kerns(from)) width += Kerning(line[from - 1], line[from]);
        if (to < size && kerns(to - 1)) width += Kerning(line[to - 1], line[to]);
        return width;
    };
    const auto keepOrCondenseMixed = [&](int from, int to) {
        int kept = from;
        for (int at = hasControls ? to : from; at < to;) {
            const InStretch strong = InStretchAs(line[at]);
            const std::uint8_t level = levelsOf.levels[static_cast<std::size_t>(at)];
            const bool leftToRightInRightToLeft = rightToLeftParagraph && level % 2 == 0;
            if (!IsStrong(strong) || (at > 0 && line[at - 1] != u' ') || leftToRightInRightToLeft ||
                inLongRun[static_cast<std::size_t>(at)]) {
                ++at;
                continue;
            }
            int end = 0;
            int next = at;
            for (; next < to; ++next) {
                const InStretch kind = InStretchAs(line[next]);
                const std::uint8_t nextLevel = levelsOf.levels[static_cast<std::size_t>(next)];
                if (kind == InStretch::Never || nextLevel < level ||
                    inLongRun[static_cast<std::size_t>(next)])
                    break;
                if (nextLevel == level && kind == strong && (next + 1 == size || line[next + 1] == u' '))
                    end = next + 1;
            }
            // Every stretch starting before `next` ends before it.
            const std::optional<qreal> width =
                end - at >= kShortestCondensed ? mixedWidth(at, end) : std::optional<qreal>();
            if (width) {
                keep(kept, at);
                standIn(at, end, *width);
                kept = end;
                at = end;
            } else {
                at = std::max(next, at + 1);
            }
        }
        keep(kept, to);
    };
    // The far ranges between the near ones: their long runs of one class
    // condensed, and the mixed stretches between them.
    const auto far = [&](int from, int to) {
        int kept = from;
        for (int at = from; at < to;) {
            if (!Condensable(units[at])) {
                ++at;
                continue;
            }
            const QChar::Direction direction = QChar::direction(units[at]);
            int end = at + 1;
            while (end < to && Condensable(units[end]) && QChar::direction(units[end]) == direction)
                ++end;
            if (end - at >= kShortestCondensed) {
                keepOrCondenseMixed(kept, at);
                condense(at, end);
                kept = end;
            }
            at = end;
        }
        keepOrCondenseMixed(kept, to);
    };
    int done = 0;
    for (const auto& [from, to] : near) {
        if (to <= done) continue;
        far(done, std::max(from, done));
        keep(std::max(from, done), to);
        done = to;
    }
    far(done, size);
    if (std::ranges::none_of(*pieces, &Piece::condensed)) return uncondensed();

    auto layout = std::make_shared<QTextLayout>(shown, font(), const_cast<LongLineEdit*>(this));
    QTextOption option;
    option.setTextDirection(LineDirection());
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->setFormats(formats);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    condensed_.layout = std::move(layout);
    condensed_.pieces = std::move(pieces);
    condensedAround_ = around;
    return condensed_;
}

void LongLineEdit::ForgetWholeLine()
{
    wholeLayout_.reset();
    condensed_ = {};
}

LongLineEdit::Window LongLineEdit::LaidOutHolding(std::initializer_list<int> offsets, bool withComposed) const
{
    Window window = LaidOut(withComposed);
    if (!std::ranges::all_of(offsets, [&](int offset) { return window.Holds(offset); }))
        window = LaidOut(withComposed, false);
    return window;
}

} // namespace calc

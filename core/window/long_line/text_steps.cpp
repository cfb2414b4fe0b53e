// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_steps.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace calc {

bool IsBidirectional(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x0590) continue; // none before Hebrew is
        char32_t c = unit;
        // A pair is looked up as one code point, and `++i` steps over its second half. A surrogate
        // without its partner is looked up as it is.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, text[++i].unicode());
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN ||
            IsBidirectionalControl(direction))
            return true;
    }
    return false;
}

int CharacterBoundary(const QString& text, int from, bool forward)
{
    // A stretch of the text around `from`, longer until the cluster's edge
    // lies inside it: the stretch's own ends count as edges.
    const int length = static_cast<int>(text.size());
    // For `from` 100 in a text of 1,000 the first stretch is [68, 132). If the next edge is at 33
    // in it, the result is 101.
    for (int reach = 32;; reach *= 4) {
        const int start = std::max(from - reach, 0);
        const int end = std::min(from + reach, length);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.mid(start, end - start));
        clusters.setPosition(from - start);
        qsizetype next = forward ? clusters.toNextBoundary() : clusters.toPreviousBoundary();
        // The finder gives -1 when there is no edge further on, which is taken as the stretch's
        // own end.
        if (next < 0) next = forward ? end - start : 0;
        // An end of the stretch that is also the text's end is a real edge, so the loop stops at
        // the latest once the stretch reaches it.
        const bool atEdge = forward ? next == end - start && end < length : next == 0 && start > 0;
        if (!atEdge) return start + static_cast<int>(next);
    }
}

// Searching back from one past `at` gives `at` itself when a character starts there; searching
// from `at` would give the character before.
int CharacterStart(const QString& text, int at) { return at > 0 ? CharacterBoundary(text, at + 1, false) : 0; }

int ShapingStart(const QString& text, int at)
{
    constexpr int kReach = 32;
    const int start = CharacterStart(text, at);
    // With `start` 100 and a blank at 90 this returns 91. The text's own start does not count as a
    // blank: with none in reach, the result stays `start`.
    for (int i = start; i > 0 && start - i < kReach; --i)
        if (text.at(i - 1) == QLatin1Char(' ')) return i;
    return start;
}

int WordBoundary(const QString& text, int from, bool forward, const LineEditBehaviour& behaviour)
{
    // QLineEdit's word steps are QTextLayout's SkipWords over the shown
    // text: blanks (and the controls QLineEdit shows as blanks), and runs
    // of separators, each a word of its own. Scanned here, a code unit at a
    // time as QTextLayout steps, without laying anything out.
    const int length = static_cast<int>(text.size());
    // Blanks are tested on the text as kept, so characters that are only shown as blanks must be
    // asked of `behaviour`.
    const auto blank = [&](int at) { return behaviour.IsShownAsBlank(text.at(at)) || text.at(at).isSpace(); };
    static const std::array<bool, 128> kSeparators = [] {
        std::array<bool, 128> separators{};
        for (const char16_t c : std::u16string_view(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\"))
            separators[c] = true;
        return separators;
    }();
    const auto separator = [&text](int at) {
        const char16_t c = text.at(at).unicode();
        // The size test comes first, as units past 127 have no place in the table.
        return c < kSeparators.size() && kSeparators[c];
    };
    int at = from;
    if (forward) {
        if (at < 0 || at >= length) return at;
        // In "ab+ 12" the steps forward from 0 are 2, 4 and 6. From a blank neither loop moves,
        // and only the blanks are passed.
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
    // Backward the blanks go first, so the step ends at a word's start: in "ab+ 12" from 4 to 2,
    // then to 0.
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

std::u16string ShownText(const QString& text, const LineEditBehaviour& behaviour)
{
    // One unit is replaced by one unit, so offsets in the shown text are offsets in `text` too.
    std::u16string shown(reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size()));
    for (char16_t& c : shown)
        if (behaviour.IsShownAsBlank(QChar(c))) c = u' ';
    return shown;
}

QString ShownPart(const QString& text, int from, int to, const LineEditBehaviour& behaviour)
{
    // `to` must not lie before `from`: `mid` takes a count of -1 as all the rest of the text.
    QString shown = text.mid(from, to - from);
    for (QChar& c : shown)
        if (behaviour.IsShownAsBlank(c)) c = QLatin1Char(' ');
    return shown;
}

} // namespace calc

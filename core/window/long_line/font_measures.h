// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What one font tells of characters as a line shapes them: their advances,
// a pair's kerning, what three take beyond their pairs, a piece's width and
// ink, and the width of a stretch of text walked a character at a time.
// Each is asked of the font once and kept until the font changes. Owns its
// caches; knows no widget.
#pragma once

#include "line_edit_behaviour.h"

#include <QChar>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class QPaintDevice;

namespace calc {

class FontMeasures {
public:
    // `device`, if any, is the one the line's layouts are made for.
    FontMeasures(const QFont& font, const LineEditBehaviour& behaviour, const QPaintDevice* device);

    // Another font: everything kept goes.
    void SetFont(const QFont& font);
    [[nodiscard]] const QFont& Font() const { return font_; }
    [[nodiscard]] const QPaintDevice* Device() const { return device_; }

    // The font's advance of a character, and the kerning of a pair.
    [[nodiscard]] qreal Advance(char16_t c) const;
    [[nodiscard]] qreal Kerning(char16_t before, char16_t c) const;
    // What three characters take beyond their advances and the kerning of
    // their two pairs (a ligature of three, as of "ffi"); asked only where
    // either pair kerns, or joins.
    [[nodiscard]] qreal TripleKerning(char16_t first, char16_t second, char16_t third) const;
    // The width of a piece of text of one bidirectional level with no tab,
    // as a line lays it out (each of its items shaped apart).
    [[nodiscard]] qreal PieceWidth(QStringView piece) const;
    // How high and how low a piece's ink reaches from the baseline
    // (QFontMetricsF::boundingRect).
    [[nodiscard]] std::pair<qreal, qreal> PieceInk(QStringView piece) const;
    // The width of a text measured whole (not kept).
    [[nodiscard]] qreal Width(const QString& text) const { return metrics_.horizontalAdvance(text); }
    // Whether a character's letter spacing widens it by just that much.
    [[nodiscard]] bool LetterSpacingIsExact() const;

    // Walks the characters [from, to) of `text` as they are shown, from `x`
    // pixels past a tab stop at `from`: gives `x` and the advances since the
    // last tab (or `from`), and tells `atTab` that sum where each tab starts.
    template <typename AtTab> qreal Walk(const QString& text, int from, int to, qreal x, AtTab atTab) const;
    // Walk from 0 over characters with no tab among them.
    [[nodiscard]] qreal Advances(const QString& text, int from, int to) const
    {
        return Walk(text, from, to, 0, [](qreal) {});
    }

private:
    static constexpr std::size_t kAscii = 128;
    void Forget();

    QFont font_;
    QFontMetricsF metrics_;
    LineEditBehaviour behaviour_;
    const QPaintDevice* device_;
    // Advances and a pair's kerning, for ASCII (NaN until asked) and for
    // the rest; the pieces' widths and inks.
    mutable std::array<qreal, kAscii> asciiAdvances_{};
    mutable std::vector<qreal> asciiKerning_; // kAscii × kAscii, made when first asked
    mutable QHash<char16_t, qreal> advances_;
    mutable QHash<quint32, qreal> kerning_;
    mutable QHash<quint64, qreal> tripleKerning_;
    mutable QHash<QString, qreal> pieceWidths_;
    mutable QHash<QString, std::pair<qreal, qreal>> pieceInks_;
    mutable std::optional<bool> letterSpacingIsExact_;
};

template <typename AtTab>
qreal FontMeasures::Walk(const QString& text, int from, int to, qreal x, AtTab atTab) const
{
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
    // As the text is shown: the controls as blanks, a pair's kerning on the
    // advance of its first character. Three characters of which a pair
    // kerns take what TripleKerning says, counted in the walk that holds the
    // first two.
    const auto shown = [this](char16_t c) { return behaviour_.IsShownAsBlank(QChar(c)) ? u' ' : c; };
    const auto plain = [&](int at) {
        if (at >= text.size()) return char16_t{0};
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
                x += Width(text.mid(at, 2));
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

} // namespace calc

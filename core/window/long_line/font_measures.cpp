// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "font_measures.h"

#include <QPaintDevice>
#include <QRectF>
#include <QTextCharFormat>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace calc {

namespace {

// Distinct pieces measured and kept, at most, for each font.
constexpr qsizetype kPiecesKept = 65536;

// What `measure` gives for `piece`, measured once and kept in `kept`.
template <typename Value, typename Measure>
const Value& KeptFor(QHash<QString, Value>& kept, QStringView piece, Measure measure)
{
    const QString key = QString::fromRawData(piece.data(), piece.size());
    auto found = kept.constFind(key);
    if (found == kept.constEnd()) {
        if (kept.size() >= kPiecesKept) kept.clear();
        found = kept.insert(piece.toString(), measure(key));
    }
    return *found;
}

} // namespace

FontMeasures::FontMeasures(const QFont& font, const LineEditBehaviour& behaviour, const QPaintDevice* device)
    : font_(font), metrics_(font), behaviour_(behaviour), device_(device)
{
    Forget();
}

void FontMeasures::SetFont(const QFont& font)
{
    font_ = font;
    metrics_ = QFontMetricsF(font);
    Forget();
}

void FontMeasures::Forget()
{
    asciiAdvances_.fill(std::numeric_limits<qreal>::quiet_NaN());
    asciiKerning_.clear();
    advances_.clear();
    kerning_.clear();
    tripleKerning_.clear();
    pieceWidths_.clear();
    pieceInks_.clear();
    letterSpacingIsExact_.reset();
}

qreal FontMeasures::Advance(char16_t c) const
{
    // Kept in a table for ASCII (the digits and marks of numbers) and in a
    // hash for the rest. Measured as a text, as a line shapes it: measured
    // alone, a character has the width of its glyph, also where a line shows
    // it with none (the Arabic letter mark, an isolate, a soft hyphen).
    const auto measured = [this, c] { return metrics_.horizontalAdvance(QString(QChar(c))); };
    if (c < kAscii) {
        qreal& known = asciiAdvances_[c];
        if (std::isnan(known)) known = measured();
        return known;
    }
    auto found = advances_.constFind(c);
    if (found == advances_.constEnd()) found = advances_.insert(c, measured());
    return *found;
}

qreal FontMeasures::Kerning(char16_t before, char16_t c) const
{
    const auto measured = [&] {
        return metrics_.horizontalAdvance(QString(QChar(before)) + QChar(c)) - Advance(before) - Advance(c);
    };
    if (before < kAscii && c < kAscii) {
        if (asciiKerning_.empty()) asciiKerning_.assign(kAscii * kAscii, std::numeric_limits<qreal>::quiet_NaN());
        qreal& known = asciiKerning_[before * kAscii + c];
        if (std::isnan(known)) known = measured();
        return known;
    }
    const quint32 pair = (quint32{before} << 16) | c;
    auto found = kerning_.constFind(pair);
    if (found == kerning_.constEnd()) found = kerning_.insert(pair, measured());
    return *found;
}

qreal FontMeasures::TripleKerning(char16_t first, char16_t second, char16_t third) const
{
    const quint64 triple = (quint64{first} << 32) | (quint64{second} << 16) | third;
    auto found = tripleKerning_.constFind(triple);
    if (found == tripleKerning_.constEnd()) {
        const QString text = QString(QChar(first)) + QChar(second) + QChar(third);
        const qreal measured = metrics_.horizontalAdvance(text) - Advance(first) - Advance(second) - Advance(third) -
                               Kerning(first, second) - Kerning(second, third);
        found = tripleKerning_.insert(triple, measured);
    }
    return *found;
}

qreal FontMeasures::PieceWidth(QStringView piece) const
{
    // QFontMetricsF lays a text out in the direction of its first strong
    // character, which for a piece of one level is the level's (or does not
    // matter, for one with none), and sums the widths of its items.
    return KeptFor(pieceWidths_, piece, [this](const QString& text) { return metrics_.horizontalAdvance(text); });
}

std::pair<qreal, qreal> FontMeasures::PieceInk(QStringView piece) const
{
    return KeptFor(pieceInks_, piece, [this](const QString& text) {
        const QRectF ink = metrics_.boundingRect(text);
        return std::pair{ink.top(), ink.bottom()};
    });
}

bool FontMeasures::LetterSpacingIsExact() const
{
    // Qt scales a letter spacing by the font's resolution against the
    // screen's, in its fixed point: condensed runs are used only where that
    // leaves it as asked.
    if (!letterSpacingIsExact_) {
        constexpr qreal kSpacing = 1000.25;
        QTextLayout probe(QStringLiteral("00"), font_, device_);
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

} // namespace calc

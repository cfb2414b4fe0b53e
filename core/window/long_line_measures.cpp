// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the long-text line edit asks of its font about its characters, as a
// line shapes them: their advances, a pair's kerning, a piece's width, and
// how high and low the ink of the text reaches. Each is asked once and kept
// until the font changes (or, for the text's ink, the text).
#include "long_line_edit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

qreal LongLineEdit::Advance(char16_t c) const
{
    // Asked of the font once for each character, kept in a table for ASCII
    // (the digits and marks of numbers) and in a hash for the rest. Measured
    // as a text, as a line shapes it: measured alone, a character has the
    // width of its glyph, also where a line shows it with none (the Arabic
    // letter mark, an isolate, a soft hyphen).
    const auto measured = [this, c] { return QFontMetricsF(font()).horizontalAdvance(QString(QChar(c))); };
    if (c < kAscii) {
        qreal& known = asciiAdvances_[c];
        if (std::isnan(known)) known = measured();
        return known;
    }
    auto found = advances_.constFind(c);
    if (found == advances_.constEnd()) found = advances_.insert(c, measured());
    return *found;
}

qreal LongLineEdit::Kerning(char16_t before, char16_t c) const
{
    const auto measured = [&] {
        return QFontMetricsF(font()).horizontalAdvance(QString(QChar(before)) + QChar(c)) - Advance(before) -
               Advance(c);
    };
    if (before < kAscii && c < kAscii) {
        if (asciiKerning_.empty())
            asciiKerning_.assign(kAscii * kAscii, std::numeric_limits<qreal>::quiet_NaN());
        qreal& known = asciiKerning_[before * kAscii + c];
        if (std::isnan(known)) known = measured();
        return known;
    }
    const quint32 pair = (quint32{before} << 16) | c;
    auto found = kerning_.constFind(pair);
    if (found == kerning_.constEnd()) found = kerning_.insert(pair, measured());
    return *found;
}

qreal LongLineEdit::TripleKerning(char16_t first, char16_t second, char16_t third) const
{
    const quint64 triple = (quint64{first} << 32) | (quint64{second} << 16) | third;
    auto found = tripleKerning_.constFind(triple);
    if (found == tripleKerning_.constEnd()) {
        const QString text = QString(QChar(first)) + QChar(second) + QChar(third);
        const qreal measured = QFontMetricsF(font()).horizontalAdvance(text) - Advance(first) -
                               Advance(second) - Advance(third) - Kerning(first, second) -
                               Kerning(second, third);
        found = tripleKerning_.insert(triple, measured);
    }
    return *found;
}

qreal LongLineEdit::PieceWidth(QStringView piece) const
{
    // QFontMetricsF lays a text out in the direction of its first strong
    // character, which for a piece of one level is the level's (or does not
    // matter, for one with none), and sums the widths of its items.
    return KeptFor(pieceWidths_, piece,
                   [this](const QString& text) { return QFontMetricsF(font()).horizontalAdvance(text); });
}

int LongLineEdit::LineHeight() const
{
    auto [top, bottom] = TextInk();
    if (!composed_.isEmpty()) {
        const QRectF ink = QFontMetricsF(font()).boundingRect(composed_);
        top = std::min(top, ink.top());
        bottom = std::max(bottom, ink.bottom());
    }
    return std::max(fontMetrics().height(), bottom > top ? qRound(bottom - top) : 0);
}

std::pair<qreal, qreal> LongLineEdit::TextInk() const
{
    if (textInk_) return *textInk_;
    // The ink of a text reaches as far as that of its pieces: its words, cut
    // after kPiece characters (not inside a character), each measured once
    // for each font. A mebibyte of digits is one piece 8,192 times over.
    constexpr qsizetype kPiece = 128;
    const QFontMetricsF metrics(font());
    const QString whole = text();
    const qsizetype size = whole.size();
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = std::numeric_limits<qreal>::lowest();
    for (qsizetype at = 0; at < size;) {
        qsizetype end = std::min(at + kPiece, size);
        const qsizetype blank = QStringView(whole).mid(at, end - at).indexOf(QLatin1Char(' '));
        if (blank >= 0) end = at + blank + 1;
        while (end < size && (whole.at(end).isLowSurrogate() || whole.at(end).isMark()))
            ++end;
        const auto [pieceTop, pieceBottom] =
            KeptFor(pieceInks_, QStringView(whole).mid(at, end - at), [&metrics](const QString& piece) {
                const QRectF ink = metrics.boundingRect(piece);
                return std::pair{ink.top(), ink.bottom()};
            });
        top = std::min(top, pieceTop);
        bottom = std::max(bottom, pieceBottom);
        at = end;
    }
    textInk_ = std::pair{top, bottom};
    return *textInk_;
}

} // namespace calc

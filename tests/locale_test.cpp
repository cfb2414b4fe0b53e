// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator core against what Qt writes in every locale it knows: a
// number Qt writes (plain, grouped, in exponent form, as an amount of money)
// reads back as the value it stands for, and the Unicode tables agree with
// Qt's Unicode data. The core itself does not use Qt.
#include "calculator.h"

#include <QChar>
#include <QLocale>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The double that x's 15-digit text stands for; none when that text lies
// beyond the double range (as it does for the largest doubles).
std::optional<double> FifteenDigitValue(double x)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15).ptr;
    double value = 0;
    if (std::from_chars(buffer, end, value).ec != std::errc{}) return std::nullopt;
    return value;
}

// Ordinary, tiny, huge, negative, whole, subnormal and the largest doubles,
// from a fixed seed.
std::vector<double> SampleDoubles()
{
    std::vector<double> values = {0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  1e-4,
                                  -1e-4,
                                  1234.5,
                                  -1234.5,
                                  999999999999999.0,
                                  123456789012345.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  1e-310,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max()};
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-4, 14);
    for (int i = 0; i < 300; ++i) {
        const double x = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(i % 2 == 0 ? x : -x);
        if (i % 10 == 0) values.push_back(std::round(x));
    }
    return values;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// Every locale Qt knows.
const QList<QLocale>& AllLocales()
{
    static const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    return locales;
}

// Whether a text Qt wrote shows a decimal point: its digits before and
// after the locale's decimal mark.
bool ShowsAFraction(const QLocale& locale, const QString& text) { return text.contains(locale.decimalPoint()); }

// Whether the locale groups digits in pairs with a blank, as Toki Pona
// does in CLDR 46 (Qt 6.8): "12 34,5". The reader takes a blank before two
// digits for the end of a number ("10 20" reads 10, a date "2024 12 31"
// 2024), so such grouped texts read as their first group; their plain forms
// are read whole.
bool GroupsPairsWithBlanks(const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    return !group.isEmpty() && group.at(0).isSpace() &&
           locale.toString(1234) == locale.toString(12) + group + locale.toString(34);
}

// ReadOperand of `text`, or a failure naming the locale and the text.
std::optional<double> Read(const QLocale& locale, const QString& text)
{
    try {
        return calc::ReadOperand(Utf8(text));
    } catch (const calc::ArithmeticError& error) {
        ADD_FAILURE() << locale.name().toStdString() << ": '" << Utf8(text) << "' " << error.what();
        return std::nullopt;
    }
}

TEST(EveryQtLocale, NumbersQtWritesReadBackAsTheirValue)
{
    const std::vector<double> values = SampleDoubles();
    const QList<QLocale>& locales = AllLocales();
    ASSERT_GT(locales.size(), 500);
    int checked = 0;
    int grouped = 0;
    for (const QLocale& qtLocale : locales) {
        QLocale plain = qtLocale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        const QString group = qtLocale.groupSeparator();
        const bool pointOrCommaGroups = group == QLatin1String(".") || group == QLatin1String(",");
        for (const double x : values) {
            const std::optional<double> expected = FifteenDigitValue(x);
            if (!expected) continue;
            for (const QLocale& locale : {plain, qtLocale}) {
                const QString text = locale.toString(x, 'g', 15);
                // A "." or "," group mark is read as such only before a
                // last mark of the other kind: a text with groups and no
                // fraction ("1,234") keeps the first comma as its point.
                const bool groupsShown = &locale != &plain && text.contains(group);
                if (groupsShown && GroupsPairsWithBlanks(locale)) continue;
                if (groupsShown && pointOrCommaGroups) {
                    if (!ShowsAFraction(locale, text)) continue;
                    ++grouped;
                }
                ++checked;
                const std::optional<double> read = Read(locale, text);
                if (read) {
                    ASSERT_EQ(*read, *expected) << locale.name().toStdString() << ": '" << Utf8(text) << "' for " << x;
                }
            }
            // What the program itself writes in this locale reads back as
            // the same text.
            const std::string separator = Utf8(qtLocale.decimalPoint());
            const std::string written = calc::ResultText(x, separator);
            ASSERT_EQ(calc::ResultText(calc::ReadOperand(written), separator), written)
                << qtLocale.name().toStdString();
        }
    }
    EXPECT_GT(checked, locales.size() * static_cast<int>(values.size()));
    EXPECT_GT(grouped, 10000);
}

// Every locale's exponent ("E", "e", "×10^", "·10^", Cyrillic "Е", Arabic
// "اس" or, from Qt 6.8's CLDR 46, "أس", the Adlam letter E, with its own
// signs, digits and direction marks), as 'e' with six
// decimals and as 'g' with fifteen digits, of large and tiny numbers.
TEST(EveryQtLocale, ExponentsQtWritesReadBackAsTheirValue)
{
    const double values[] = {1.5e10, -1.5e10, 2.25e-10, -7.123456789e-200, 1e100, 9.87654321e300, 3.3e-300, 4.5e-7};
    QSet<QString> exponents;
    int checked = 0;
    for (QLocale locale : AllLocales()) {
        locale.setNumberOptions(QLocale::OmitGroupSeparator); // 'g' writes 1.5e10 in full
        exponents.insert(locale.exponential());
        for (const double x : values) {
            for (const auto& [format, precision] : {std::pair('e', 6), std::pair('g', 15)}) {
                char buffer[64];
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, x,
                                               format == 'e' ? std::chars_format::scientific : std::chars_format::general,
                                               precision)
                                     .ptr;
                double expected = 0;
                std::from_chars(buffer, end, expected);
                const QString text = locale.toString(x, format, precision);
                ++checked;
                const std::optional<double> read = Read(locale, text);
                if (read) {
                    ASSERT_EQ(*read, expected) << locale.name().toStdString() << ": '" << Utf8(text) << "' for " << x;
                }
            }
        }
    }
    EXPECT_GE(exponents.size(), 7); // E, e, ×10^, ·10^, ×۱۰^, Е and اس or أس, and more
    EXPECT_EQ(checked, AllLocales().size() * static_cast<qsizetype>(std::size(values)) * 2);
}

// A currency sign before the number is skipped: Qt's currency texts of
// amounts below 1000, and of larger ones where the text shows a fraction,
// in every locale whose text has nothing before its digits but currency
// signs, signs, blanks and invisible marks (texts with letters, such as
// "US$5" or "CHF 5", and those in parentheses read as what they begin with).
TEST(EveryQtLocale, CurrencyTextsReadAsTheirAmount)
{
    const double amounts[] = {5, 12.5, 999.99, 0.25, 1234.56, 98765.4};
    int checked = 0;
    for (const QLocale& locale : AllLocales()) {
        for (const double amount : amounts) {
            for (const double value : {amount, -amount}) {
                const QString text = locale.toCurrencyString(value);
                qsizetype first = 0;
                bool currencyFirst = false;
                bool other = false;
                for (; first < text.size() && !text.at(first).isDigit(); ++first) {
                    const char32_t c = text.at(first).unicode();
                    if (QChar::category(c) == QChar::Symbol_Currency)
                        currencyFirst = true;
                    else if (!QChar::isSpace(c) && !calc::IsDefaultIgnorable(c) && c != u'-' && c != u'+' &&
                             c != 0x2212)
                        other = true;
                }
                if (!currencyFirst || other || first == text.size()) continue;
                // The amount as the text shows it (toCurrencyString rounds
                // to the currency's digits).
                QString shown = text.mid(first);
                double expected = 0;
                {
                    QLocale digits = locale;
                    digits.setNumberOptions(QLocale::DefaultNumberOptions);
                    bool ok = false;
                    qsizetype length = shown.size();
                    for (; length > 0 && !ok; --length)
                        expected = digits.toDouble(shown.left(length), &ok);
                    ASSERT_TRUE(ok) << locale.name().toStdString() << ": '" << Utf8(text) << "'";
                }
                if (std::fabs(expected) >= 1000 && !ShowsAFraction(locale, text)) continue;
                if (value < 0) expected = -expected;
                ++checked;
                const std::optional<double> read = Read(locale, text);
                if (read) {
                    ASSERT_EQ(*read, expected) << locale.name().toStdString() << ": '" << Utf8(text) << "'";
                }
            }
        }
    }
    EXPECT_GT(checked, 1000) << "currency texts checked";
}

TEST(UnicodeTables, CurrencySignsAreQtsSymbolCurrency)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        ASSERT_EQ(calc::IsCurrencySign(c), QChar::category(c) == QChar::Symbol_Currency) << std::hex << static_cast<unsigned>(c);
}

TEST(DigitTable, AgreesWithQtsUnicodeData)
{
    int digits = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::category(c) != QChar::Number_DecimalDigit) continue;
        ++digits;
        ASSERT_EQ(calc::DecimalDigitValue(c), QChar::digitValue(c)) << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_GE(digits, 650); // Unicode 14 has 660 decimal digits
}

} // namespace

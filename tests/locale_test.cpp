// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator core against what Qt writes in every locale it knows: a
// number Qt writes reads back as the value it stands for, and the digit
// table agrees with Qt's Unicode data. The core itself does not use Qt.
#include "calculator.h"

#include <QChar>
#include <QLocale>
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

// A text Qt wrote with an exponent in a symbol of the locale's own (such as
// "×10^"): not part of what the reader promises.
bool HasLocaleExponent(const QLocale& locale, const QString& text)
{
    const QString exponent = locale.exponential();
    return exponent != QLatin1String("E") && exponent != QLatin1String("e") && text.contains(exponent);
}

TEST(EveryQtLocale, NumbersQtWritesReadBackAsTheirValue)
{
    const std::vector<double> values = SampleDoubles();
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 500);
    int checked = 0;
    for (const QLocale& qtLocale : locales) {
        QLocale plain = qtLocale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        const QString group = qtLocale.groupSeparator();
        // A "." or "," group mark keeps its old meaning: a decimal mark.
        const bool grouped = group != QLatin1String(".") && group != QLatin1String(",");
        for (const double x : values) {
            const std::optional<double> expected = FifteenDigitValue(x);
            for (const QLocale& locale : grouped ? QList<QLocale>{plain, qtLocale} : QList<QLocale>{plain}) {
                const QString text = locale.toString(x, 'g', 15);
                if (HasLocaleExponent(locale, text) || !expected) continue;
                ++checked;
                double read = 0;
                try {
                    read = calc::ReadOperand(Utf8(text));
                } catch (const calc::ArithmeticError& error) {
                    ADD_FAILURE() << locale.name().toStdString() << ": '" << Utf8(text) << "' " << error.what();
                    continue;
                }
                ASSERT_EQ(read, *expected) << locale.name().toStdString() << ": '" << Utf8(text) << "' for " << x;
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

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's commands and its number rules. Standard library only: the
// window layer converts its texts to UTF-8 and calls in here.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace calc {

enum class Operator { Add, Subtract, Multiply, Divide };

enum class Box { Text1, Text2, Text3 };

// The three boxes as the commands see them. Texts are UTF-8.
class CalculatorTexts {
public:
    virtual ~CalculatorTexts() = default;
    [[nodiscard]] virtual std::string Read(Box box) const = 0;
    virtual void Replace(Box box, std::string_view text) = 0;
};

class ArithmeticError : public std::exception {
public:
    enum Kind { InvalidOperation, DivisionByZero, Overflow };

    explicit ArithmeticError(Kind kind) noexcept : kind_(kind) {}
    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] const char* what() const noexcept override;

private:
    Kind kind_;
};

// The text with its first decimal mark, a comma or U+066B ARABIC DECIMAL
// SEPARATOR, whichever comes first, turned into a dot; later ones stay.
[[nodiscard]] std::string NormalizeDecimalComma(std::string text);

// The decimal number a text begins with, "." as the decimal point, whatever
// the process locale:
// - blanks are skipped before and inside the number: space, tab, the
//   digit-group spaces (U+00A0, U+2007 to U+200A, U+202F, U+205F) and the
//   direction marks (U+061C, U+200E, U+200F);
// - signs: '+', U+FF0B, and '-', U+2212, U+FE63, U+FF0D;
// - digits: every Unicode decimal digit (general category Nd) reads as its
//   value, scripts mixed or not;
// - group marks (U+0027, U+2019, U+02BC, U+066C, U+2E41) count only between
//   two digits of the integer part with exactly three digits after them;
//   anywhere else they end the number;
// - the exponent is an ASCII 'E' or 'e', a sign and digits.
// A text holding no number reads as 0. A number beyond the double range
// throws ArithmeticError(Overflow); one too small reads as 0.
[[nodiscard]] double LeadingNumber(std::string_view text);

// The value of a Unicode decimal digit (general category Nd), -1 for every
// other code point.
[[nodiscard]] int DecimalDigitValue(char32_t c);

[[nodiscard]] double ReadOperand(std::string_view text);

// One double operation, judged by the floating-point exception flags it
// raised. Throws ArithmeticError for invalid operation, division by zero and
// overflow; underflow and inexact results are returned.
[[nodiscard]] double ApplyOperator(Operator op, double a, double b);

// The result as written into Text3: up to 15 significant digits, exponent
// form where %.15G would use it (with "E"), the given decimal separator, no
// grouping, ASCII digits and '-'. Negative zero is written "0". The few
// results next to the largest double whose 15-digit rounding lies beyond
// it get the 16 or 17 digits that read back as a finite number.
[[nodiscard]] std::string ResultText(double x, std::string_view decimalSeparator);

// Reads Text1 and Text2, writes Text3 only when the operation succeeds.
void RunOperator(CalculatorTexts& view, Operator op, std::string_view decimalSeparator);

// One space into Text1, Text2 and Text3, in that order.
void ClearAll(CalculatorTexts& view);

} // namespace calc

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

// The text with its first decimal mark, a comma, U+066B ARABIC DECIMAL
// SEPARATOR or U+FF0C FULLWIDTH COMMA, whichever comes first, turned into a
// dot; later ones stay.
[[nodiscard]] std::string NormalizeDecimalComma(std::string text);

// The decimal number a text begins with, "." (or U+FF0E FULLWIDTH FULL STOP)
// as the decimal point, whatever the process locale. What the box shows is
// what is read:
// - the default-ignorable code points (U+200B ZERO WIDTH SPACE, U+00AD SOFT
//   HYPHEN, the direction marks and embeddings, U+2060 WORD JOINER, ...),
//   which are drawn as nothing, are skipped wherever they stand;
// - blanks are space, tab, the digit-group spaces (U+00A0, U+2007 to U+200A,
//   U+202F, U+205F) and the line breaks a line edit draws as spaces (LF, CR,
//   U+0085, U+2028, U+2029). Blanks before the number are skipped; between
//   two digits of the integer part with exactly three digits after them
//   they group digits ("1 000", not "10 20"); anywhere else they end it;
// - before the digits: at most one sign and one run of currency signs
//   (general category Sc), in either order, blanks between ("-$5", "$-5",
//   "€ 5" read -5, -5 and 5);
// - signs: '+', U+FF0B, and '-', U+2212, U+FE63, U+FF0D and the typeset
//   dashes U+2012 and U+2013;
// - digits: every Unicode decimal digit (general category Nd) reads as its
//   value, scripts mixed or not;
// - group marks (U+0027, U+2019, U+02BC, U+066C, U+2E41, U+060C, U+12C8)
//   count as blanks do between digits: before exactly three more digits of
//   the integer part;
// - the exponent is a mark, then a sign and digits: 'E', 'e', their
//   full-width forms, Cyrillic 'Е', the Adlam letter E, "×10^" or "·10^"
//   (the 1 and 0 in any script's digits) or Arabic "اس" or "أس", as the
//   locales write it;
// - reading stops at the first character that cannot continue the number:
//   "12%" reads 12, "5-" reads 5, "10³" reads 10, "0x10" reads 0, "inf" and
//   "(5)" read 0.
// A text holding no number reads as 0. A number beyond the double range
// throws ArithmeticError(Overflow); one too small reads as 0.
[[nodiscard]] double LeadingNumber(std::string_view text);

// The value of a Unicode decimal digit (general category Nd), -1 for every
// other code point.
[[nodiscard]] int DecimalDigitValue(char32_t c);
// Whether a code point is default-ignorable (Default_Ignorable_Code_Point).
[[nodiscard]] bool IsDefaultIgnorable(char32_t c);
// Whether a code point is a currency sign (general category Sc).
[[nodiscard]] bool IsCurrencySign(char32_t c);

// LeadingNumber of an operand as typed. A number with group marks of one
// kind, "." or ",", between groups of exactly three digits and a last mark
// of the other kind ("1,234.5", "1.234,56") reads as written: the earlier
// marks group, the last is the decimal point. Any other text reads through
// NormalizeDecimalComma ("1,234" reads 1.234, "1,2,3" 1.2).
[[nodiscard]] double ReadOperand(std::string_view text);

// One double operation, judged by the floating-point exception flags it
// raised. Throws ArithmeticError for invalid operation, division by zero and
// overflow; underflow and inexact results are returned.
[[nodiscard]] double ApplyOperator(Operator op, double a, double b);

// The result as written into Text3: up to 15 significant digits, exponent
// form where %.15G would use it (with "E"), the given decimal separator, no
// grouping, ASCII digits and '-'. Negative zero is written "0". A result
// below the smallest normal double gets the fewest digits that read back as
// itself ("1E-310"). The few results next to the largest double whose
// 15-digit rounding lies beyond it get the 16 or 17 digits that read back
// as a finite number.
[[nodiscard]] std::string ResultText(double x, std::string_view decimalSeparator);

// How far the exact result of op on any decimals that read as a and b can
// lie from `result`, the operation's double: for a sum or difference half an
// ulp of each operand and of the result, for a product or quotient three
// roundings of 2^-53 of the result.
[[nodiscard]] double ErrorBound(Operator op, double a, double b, double result);

// The result as written into Text3 when it is known only to within
// `errorBound`: the decimal of the fewest significant digits (at most 15)
// that lies within the bound of x, of those the nearest to x, written as
// ResultText writes it ("0.01" for 99999.99 - 99999.98, where the double is
// 0.0100000000093132). Where no decimal of 15 digits or fewer lies within
// the bound, and for subnormal results and those next to the largest
// double, it is ResultText(x).
[[nodiscard]] std::string ResultText(double x, double errorBound, std::string_view decimalSeparator);

// Reads Text1 and Text2, writes Text3 only when the operation succeeds: the
// result with the digits its operands determine, ResultText(r, ErrorBound).
void RunOperator(CalculatorTexts& view, Operator op, std::string_view decimalSeparator);

// One space into Text1, Text2 and Text3, in that order.
void ClearAll(CalculatorTexts& view);

} // namespace calc

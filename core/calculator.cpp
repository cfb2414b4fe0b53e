// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace calc {

const char* ArithmeticError::what() const noexcept
{
    switch (kind_) {
    case InvalidOperation: return "invalid operation";
    case DivisionByZero: return "division by zero";
    case Overflow: return "overflow";
    }
    return "arithmetic error";
}

std::string NormalizeDecimalComma(std::string text)
{
    // A comma byte never occurs inside a multi-byte UTF-8 sequence.
    if (const auto comma = std::ranges::find(text, ','); comma != text.end()) *comma = '.';
    return text;
}

namespace {

// Digit-group separators that locales and other programs put into numbers.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

// Bytes of the blank that `rest` begins with, 0 when it begins with none.
std::size_t BlankLength(std::string_view rest)
{
    if (rest.empty()) return 0;
    if (rest[0] == ' ' || rest[0] == '\t') return 1;
    if (rest[0] != kNoBreakSpace[0] && rest[0] != kNarrowNoBreakSpace[0]) return 0;
    if (rest.starts_with(kNoBreakSpace)) return kNoBreakSpace.size();
    if (rest.starts_with(kNarrowNoBreakSpace)) return kNarrowNoBreakSpace.size();
    return 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the characters of a number, looking through blanks.
class NumberScanner {
public:
    struct Mark {
        std::size_t pos = 0;
        std::size_t end = 0;
        std::size_t blanksInside = 0;
    };

    explicit NumberScanner(std::string_view text) : text_(text) {}

    // The next character after any blanks, or '\0' at the end of the text.
    char Peek()
    {
        while (const std::size_t n = BlankLength(text_.substr(at_.pos)))
            at_.pos += n;
        return at_.pos < text_.size() ? text_[at_.pos] : '\0';
    }
    // Takes the character Peek returned into the number.
    void Advance()
    {
        at_.blanksInside += at_.pos - at_.end;
        at_.end = ++at_.pos;
    }
    [[nodiscard]] Mark Save() const { return at_; }
    void Rewind(const Mark& mark) { at_ = mark; }

    // Where the taken characters begin and end, and whether blanks lie between.
    [[nodiscard]] std::size_t Start() const { return start_; }
    [[nodiscard]] std::size_t End() const { return at_.end; }
    [[nodiscard]] bool HasBlanksInside() const { return at_.blanksInside != 0; }

    // Call first: blanks before the number are not inside it.
    void SkipLeadingBlanks()
    {
        Peek();
        start_ = at_.end = at_.pos;
    }

private:
    std::string_view text_;
    Mark at_;
    std::size_t start_ = 0;
};

// The number's characters without blanks and '+', the form std::from_chars takes.
std::string CompactNumber(std::string_view span)
{
    std::string number;
    number.reserve(span.size());
    for (std::size_t i = 0; i < span.size();) {
        if (const std::size_t n = BlankLength(span.substr(i))) {
            i += n;
        } else {
            if (span[i] != '+') number += span[i];
            ++i;
        }
    }
    return number;
}

// Keeps a decimal exponent far outside the double range from overflowing.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

} // namespace

double LeadingNumber(std::string_view text)
{
    NumberScanner scan(text);
    scan.SkipLeadingBlanks();
    bool negative = false;
    bool plusSign = false;

    if (const char sign = scan.Peek(); sign == '+' || sign == '-') {
        negative = sign == '-';
        plusSign = !negative;
        scan.Advance();
    }

    // Enough to tell, when the value is out of range, whether it was too
    // large or too small: the decimal exponent of its first non-zero digit.
    bool seenNonZero = false;
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    bool seenPoint = false;
    for (char c = scan.Peek(); IsDigit(c) || (c == '.' && !seenPoint); c = scan.Peek()) {
        scan.Advance();
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        ++digits;
        if (c != '0' && !seenNonZero) {
            seenNonZero = true;
            if (seenPoint) magnitude -= 1;
        } else if (seenNonZero && !seenPoint) {
            ++magnitude;
        } else if (!seenNonZero && seenPoint) {
            --magnitude;
        }
    }
    if (digits == 0) return 0.0;

    // An exponent counts only when a digit follows the "E" and its sign.
    if (const char e = scan.Peek(); e == 'e' || e == 'E') {
        const NumberScanner::Mark beforeExponent = scan.Save();
        scan.Advance();
        bool exponentNegative = false;
        bool exponentPlus = false;
        if (const char sign = scan.Peek(); sign == '+' || sign == '-') {
            exponentNegative = sign == '-';
            exponentPlus = !exponentNegative;
            scan.Advance();
        }
        if (IsDigit(scan.Peek())) {
            std::int64_t value = 0;
            for (char c = scan.Peek(); IsDigit(c); c = scan.Peek()) {
                scan.Advance();
                value = std::min<std::int64_t>(value * 10 + (c - '0'), kExponentLimit);
            }
            magnitude += exponentNegative ? -value : value;
            plusSign = plusSign || exponentPlus;
        } else {
            scan.Rewind(beforeExponent);
        }
    }

    const std::string_view span = text.substr(scan.Start(), scan.End() - scan.Start());
    std::string compacted;
    const std::string_view number =
        scan.HasBlanksInside() || plusSign ? (compacted = CompactNumber(span)) : span;

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (seenNonZero && magnitude > 0) throw ArithmeticError(ArithmeticError::Overflow);
        return negative ? -0.0 : 0.0;
    }
    return value;
}

double ReadOperand(std::string_view text) { return LeadingNumber(NormalizeDecimalComma(std::string(text))); }

double ApplyOperator(Operator op, double a, double b)
{
    // Volatile operands and result keep the compiler from folding the
    // operation or moving it across the flag calls.
    const volatile double x = a;
    const volatile double y = b;
    volatile double result = 0.0;

    // Clearing the flags costs far more than testing them (it rewrites the
    // x87 environment too), so clear only what an earlier operation left set.
    constexpr int kErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    if (std::fetestexcept(kErrorFlags) != 0) std::feclearexcept(kErrorFlags);
    switch (op) {
    case Operator::Add: result = x + y; break;
    case Operator::Subtract: result = x - y; break;
    case Operator::Multiply: result = x * y; break;
    case Operator::Divide: result = x / y; break;
    }
    const int raised = std::fetestexcept(kErrorFlags);

    if (raised & FE_INVALID) throw ArithmeticError(ArithmeticError::InvalidOperation);
    if (raised & FE_DIVBYZERO) throw ArithmeticError(ArithmeticError::DivisionByZero);
    if (raised & FE_OVERFLOW) throw ArithmeticError(ArithmeticError::Overflow);
    return result;
}

std::string ResultText(double x, std::string_view decimalSeparator)
{
    if (x == 0.0) return "0"; // also negative zero

    // %.15G: every decimal of up to 15 digits survives the trip through a double.
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
    if (error != std::errc{}) return {};

    std::string text(buffer, end);
    if (const auto e = std::ranges::find(text, 'e'); e != text.end()) *e = 'E';
    if (const auto point = std::ranges::find(text, '.'); point != text.end())
        text.replace(point, point + 1, decimalSeparator);
    return text;
}

void RunOperator(CalculatorTexts& view, Operator op, std::string_view decimalSeparator)
{
    const std::string first = NormalizeDecimalComma(view.Read(Box::Text1));
    const std::string second = NormalizeDecimalComma(view.Read(Box::Text2));
    const double a = LeadingNumber(first);
    const double b = LeadingNumber(second);
    view.Replace(Box::Text3, ResultText(ApplyOperator(op, a, b), decimalSeparator));
}

void ClearAll(CalculatorTexts& view)
{
    for (const Box box : {Box::Text1, Box::Text2, Box::Text3})
        view.Replace(box, " ");
}

} // namespace calc

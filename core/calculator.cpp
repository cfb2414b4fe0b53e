// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator.h"

#include "digit_zeros.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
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

namespace {

// The decimal marks a first one of which is read as the decimal point.
constexpr char kComma = ',';
constexpr std::string_view kArabicDecimalSeparator = "\xD9\xAB"; // U+066B

// Turns the first decimal mark of `text` into a dot, in place, so that the
// commands need not move their texts around.
void NormalizeDecimalCommaInPlace(std::string& text)
{
    // Neither mark's bytes occur inside another UTF-8 sequence. A short
    // text is searched for both in one pass; a long one by memchr.
    constexpr std::size_t kShortText = 64;
    std::size_t comma = std::string::npos;
    std::size_t arabic = std::string::npos;
    if (text.size() <= kShortText) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == kComma) {
                comma = i;
                break;
            }
            if (text[i] == kArabicDecimalSeparator[0] && i + 1 < text.size() &&
                text[i + 1] == kArabicDecimalSeparator[1]) {
                arabic = i;
                break;
            }
        }
    } else {
        comma = text.find(kComma);
        arabic = text.find(kArabicDecimalSeparator, 0);
    }
    if (comma < arabic)
        text[comma] = '.';
    else if (arabic != std::string::npos)
        text.erase(arabic, kArabicDecimalSeparator.size() - 1)[arabic] = '.';
}

} // namespace

std::string NormalizeDecimalComma(std::string text)
{
    NormalizeDecimalCommaInPlace(text);
    return text;
}

namespace {

// What a character is to the number reader.
enum class CharKind { Other, Blank, Digit, Point, Plus, Minus, GroupMark, Exponent };

struct NumberChar {
    CharKind kind = CharKind::Other;
    int digit = 0;           // for CharKind::Digit
    std::size_t length = 0;  // bytes; 0 at the end of the text
};

// Blanks, looked through before and inside a number: digit-group spaces and
// the invisible direction marks that locales put into numbers.
constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kArabicLetterMark = 0x061C;
constexpr char32_t kFigureSpace = 0x2007;
constexpr char32_t kPunctuationSpace = 0x2008;
constexpr char32_t kThinSpace = 0x2009;
constexpr char32_t kHairSpace = 0x200A;
constexpr char32_t kLeftToRightMark = 0x200E;
constexpr char32_t kRightToLeftMark = 0x200F;
constexpr char32_t kNarrowNoBreakSpace = 0x202F;
constexpr char32_t kMediumMathematicalSpace = 0x205F;
// Signs other than ASCII '+' and '-'.
constexpr char32_t kMinusSign = 0x2212;
constexpr char32_t kSmallHyphenMinus = 0xFE63;
constexpr char32_t kFullwidthHyphenMinus = 0xFF0D;
constexpr char32_t kFullwidthPlusSign = 0xFF0B;
// Group marks that count only between digits, before three more.
constexpr char32_t kRightSingleQuotationMark = 0x2019;
constexpr char32_t kModifierLetterApostrophe = 0x02BC;
constexpr char32_t kArabicThousandsSeparator = 0x066C;
constexpr char32_t kReversedComma = 0x2E41; // the group mark of the Adlam locales

// One UTF-8 sequence at the start of `rest` (not empty). A malformed one is
// one byte of U+FFFD: it ends a number like any other character.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view rest)
{
    constexpr std::pair<char32_t, std::size_t> kMalformed{0xFFFD, 1};
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
    } else {
        return kMalformed;
    }
    if (rest.size() < length) return kMalformed;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(rest[i]);
        if ((byte & 0xC0u) != 0x80u) return kMalformed;
        c = (c << 6) | (byte & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return kMalformed;
    return {c, length};
}

} // namespace

int DecimalDigitValue(char32_t c)
{
    const auto* const zeros = std::begin(unicode::kDigitZeros);
    const auto* next = std::upper_bound(zeros, std::end(unicode::kDigitZeros), c);
    if (next == zeros) return -1;
    const char32_t offset = c - *(next - 1);
    return offset < 10 ? static_cast<int>(offset) : -1;
}

namespace {

NumberChar ClassifyNonAscii(std::string_view rest)
{
    const auto [c, length] = DecodeUtf8(rest);
    switch (c) {
    case kNoBreakSpace:
    case kArabicLetterMark:
    case kFigureSpace:
    case kPunctuationSpace:
    case kThinSpace:
    case kHairSpace:
    case kLeftToRightMark:
    case kRightToLeftMark:
    case kNarrowNoBreakSpace:
    case kMediumMathematicalSpace: return {CharKind::Blank, 0, length};
    case kMinusSign:
    case kSmallHyphenMinus:
    case kFullwidthHyphenMinus: return {CharKind::Minus, 0, length};
    case kFullwidthPlusSign: return {CharKind::Plus, 0, length};
    case kRightSingleQuotationMark:
    case kModifierLetterApostrophe:
    case kArabicThousandsSeparator:
    case kReversedComma: return {CharKind::GroupMark, 0, length};
    default: break;
    }
    if (const int digit = DecimalDigitValue(c); digit >= 0) return {CharKind::Digit, digit, length};
    return {CharKind::Other, 0, length};
}

// The character at `at` (before `end`), ASCII decided inline: most numbers
// are nothing else.
inline NumberChar Classify(const char* at, const char* end)
{
    if (at == end) return {};
    const char c = *at;
    if (c >= '0' && c <= '9') return {CharKind::Digit, c - '0', 1};
    switch (c) {
    case ' ':
    case '\t': return {CharKind::Blank, 0, 1};
    case '.': return {CharKind::Point, 0, 1};
    case '+': return {CharKind::Plus, 0, 1};
    case '-': return {CharKind::Minus, 0, 1};
    case '\'': return {CharKind::GroupMark, 0, 1};
    case 'e':
    case 'E': return {CharKind::Exponent, 0, 1};
    default: break;
    }
    if (static_cast<unsigned char>(c) < 0x80) return {CharKind::Other, 0, 1};
    return ClassifyNonAscii({at, static_cast<std::size_t>(end - at)});
}

// Walks a text character by character, looking through blanks.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // The next character after any blanks; its length is 0 at the end.
    NumberChar Peek()
    {
        for (;;) {
            const NumberChar next = Classify(at_, end_);
            if (next.kind != CharKind::Blank) return next;
            at_ += next.length;
        }
    }
    void Take(const NumberChar& taken) { at_ += taken.length; }
    [[nodiscard]] const char* Position() const { return at_; }
    void Rewind(const char* position) { at_ = position; }

    // Whether exactly three digits follow, then no further digit: what
    // makes a group mark part of the number.
    bool ThreeDigitsFollow()
    {
        const char* const saved = at_;
        int digits = 0;
        for (NumberChar next = Peek(); next.kind == CharKind::Digit && digits <= 3; next = Peek()) {
            Take(next);
            ++digits;
        }
        at_ = saved;
        return digits == 3;
    }

private:
    const char* at_;
    const char* end_;
};

// Keeps a decimal exponent far outside the double range from overflowing.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

// For a number std::from_chars found out of range ("-"? digits "." digits
// ("e" "-"? digits)?): whether it is too large rather than too small, from
// the decimal exponent of its first non-zero digit.
bool IsTooLarge(std::string_view number)
{
    std::size_t i = number.starts_with('-') ? 1 : 0;
    std::int64_t magnitude = 0;
    bool seenNonZero = false;
    bool seenPoint = false;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        if (number[i] == '.') {
            seenPoint = true;
        } else if (!seenNonZero) {
            if (number[i] != '0') seenNonZero = true;
            if (seenPoint) --magnitude;
        } else if (!seenPoint) {
            ++magnitude;
        }
    }
    if (!seenNonZero) return false;
    if (i < number.size()) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (negative) ++i;
        std::int64_t exponent = 0;
        for (; i < number.size(); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), kExponentLimit);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

// The characters of a compacted number. Never longer than the text it comes
// from (each character it takes is written as at most as many bytes as it
// has), so it is allocated once and appended to without checks.
class CompactBuffer {
public:
    explicit CompactBuffer(std::size_t capacity) : bytes_(std::make_unique_for_overwrite<char[]>(capacity)) {}
    CompactBuffer& operator+=(char c)
    {
        bytes_[size_++] = c;
        return *this;
    }
    CompactBuffer& operator+=(std::string_view text)
    {
        for (const char c : text)
            *this += c;
        return *this;
    }
    [[nodiscard]] std::string_view View() const { return {bytes_.get(), size_}; }
    void Clear() { size_ = 0; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// The number a text begins with, rewritten in the form std::from_chars
// reads: ASCII digits, '-', '.', 'e'; empty when the text holds no number.
CompactBuffer CompactNumber(std::string_view text)
{
    CompactBuffer number(text.size());
    NumberScanner scan(text);
    NumberChar next = scan.Peek();
    if (next.kind == CharKind::Plus || next.kind == CharKind::Minus) {
        if (next.kind == CharKind::Minus) number += '-';
        scan.Take(next);
        next = scan.Peek();
    }

    std::size_t integerDigits = 0;
    std::size_t digits = 0;
    bool seenPoint = false;
    for (;; next = scan.Peek()) {
        if (next.kind == CharKind::Digit) {
            number += static_cast<char>('0' + next.digit);
            ++digits;
            if (!seenPoint) ++integerDigits;
        } else if (next.kind == CharKind::Point && !seenPoint) {
            number += '.';
            seenPoint = true;
        } else if (next.kind == CharKind::GroupMark && integerDigits > 0 && !seenPoint) {
            scan.Take(next);
            if (scan.ThreeDigitsFollow()) continue;
            break; // the mark ends the number
        } else {
            break;
        }
        scan.Take(next);
    }
    if (digits == 0) {
        number.Clear();
        return number;
    }

    // An exponent counts only when a digit follows the "E" and its sign.
    if (next.kind == CharKind::Exponent) {
        const char* const beforeExponent = scan.Position();
        scan.Take(next);
        next = scan.Peek();
        const bool negative = next.kind == CharKind::Minus;
        if (negative || next.kind == CharKind::Plus) {
            scan.Take(next);
            next = scan.Peek();
        }
        if (next.kind == CharKind::Digit) {
            number += negative ? "e-" : "e";
            for (; next.kind == CharKind::Digit; next = scan.Peek()) {
                number += static_cast<char>('0' + next.digit);
                scan.Take(next);
            }
        } else {
            scan.Rewind(beforeExponent);
        }
    }
    return number;
}

// Whether std::from_chars reads exactly what the rules read: a text that
// starts with an ASCII digit or point (after a '-'), so that it can be
// neither "inf" nor "nan" nor start with a blank or '+'.
bool IsPlainStart(std::string_view text)
{
    const std::size_t first = text.starts_with('-') ? 1 : 0;
    if (first >= text.size()) return false;
    const char c = text[first];
    return (c >= '0' && c <= '9') || c == '.';
}

} // namespace

double LeadingNumber(std::string_view text)
{
    double value = 0.0;
    // Most texts are a plain number and nothing else: the library reads them
    // whole, and only what it does not read whole goes through the scanner.
    if (IsPlainStart(text)) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc{} && end == text.data() + text.size()) return value;
    }

    const CompactBuffer compacted = CompactNumber(text);
    const std::string_view number = compacted.View();
    if (number.empty()) return 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (IsTooLarge(number)) throw ArithmeticError(ArithmeticError::Overflow);
        return number.starts_with('-') ? -0.0 : 0.0;
    }
    return value;
}

double ReadOperand(std::string_view text)
{
    std::string normalized(text);
    NormalizeDecimalCommaInPlace(normalized);
    return LeadingNumber(normalized);
}

double ApplyOperator(Operator op, double a, double b)
{
    const auto operate = [op](double x, double y) {
        switch (op) {
        case Operator::Add: return x + y;
        case Operator::Subtract: return x - y;
        case Operator::Multiply: return x * y;
        case Operator::Divide: return x / y;
        }
        return 0.0;
    };
    // Of finite operands, invalid operation gives NaN and division by zero
    // and overflow give an infinity (the program keeps the default rounding
    // to nearest): a finite result raised none of them, and the flags
    // (costly to read, costlier to clear) are not consulted.
    if (const double result = operate(a, b); std::isfinite(result)) return result;

    // The flags say which it was. They are cleared first, as an earlier
    // operation may have left one set; volatile operands and result keep the
    // compiler from folding the operation or moving it across the flag calls.
    constexpr int kErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    const volatile double x = a;
    const volatile double y = b;
    std::feclearexcept(kErrorFlags);
    const volatile double result = operate(x, y);
    const int raised = std::fetestexcept(kErrorFlags);

    if (raised & FE_INVALID) throw ArithmeticError(ArithmeticError::InvalidOperation);
    if (raised & FE_DIVBYZERO) throw ArithmeticError(ArithmeticError::DivisionByZero);
    if (raised & FE_OVERFLOW) throw ArithmeticError(ArithmeticError::Overflow);
    return result;
}

namespace {

// At and above this magnitude a result's 15-digit rounding may lie beyond
// the largest double (1.79769313486232E+308 does).
constexpr double kFifteenDigitsMayOverflow = 1.797693134862315e308;

// Writes x with the given significant digits, as %.*G does (with 'e').
std::string_view GeneralDigits(double x, int precision, std::span<char, 32> buffer)
{
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::general,
                                    precision)
                          .ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

bool ReadsBeyondTheRange(std::string_view digits, double& value)
{
    return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec ==
           std::errc::result_out_of_range;
}

// Whether `digits`, x written with 15 significant digits, lie beyond the
// largest double.
bool FifteenDigitsOverflow(double x, std::string_view digits)
{
    double value = 0;
    return std::fabs(x) >= kFifteenDigitsMayOverflow && ReadsBeyondTheRange(digits, value);
}

} // namespace

std::string ResultText(double x, std::string_view decimalSeparator)
{
    if (x == 0.0) return "0"; // also negative zero

    // %.15G: every decimal of up to 15 digits survives the trip through a
    // double. Where 15 digits round past the largest double, 16 are written
    // when they read back as a double that is written the same way again,
    // else 17, which read back as x itself.
    char buffer[32];
    std::string_view digits = GeneralDigits(x, 15, buffer);
    if (FifteenDigitsOverflow(x, digits)) {
        digits = GeneralDigits(x, 16, buffer);
        double readBack = 0;
        char readBackBuffer[32];
        if (ReadsBeyondTheRange(digits, readBack) ||
            !FifteenDigitsOverflow(readBack, GeneralDigits(readBack, 15, readBackBuffer)))
            digits = GeneralDigits(x, 17, buffer);
    }

    // Built in place and made a string once: this is half the command's cost.
    char text[64];
    if (decimalSeparator.size() > sizeof text - sizeof buffer) decimalSeparator = ".";
    std::size_t length = 0;
    for (const char c : digits) {
        if (c == '.') {
            decimalSeparator.copy(text + length, decimalSeparator.size());
            length += decimalSeparator.size();
        } else {
            text[length++] = c == 'e' ? 'E' : c;
        }
    }
    return {text, length};
}

void RunOperator(CalculatorTexts& view, Operator op, std::string_view decimalSeparator)
{
    std::string first = view.Read(Box::Text1);
    std::string second = view.Read(Box::Text2);
    NormalizeDecimalCommaInPlace(first);
    NormalizeDecimalCommaInPlace(second);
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

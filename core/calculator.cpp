// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator.h"

#include "unicode_tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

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

// The decimal marks the first one of which is read as the decimal point.
constexpr char kComma = ',';
constexpr std::string_view kArabicDecimalSeparator = "\xD9\xAB"; // U+066B
constexpr std::string_view kFullwidthCommaUtf8 = "\xEF\xBC\x8C"; // U+FF0C

// The decimal marks of a text: where the first comma-like one is (a comma,
// U+066B or U+FF0C) and its length in bytes (0: none), and whether it holds
// a point (or U+FF0E) too.
struct DecimalMarks {
    std::size_t first = std::string_view::npos;
    std::size_t length = 0;
    bool point = false;
};

constexpr std::string_view kFullwidthFullStopUtf8 = "\xEF\xBC\x8E"; // U+FF0E

inline DecimalMarks FindDecimalMarks(std::string_view text)
{
    // No mark's bytes occur inside another UTF-8 sequence. A short text is
    // searched for all of them in one pass; a long one by memchr, each mark
    // only before the earliest one found so far (Arabic-Indic digits share
    // U+066B's first byte).
    constexpr std::size_t kShortText = 64;
    DecimalMarks marks;
    if (text.size() <= kShortText) {
        const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size();
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned char c = bytes[i];
            if (c > '.' && c < 0xD9) continue; // digits, letters, most other characters
            std::size_t length = 0;
            if (c == kComma) {
                length = 1;
            } else if (c == '.') {
                marks.point = true;
                if (marks.length > 0) break;
                continue;
            } else if (c == 0xD9 && i + 1 < size && bytes[i + 1] == 0xAB) {
                length = kArabicDecimalSeparator.size();
            } else if (c == 0xEF && i + 2 < size && bytes[i + 1] == 0xBC) {
                if (bytes[i + 2] == 0x8C) length = kFullwidthCommaUtf8.size();
                if (bytes[i + 2] == 0x8E) marks.point = true;
            }
            if (length > 0 && marks.length == 0) {
                marks.first = i;
                marks.length = length;
            }
            if (marks.length > 0 && marks.point) break;
        }
        return marks;
    }
    marks.first = text.find(kComma);
    marks.length = marks.first == std::string_view::npos ? 0 : 1;
    for (const std::string_view mark : {kArabicDecimalSeparator, kFullwidthCommaUtf8}) {
        const std::string_view before = text.substr(0, marks.first);
        if (const std::size_t at = before.find(mark); at != std::string_view::npos) {
            marks.first = at;
            marks.length = mark.size();
        }
    }
    marks.point = text.find('.') != std::string_view::npos || text.find(kFullwidthFullStopUtf8) != std::string_view::npos;
    return marks;
}

// Turns the first decimal mark of `text` into a dot, in place, so that the
// commands need not move their texts around.
inline void NormalizeDecimalCommaInPlace(std::string& text, const DecimalMarks& marks)
{
    if (marks.length > 1) text.erase(marks.first, marks.length - 1);
    if (marks.length > 0) text[marks.first] = '.';
}
void NormalizeDecimalCommaInPlace(std::string& text) { NormalizeDecimalCommaInPlace(text, FindDecimalMarks(text)); }

} // namespace

std::string NormalizeDecimalComma(std::string text)
{
    NormalizeDecimalCommaInPlace(text);
    return text;
}

namespace {

// What a character is to the number reader.
enum class CharKind {
    Other,
    Ignorable, // drawn as nothing: read as nothing, wherever it stands
    Blank,     // before the number, and between digit groups
    Digit,
    Point,
    Comma,
    Plus,
    Minus,
    GroupMark,
    Exponent,     // a letter E of some script
    ExponentLead, // the first character of "×10^", "·10^" or Arabic "اس" or "أس"
    Currency,
};

struct NumberChar {
    CharKind kind = CharKind::Other;
    char32_t code = 0;
    int digit = 0;          // for CharKind::Digit
    std::size_t length = 0; // bytes; 0 at the end of the text
};

// Blanks: the spaces that group digits, and the line breaks a pasted text
// may hold, which a line edit draws as spaces.
constexpr char32_t kNextLine = 0x0085;
constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kFigureSpace = 0x2007;
constexpr char32_t kPunctuationSpace = 0x2008;
constexpr char32_t kThinSpace = 0x2009;
constexpr char32_t kHairSpace = 0x200A;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;
constexpr char32_t kNarrowNoBreakSpace = 0x202F;
constexpr char32_t kMediumMathematicalSpace = 0x205F;
// Signs other than ASCII '+' and '-': the typeset dashes a word processor
// puts for a typed "-" among them.
constexpr char32_t kFigureDash = 0x2012;
constexpr char32_t kEnDash = 0x2013;
constexpr char32_t kMinusSign = 0x2212;
constexpr char32_t kSmallHyphenMinus = 0xFE63;
constexpr char32_t kFullwidthHyphenMinus = 0xFF0D;
constexpr char32_t kFullwidthPlusSign = 0xFF0B;
// The full-width forms an East Asian input method types.
constexpr char32_t kFullwidthFullStop = 0xFF0E;
constexpr char32_t kFullwidthComma = 0xFF0C;
constexpr char32_t kFullwidthCapitalE = 0xFF25;
constexpr char32_t kFullwidthSmallE = 0xFF45;
// Group marks that count only between digits, before three more.
constexpr char32_t kRightSingleQuotationMark = 0x2019;
constexpr char32_t kModifierLetterApostrophe = 0x02BC;
constexpr char32_t kArabicThousandsSeparator = 0x066C;
constexpr char32_t kReversedComma = 0x2E41; // the group mark of the Adlam locales
// Group marks from CLDR 46 (Qt 6.8's locale data): N'Ko's Arabic comma, and
// Ge'ez's syllable "ወ".
constexpr char32_t kArabicComma = 0x060C;
constexpr char32_t kEthiopicSyllableWa = 0x12C8;
// The exponents of locales that do not write "E": Ukrainian "Е", Swedish,
// Estonian, Lithuanian and others "×10^", Northern Sami "·10^", Arabic
// "اس" (CLDR 46, Qt 6.8's locale data: "أس", with the hamza), Persian and
// others "×۱۰^" (the 1 and 0 in the locale's digits), Fulah in Adlam (from
// CLDR 46) the Adlam letter E.
constexpr char32_t kCyrillicCapitalIe = 0x0415;
constexpr char32_t kAdlamCapitalE = 0x1E909;
constexpr char32_t kAdlamSmallE = 0x1E92B;
constexpr char32_t kMultiplicationSign = 0x00D7;
constexpr char32_t kMiddleDot = 0x00B7;
constexpr char32_t kArabicAlef = 0x0627;
constexpr char32_t kArabicAlefWithHamzaAbove = 0x0623;
constexpr char32_t kArabicSeen = 0x0633;
constexpr char32_t kCircumflexAccent = '^';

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

bool InRanges(std::span<const unicode::Range> ranges, char32_t c)
{
    const auto next = std::ranges::upper_bound(ranges, c, {}, &unicode::Range::first);
    return next != ranges.begin() && c <= std::prev(next)->last;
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

bool IsDefaultIgnorable(char32_t c) { return InRanges(unicode::kDefaultIgnorables, c); }

bool IsCurrencySign(char32_t c) { return InRanges(unicode::kCurrencySigns, c); }

namespace {

CharKind KindOfNonAscii(char32_t c)
{
    switch (c) {
    case kNextLine:
    case kNoBreakSpace:
    case kFigureSpace:
    case kPunctuationSpace:
    case kThinSpace:
    case kHairSpace:
    case kLineSeparator:
    case kParagraphSeparator:
    case kNarrowNoBreakSpace:
    case kMediumMathematicalSpace: return CharKind::Blank;
    case kFigureDash:
    case kEnDash:
    case kMinusSign:
    case kSmallHyphenMinus:
    case kFullwidthHyphenMinus: return CharKind::Minus;
    case kFullwidthPlusSign: return CharKind::Plus;
    case kFullwidthFullStop: return CharKind::Point;
    case kFullwidthComma: return CharKind::Comma;
    case kFullwidthCapitalE:
    case kFullwidthSmallE:
    case kCyrillicCapitalIe:
    case kAdlamCapitalE:
    case kAdlamSmallE: return CharKind::Exponent;
    case kMultiplicationSign:
    case kMiddleDot:
    case kArabicAlef:
    case kArabicAlefWithHamzaAbove: return CharKind::ExponentLead;
    case kRightSingleQuotationMark:
    case kModifierLetterApostrophe:
    case kArabicThousandsSeparator:
    case kReversedComma:
    case kArabicComma:
    case kEthiopicSyllableWa: return CharKind::GroupMark;
    default: break;
    }
    if (DecimalDigitValue(c) >= 0) return CharKind::Digit;
    if (IsDefaultIgnorable(c)) return CharKind::Ignorable;
    if (IsCurrencySign(c)) return CharKind::Currency;
    return CharKind::Other;
}

// What non-ASCII characters are, remembered by code point: a number's text
// holds few different ones, each looked up in the tables once.
class KindCache {
public:
    [[nodiscard]] std::pair<CharKind, int> Of(char32_t code)
    {
        Entry& entry = entries_[code % entries_.size()];
        if (entry.code != code) {
            entry.code = code;
            entry.kind = KindOfNonAscii(code);
            entry.digit = entry.kind == CharKind::Digit ? DecimalDigitValue(code) : 0;
        }
        return {entry.kind, entry.digit};
    }

private:
    struct Entry {
        char32_t code = 0; // never a non-ASCII code point: empty
        CharKind kind = CharKind::Other;
        int digit = 0;
    };
    std::array<Entry, 64> entries_{};
};

// The character at `at` (before `end`), ASCII decided inline: most numbers
// are nothing else.
inline NumberChar Classify(const char* at, const char* end, KindCache& cache)
{
    if (at == end) return {};
    const char c = *at;
    const auto code = static_cast<char32_t>(static_cast<unsigned char>(c));
    if (c >= '0' && c <= '9') return {CharKind::Digit, code, c - '0', 1};
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r': return {CharKind::Blank, code, 0, 1};
    case '.': return {CharKind::Point, code, 0, 1};
    case ',': return {CharKind::Comma, code, 0, 1};
    case '+': return {CharKind::Plus, code, 0, 1};
    case '-': return {CharKind::Minus, code, 0, 1};
    case '\'': return {CharKind::GroupMark, code, 0, 1};
    case 'e':
    case 'E': return {CharKind::Exponent, code, 0, 1};
    case '$': return {CharKind::Currency, code, 0, 1};
    default: break;
    }
    if (code < 0x80) return {CharKind::Other, code, 0, 1};
    const auto [decoded, length] = DecodeUtf8({at, static_cast<std::size_t>(end - at)});
    const auto [kind, digit] = cache.Of(decoded);
    return {kind, decoded, digit, length};
}

// Walks a text character by character, looking through the characters
// that are drawn as nothing.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // The next character that is not ignorable; its length is 0 at the end.
    NumberChar Peek()
    {
        for (;;) {
            const NumberChar next = Classify(at_, end_, kinds_);
            if (next.kind != CharKind::Ignorable) return next;
            at_ += next.length;
        }
    }
    void Take(const NumberChar& taken) { at_ += taken.length; }
    [[nodiscard]] const char* Position() const { return at_; }
    void Rewind(const char* position) { at_ = position; }

    // Takes the next character when it is of `kind`.
    bool TakeIf(CharKind kind)
    {
        const NumberChar next = Peek();
        if (next.kind != kind) return false;
        Take(next);
        return true;
    }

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

    // What comes before the digits: blanks, at most one sign and one run of
    // currency signs, in either order ("-$5", "$-5", "€ 5", "- 5"). Gives
    // whether the sign was a minus.
    bool TakePrefix()
    {
        bool negative = false;
        bool sawSign = false;
        bool currency = false;
        for (NumberChar next = Peek();; next = Peek()) {
            if (next.kind == CharKind::Blank) {
                Take(next);
            } else if (!sawSign && (next.kind == CharKind::Plus || next.kind == CharKind::Minus)) {
                sawSign = true;
                negative = next.kind == CharKind::Minus;
                Take(next);
            } else if (!currency && next.kind == CharKind::Currency) {
                currency = true;
                while (TakeIf(CharKind::Currency)) {
                }
            } else {
                return negative;
            }
        }
    }

    // An exponent's mark: a letter E, or "×10^", "·10^" (the 1 and 0 in
    // any script's digits) or Arabic "اس" or "أس". Taken only whole.
    bool TakeExponentMark()
    {
        const NumberChar mark = Peek();
        if (mark.kind == CharKind::Exponent) {
            Take(mark);
            return true;
        }
        if (mark.kind != CharKind::ExponentLead) return false;
        const char* const saved = at_;
        Take(mark);
        if (mark.code == kArabicAlef || mark.code == kArabicAlefWithHamzaAbove) {
            if (TakeCode(kArabicSeen)) return true;
        } else if (TakeDigit(1) && TakeDigit(0) && TakeCode(kCircumflexAccent)) {
            return true;
        }
        at_ = saved;
        return false;
    }

private:
    bool TakeCode(char32_t code)
    {
        const NumberChar next = Peek();
        if (next.length == 0 || next.code != code) return false;
        Take(next);
        return true;
    }
    bool TakeDigit(int digit)
    {
        const NumberChar next = Peek();
        if (next.kind != CharKind::Digit || next.digit != digit) return false;
        Take(next);
        return true;
    }

    const char* at_;
    const char* end_;
    KindCache kinds_;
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
    if (scan.TakePrefix()) number += '-';

    std::size_t integerDigits = 0;
    std::size_t digits = 0;
    bool seenPoint = false;
    for (NumberChar next = scan.Peek();; next = scan.Peek()) {
        if (next.kind == CharKind::Digit) {
            number += static_cast<char>('0' + next.digit);
            ++digits;
            if (!seenPoint) ++integerDigits;
        } else if (next.kind == CharKind::Point && !seenPoint) {
            number += '.';
            seenPoint = true;
        } else if ((next.kind == CharKind::GroupMark || next.kind == CharKind::Blank) && integerDigits > 0 &&
                   !seenPoint) {
            // Between integer digits, before exactly three more; anywhere
            // else the mark or blank ends the number.
            const char* const beforeMark = scan.Position();
            scan.Take(next);
            if (scan.ThreeDigitsFollow()) continue;
            scan.Rewind(beforeMark);
            break;
        } else {
            break;
        }
        scan.Take(next);
    }
    if (digits == 0) {
        number.Clear();
        return number;
    }

    // An exponent counts only when a digit follows its mark and sign.
    const char* const beforeExponent = scan.Position();
    if (scan.TakeExponentMark()) {
        NumberChar next = scan.Peek();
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

// A number written with group marks of one kind, "." or ",", and a last
// mark of the other kind, its groups as locales group digits: of three
// ("1,234.5", "€12.345.678,9"), or of two before the last three (India's
// "12,34,567.5"), the first of any length: the bytes of its group marks and
// of its decimal mark. Such a text can mean nothing else; any other text
// gives nothing.
struct GroupedDecimal {
    std::vector<std::pair<std::size_t, std::size_t>> groupMarks; // offset, length
    std::size_t decimalMark = 0;
    std::size_t decimalMarkLength = 0;
};

std::optional<GroupedDecimal> FindGroupedDecimal(std::string_view text)
{
    NumberScanner scan(text);
    (void)scan.TakePrefix();
    if (!scan.TakeIf(CharKind::Digit)) return std::nullopt;
    while (scan.TakeIf(CharKind::Digit)) {
    }

    GroupedDecimal found;
    CharKind groupKind = CharKind::Other;
    int groupLength = 0;     // of every group but the last
    int lastGroupLength = 0;
    for (;;) {
        const NumberChar mark = scan.Peek();
        if (mark.kind != CharKind::Point && mark.kind != CharKind::Comma) return std::nullopt;
        const auto offset = static_cast<std::size_t>(scan.Position() - text.data());
        if (groupKind != CharKind::Other && mark.kind != groupKind) {
            // The last mark: no point or comma after its digits.
            if (lastGroupLength != 3) return std::nullopt;
            scan.Take(mark);
            while (scan.TakeIf(CharKind::Digit)) {
            }
            const CharKind after = scan.Peek().kind;
            if (after == CharKind::Point || after == CharKind::Comma) return std::nullopt;
            found.decimalMark = offset;
            found.decimalMarkLength = mark.length;
            return found;
        }
        scan.Take(mark);
        int digits = 0;
        while (digits <= 3 && scan.TakeIf(CharKind::Digit))
            ++digits;
        if (digits < 2 || digits > 3) return std::nullopt;
        if (groupKind != CharKind::Other) {
            if (groupLength != 0 && lastGroupLength != groupLength) return std::nullopt;
            groupLength = lastGroupLength;
        }
        groupKind = mark.kind;
        lastGroupLength = digits;
        found.groupMarks.emplace_back(offset, mark.length);
    }
}

// PrepareOperandInPlace for a text that holds both kinds of decimal mark.
void PrepareMarkedOperandInPlace(std::string& text, const DecimalMarks& marks)
{
    const std::optional<GroupedDecimal> grouped = FindGroupedDecimal(text);
    if (!grouped) {
        NormalizeDecimalCommaInPlace(text, marks);
        return;
    }
    std::string regrouped;
    regrouped.reserve(text.size());
    std::size_t from = 0;
    for (const auto& [offset, length] : grouped->groupMarks) {
        regrouped.append(text, from, offset - from);
        from = offset + length;
    }
    regrouped.append(text, from, grouped->decimalMark - from);
    regrouped += '.';
    regrouped.append(text, grouped->decimalMark + grouped->decimalMarkLength);
    text = std::move(regrouped);
}

// An operand as LeadingNumber reads it: a grouped decimal's group marks
// left out and its decimal mark a point, else the first decimal mark a
// point (NormalizeDecimalComma). Inline: this runs on every operand, and
// most hold one kind of mark or none.
inline void PrepareOperandInPlace(std::string& text)
{
    const DecimalMarks marks = FindDecimalMarks(text);
    if (marks.length == 0 || !marks.point)
        NormalizeDecimalCommaInPlace(text, marks);
    else
        PrepareMarkedOperandInPlace(text, marks);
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
    std::string prepared(text);
    PrepareOperandInPlace(prepared);
    return LeadingNumber(prepared);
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

// Room for what GeneralDigits writes: at most 17 digits, a sign, a point
// and e-308.
constexpr std::size_t kGeneralDigitsMax = 32;

// Writes x with the given significant digits, as %.*G does (with 'e'), at
// the start of `buffer`.
std::string_view GeneralDigits(double x, int precision, std::span<char, kGeneralDigitsMax> buffer)
{
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::general,
                                    precision)
                          .ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

// How many significant digits the shortest text that reads back as x has.
int ShortestDigits(double x)
{
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
    int digits = 0;
    for (const char* c = buffer; c != end && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') ++digits;
    return digits;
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

namespace {

// Writes the digits that stand at the start of `buffer` (a point, an 'e' and
// its exponent as to_chars writes them) as the result's text: the point
// becomes the separator, the exponent's 'e' (to_chars writes e+dd or e+ddd
// last) becomes 'E'. Finished where to_chars wrote it and made a string once:
// this is half the command's cost.
std::string Localized(std::span<char, 2 * kGeneralDigitsMax> buffer, std::size_t length,
                      std::string_view decimalSeparator)
{
    // Room after the digits for a decimal separator longer than the point.
    if (decimalSeparator.size() > buffer.size() - kGeneralDigitsMax) decimalSeparator = ".";
    char* const text = buffer.data();
    std::size_t point = 0;
    while (point < length && text[point] != '.') ++point; // a call to memchr costs more
    if (point < length && decimalSeparator.size() == 1) {
        text[point] = decimalSeparator[0];
    } else if (point < length) {
        const std::size_t tail = length - point - 1;
        std::memmove(text + point + decimalSeparator.size(), text + point + 1, tail);
        std::memcpy(text + point, decimalSeparator.data(), decimalSeparator.size());
        length = point + decimalSeparator.size() + tail;
    }
    for (const std::size_t fromEnd : {4, 5})
        if (length >= fromEnd && text[length - fromEnd] == 'e') text[length - fromEnd] = 'E';
    return {text, length};
}

// %.15G: every decimal of up to 15 digits survives the trip through a
// double; a subnormal gets the fewest digits that read back as itself.
// Where 15 digits round past the largest double, 16 are written when they
// read back as a double that is written the same way again, else 17, which
// read back as x itself.
std::string_view FifteenDigits(double x, std::span<char, kGeneralDigitsMax> digitsBuffer)
{
    std::string_view digits = GeneralDigits(x, 15, digitsBuffer);
    if (std::fpclassify(x) == FP_SUBNORMAL) {
        digits = GeneralDigits(x, std::min(ShortestDigits(x), 15), digitsBuffer);
    } else if (FifteenDigitsOverflow(x, digits)) {
        digits = GeneralDigits(x, 16, digitsBuffer);
        double readBack = 0;
        char readBackBuffer[kGeneralDigitsMax];
        if (ReadsBeyondTheRange(digits, readBack) ||
            !FifteenDigitsOverflow(readBack, GeneralDigits(readBack, 15, readBackBuffer)))
            digits = GeneralDigits(x, 17, digitsBuffer);
    }
    return digits;
}

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// How far the decimal that `digits` (as GeneralDigits writes them) stand
// for lies from x, which has the same sign. Where the decimal's power of ten
// is exact (1e-22 to 1e22), fma takes back the rounding of its product or
// quotient, and the distance is right to far below x's last bit; beyond,
// the decimal's nearest double stands in for it, within half an ulp.
double DistanceFromDecimal(double x, std::string_view digits)
{
    std::uint64_t significand = 0; // at most 15 digits: exact in a double
    int exponent = 0;
    bool afterPoint = false;
    std::size_t i = digits.starts_with('-') ? 1 : 0;
    for (; i < digits.size() && digits[i] != 'e'; ++i) {
        if (digits[i] == '.') {
            afterPoint = true;
            continue;
        }
        significand = significand * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        if (afterPoint) --exponent;
    }
    if (i + 1 < digits.size()) {
        int written = 0;
        const std::size_t sign = digits[i + 1] == '+' ? i + 2 : i + 1;
        std::from_chars(digits.data() + sign, digits.data() + digits.size(), written);
        exponent += written;
    }
    const double n = static_cast<double>(significand);
    const double magnitude = std::fabs(x);
    // The decimal lies within a factor of two of x, so `value - magnitude`
    // is exact.
    if (exponent >= 0 && exponent < static_cast<int>(kExactPowersOfTen.size())) {
        const double power = kExactPowersOfTen[static_cast<std::size_t>(exponent)];
        const double value = n * power;
        return std::fabs((value - magnitude) + std::fma(n, power, -value));
    }
    if (exponent < 0 && -exponent < static_cast<int>(kExactPowersOfTen.size())) {
        const double power = kExactPowersOfTen[static_cast<std::size_t>(-exponent)];
        const double value = n / power;
        return std::fabs((value - magnitude) + std::fma(-value, power, n) / power);
    }
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return std::fabs(value - x);
}

// The spacing of 15-digit decimals is more than 1E-15 of their magnitude, so
// within a bound of at most half that only the nearest of them can lie.
constexpr double kFifteenDigitsHalfSpacing = 5e-16;

// The power of ten of x's first significant digit, for x > 0. Read from its
// 17 digits, which never round up to the next power (log10 can, within a
// few ulps of one).
int DecimalExponent(double x)
{
    char buffer[kGeneralDigitsMax];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 16).ptr;
    const char* mark = std::find(static_cast<const char*>(buffer), end, 'e');
    int exponent = 0;
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, exponent);
    return exponent;
}

// The spacing of the doubles in x's binade: 2^-52 of the binade's start,
// read off x's exponent bits (nextafter, a library call, costs a third of
// the command); the smallest subnormal for zero and the subnormals.
double Ulp(double x)
{
    constexpr std::uint64_t kExponentBits = 0x7FF0'0000'0000'0000;
    const double binade = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & kExponentBits);
    return binade == 0.0 ? std::numeric_limits<double>::denorm_min() : binade * 0x1p-52;
}

} // namespace

std::string ResultText(double x, std::string_view decimalSeparator)
{
    if (x == 0.0) return "0"; // also negative zero
    char buffer[2 * kGeneralDigitsMax];
    const std::size_t length =
        FifteenDigits(x, std::span<char, kGeneralDigitsMax>(buffer, kGeneralDigitsMax)).size();
    return Localized(buffer, length, decimalSeparator);
}

double ErrorBound(Operator op, double a, double b, double result)
{
    switch (op) {
    case Operator::Add:
    case Operator::Subtract: return (Ulp(a) + Ulp(b) + Ulp(result)) / 2;
    case Operator::Multiply:
    case Operator::Divide: return std::fabs(result) * (3 * 0x1p-53); // not |r| x 3 first: it may overflow
    }
    return 0.0;
}

std::string ResultText(double x, double errorBound, std::string_view decimalSeparator)
{
    // Only a bound wider than the spacing of 15-digit decimals can hold a
    // shorter one; subnormals and the largest doubles keep their own digits.
    const double magnitude = std::fabs(x);
    if (!std::isnormal(x) || magnitude >= kFifteenDigitsMayOverflow ||
        !(errorBound > kFifteenDigitsHalfSpacing * magnitude))
        return ResultText(x, decimalSeparator);

    // The fewest digits whose spacing, 10^(exponent - digits + 1), is at most
    // twice the bound: their nearest decimal lies within it, and of one digit
    // fewer, only the nearest can. log10 of a bound just below a power of ten
    // may round to the whole number: that asks for one digit too few, and
    // the check below takes one more.
    const int exponent = DecimalExponent(magnitude);
    int digits = std::max(1, exponent + 1 - static_cast<int>(std::floor(std::log10(2 * errorBound))));
    if (digits > 15) return ResultText(x, decimalSeparator);

    char candidate[kGeneralDigitsMax];
    std::string_view text = GeneralDigits(x, digits, candidate);
    while (DistanceFromDecimal(x, text) > errorBound) {
        if (++digits > 15) return ResultText(x, decimalSeparator);
        text = GeneralDigits(x, digits, candidate);
    }
    char shorterCandidate[kGeneralDigitsMax];
    if (digits > 1) {
        const std::string_view shorter = GeneralDigits(x, digits - 1, shorterCandidate);
        if (DistanceFromDecimal(x, shorter) <= errorBound) text = shorter;
    }

    // Laid out as %.15G lays it out (exponent form from 15 digits on, not
    // from the candidate's few): the candidate's nearest double written
    // with 15 digits is the candidate again.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    char buffer[2 * kGeneralDigitsMax];
    const std::size_t length =
        GeneralDigits(value, 15, std::span<char, kGeneralDigitsMax>(buffer, kGeneralDigitsMax)).size();
    return Localized(buffer, length, decimalSeparator);
}

void RunOperator(CalculatorTexts& view, Operator op, std::string_view decimalSeparator)
{
    std::string first = view.Read(Box::Text1);
    std::string second = view.Read(Box::Text2);
    PrepareOperandInPlace(first);
    PrepareOperandInPlace(second);
    const double a = LeadingNumber(first);
    const double b = LeadingNumber(second);
    const double result = ApplyOperator(op, a, b);
    view.Replace(Box::Text3, ResultText(result, ErrorBound(op, a, b, result), decimalSeparator));
}

void ClearAll(CalculatorTexts& view)
{
    for (const Box box : {Box::Text1, Box::Text2, Box::Text3})
        view.Replace(box, " ");
}

} // namespace calc

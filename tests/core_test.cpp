// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Number reading, arithmetic and result text of the calculator core.
#include "calculator.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using calc::ArithmeticError;
using calc::Box;
using calc::Operator;

namespace {

// The largest finite double. The tests use it as an operand, as an expected value and as the
// target of std::nextafter; stepping towards it, unlike towards infinity, stops at a finite
// number.
constexpr double kMax = std::numeric_limits<double>::max();

// Has no default case, so a compiler that warns about unhandled enumerators points here when a box
// is added. The "?" after the switch is reached only for a value that is none of the three.
const char* BoxName(Box box)
{
    switch (box) {
    case Box::Text1: return "Text1";
    case Box::Text2: return "Text2";
    case Box::Text3: return "Text3";
    }
    return "?";
}

// Three boxes that remember every read and write, in order.
class RecordingView : public calc::CalculatorTexts {
public:
    // Inserts all three boxes, so that at() finds each of them later. Text3 may be left out where
    // a test does not care what it held before the command.
    RecordingView(std::string t1, std::string t2, std::string t3 = "")
        : texts_{{Box::Text1, std::move(t1)}, {Box::Text2, std::move(t2)}, {Box::Text3, std::move(t3)}}
    {
    }
    // Logs before it looks the text up. The interface makes reading const, so the log has to be
    // mutable.
    std::string Read(Box box) const override
    {
        log.push_back(std::string("read ") + BoxName(box));
        return texts_.at(box);
    }
    void Replace(Box box, std::string_view text) override
    {
        // The quotes make blank texts visible in the log: clearing a box appears as "replace Text1
        // ' '", which differs from writing an empty text.
        log.push_back(std::string("replace ") + BoxName(box) + " '" + std::string(text) + "'");
        texts_[box] = text;
    }
    // Reads a box without adding to the log, so a test can check contents before or after it
    // compares the log.
    const std::string& Text(Box box) const { return texts_.at(box); }

    // Compared as a whole vector, so a missing, extra or reordered access fails the test, not only
    // a wrong text.
    mutable std::vector<std::string> log;

private:
    std::map<Box, std::string> texts_;
};

// Used in failure messages, so that a wrong kind is reported by name and not as a number.
const char* KindName(ArithmeticError::Kind kind)
{
    switch (kind) {
    case ArithmeticError::InvalidOperation: return "InvalidOperation";
    case ArithmeticError::DivisionByZero: return "DivisionByZero";
    case ArithmeticError::Overflow: return "Overflow";
    }
    return "?";
}

// ---------------------------------------------------------------- reading

struct ReadCase {
    // In the parameterised suites this becomes part of the test's name, so within one table the
    // names must still differ after their spaces and signs have become underscores. In
    // ReadOperand's loop it serves the failure message only.
    const char* name;
    // A C string, so a case cannot hold a NUL byte within its text.
    const char* text;
    // Compared exactly, so the reading must give the same double the compiler gives for the
    // literal. Since -0.0 == 0.0, a row expecting 0 does not check the sign of zero.
    double expected;
};

// Blanks group digits only in threes: "1 000.5" is 1000.5, but "10 20" ends at 10 and "1 2345" at
// 1. The literals with \x escapes are split because a hex escape swallows the hex digits after it:
// "\xA0" followed directly by "000" would be one oversized escape. 9007199254740993 is 2^53 + 1,
// halfway between two doubles, and goes to the even one, 2^53. The exponent of twenty nines does
// not fit a 64-bit integer, yet must read as zero and not wrap around.
const ReadCase kLeadingNumberCases[] = {
    {"empty", "", 0},
    {"blanks only", " \t ", 0},
    {"word", "abc", 0},
    {"digits then letters", "12abc", 12},
    {"leading blank", " 5", 5},
    {"trailing blank", "5 ", 5},
    {"tab and minus", "\t-7", -7},
    {"plus sign", "+3", 3},
    {"sign alone", "-", 0},
    {"two signs", "--5", 0},
    {"blank after sign", "- 5", -5},
    {"point first", ".5", 0.5},
    {"point last", "5.", 5},
    {"point alone", ".", 0},
    {"second point ends", "1.2.3", 1.2},
    {"comma ends", "1,5", 1},
    {"leading zeros", "00012", 12},
    {"exponent", "1e3", 1000},
    {"upper exponent with sign", "1E-2", 0.01},
    {"exponent after point", "5.e2", 500},
    {"point then exponent only", ".e5", 0},
    {"E without digits", "5e", 5},
    {"E and sign without digits", "5e+", 5},
    {"E then letter", "5ex", 5},
    {"blank inside exponent ends", "2.5e 2", 2.5},
    {"blank before exponent ends", "2.5 e2", 2.5},
    {"blank before exponent of a whole number ends", "12 e5", 12},
    {"group mark before exponent ends", "1'E3", 1},
    {"space groups", "1 000.5", 1000.5},
    {"space groups of three", "1 000 000", 1000000},
    {"space before two digits ends", "10 20", 10},
    {"spaced date ends at its first blank", "2024 12 31", 2024},
    {"space in the fraction ends", "3.14 15", 3.14},
    {"space before four digits ends", "1 2345", 1},
    {"typed blank between digits ends", "1 2", 1},
    {"space before the point ends", "1 .5", 1},
    {"blank after the sign", "- 5", -5},
    {"tab groups", "1\t000", 1000},
    {"line feed before", "\n5", 5},
    {"line feed between digits ends", "1\n2", 1},
    {"carriage return groups", "1\r000", 1000},
    {"exponent with plus sign through the scanner", " 1e+5", 100000},
    {"exponent with plus after groups", "1 000e+3", 1000000},
    {"percent ends", "12%", 12},
    {"trailing minus ends", "5-", 5},
    {"parenthesised reads nothing", "(5)", 0},
    {"no-break space groups",
     "1\xC2\xA0"
     "000",
     1000},
    {"narrow no-break space groups",
     "1\xE2\x80\xAF"
     "000\xE2\x80\xAF"
     "000",
     1000000},
    {"no-break space before",
     "\xC2\xA0"
     "42",
     42},
    {"other unicode space ends",
     "1\xE2\x80\x83"
     "000",
     1},
    {"inf is no number", "inf", 0},
    {"nan is no number", "nan", 0},
    {"hex is decimal zero then letter", "0x10", 0},
    {"many digits rounded correctly", "1234567890123456789012345", 1234567890123456789012345.0},
    {"tenth exactly rounded", "0.1", 0.1},
    {"halfway rounds to even", "9007199254740993", 9007199254740992.0},
    {"too small reads zero", "1e-400", 0},
    {"far too small reads zero", "1e-99999999999999999999", 0},
    {"subnormal reads itself", "1e-310", 1e-310},
    {"zero with huge exponent", "0e999999", 0},
    {"largest double", "1.7976931348623157e308", kMax},
    {"small mantissa big exponent", "0.0001e310", 1e306},
};

// An empty fixture that gives the table its own suite name. Each row runs as a test of its own, so
// one failure does not hide the rows after it.
class LeadingNumberTest : public testing::TestWithParam<ReadCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith)
{
    const ReadCase& c = GetParam();
    // EXPECT_EQ and not a tolerance: a reading that is one unit off in the last bit counts as
    // wrong.
    EXPECT_EQ(calc::LeadingNumber(c.text), c.expected) << "text: '" << c.text << "'";
}

// The lambda builds each test's suffix from the row's name; GoogleTest accepts only letters,
// digits and underscores there and requires suffixes to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumberTest, testing::ValuesIn(kLeadingNumberCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // The cast to unsigned char matters: std::isalnum has undefined
                             // behaviour for a negative char value other than EOF. "E then letter"
                             // becomes "E_then_letter".
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// What other programs and locales write: signs, group spaces, direction
// marks, group marks and the digits of other scripts.
const ReadCase kUnicodeNumberCases[] = {
    {"minus sign", "\u22125", -5},
    {"small hyphen-minus", "\uFE635", -5},
    {"fullwidth hyphen-minus", "\uFF0D5", -5},
    {"fullwidth plus", "\uFF0B5", 5},
    {"minus sign in exponent", "1.5E\u221202", 0.015},
    {"minus sign twice", "\u2212\u22125", 0},
    {"thin space groups", "1\u2009234.5", 1234.5},
    {"figure space groups", "1\u2007234", 1234},
    {"punctuation space groups", "1\u2008234", 1234},
    {"hair space groups", "1\u200A234", 1234},
    {"medium mathematical space groups", "1\u205F234", 1234},
    {"left-to-right mark before minus", "\u200E\u22121.5", -1.5},
    {"right-to-left mark before minus", "\u200F-1.5", -1.5},
    {"arabic letter mark before minus", "\u061C-1.5", -1.5},
    {"apostrophe groups", "1'234.5", 1234.5},
    {"right single quotation mark groups", "1\u2019234.5", 1234.5},
    {"modifier apostrophe groups", "1\u02BC234", 1234},
    {"several group marks", "12\u2019345\u2019678.5", 12345678.5},
    {"group mark before two digits ends", "5'10", 5},
    {"group mark before two digits and end", "1'00", 1},
    {"group mark before four digits ends", "1'0000", 1},
    {"group mark first ends", "'1'", 0},
    {"group mark after sign ends", "-'100", 0},
    {"group mark in fraction ends", "1.234'567", 1.234},
    {"second group mark short ends", "1'000'00", 1000},
    {"two group marks together end", "1''000", 1},
    {"group mark then exponent", "1'000e3", 1000000},
    {"arabic group mark", "1\u066C234", 1234},
    {"reversed comma groups", "1\u2E41234", 1234},
    {"arabic-indic digits", "\u0661\u0662", 12},
    {"persian digits", "\u06F1\u06F2", 12},
    {"devanagari digits", "\u0967\u0968", 12},
    {"bengali digits", "\u09E7\u09E8", 12},
    {"thai digits", "\u0E51\u0E52", 12},
    {"fullwidth digits", "\uFF11\uFF12", 12},
    {"adlam digits", "\U0001E951\U0001E952", 12},
    {"mathematical bold digits", "\U0001D7CF\U0001D7D0", 12},
    {"mixed scripts", "1\u0662\u06F3\u096A", 1234},
    {"other-script digits in exponent", "1e\u0662", 100},
    {"other-script point and fraction", "\u0661.\u0665", 1.5},
    {"superscript two is no digit", "\u00B2", 0},
    {"roman numeral is no digit", "\u2160", 0},
    {"qt's ar_EG text with a point", "\u061C-\u0661\u066C\u0662\u0663\u0664.\u0665", -1234.5},
    {"malformed utf-8 ends", "12\xC3(", 12},
    {"truncated utf-8 ends", "12\xE2\x88", 12},
    {"overlong utf-8 ends", "1\xC0\xB0", 1},
    {"overlong three-byte digit one is no digit", "\xE0\x80\xB1", 0},
    {"overlong three-byte digit ends", "5\xE0\x80\xB1", 5},
    {"encoded surrogate ends", "1\xED\xA0\x80", 1},
    {"superscript three ends", "10\u00B3", 10},
};

// Characters drawn as nothing are read as nothing, wherever they stand;
// line breaks are drawn as spaces and read as blanks.
const ReadCase kInvisibleCases[] = {
    {"zero width space before", "\u200B5", 5},
    {"soft hyphen inside", "1\u00AD234", 1234},
    {"word joiner inside", "1\u2060234", 1234},
    {"zero width space between any digits", "12\u200B3", 123},
    {"embedding around", "\u202A5\u202C", 5},
    {"isolate around a negative", "\u2066-1.5\u2069", -1.5},
    {"byte order mark before", "\uFEFF42", 42},
    {"variation selector after a digit", "7\uFE0F1", 71},
    {"tag characters inside", "1\U000E0031\U000E007F2", 12},
    {"ignorable inside the exponent mark", "1.5\u00D71\u200B0^3", 1500},
    {"ignorable between sign and digit", "-\u200B5", -5},
    {"ignorable before a group's digits", "1 \u200B000", 1000},
    {"ignorables only", "\u200B\u200C\u200D", 0},
    {"next line before", "\u00855", 5},
    {"line separator groups", "1\u2028000", 1000},
    {"paragraph separator ends", "1\u20292", 1},
    {"left-to-right mark before minus", "\u200E\u22121.5", -1.5},
};

// A suite apart from the others, which lets two tables share a row name: "left-to-right mark
// before minus" is both here and among the Unicode cases, and the suite name keeps the two tests
// distinct.
class InvisibleCharacterTest : public testing::TestWithParam<ReadCase> {};

TEST_P(InvisibleCharacterTest, ReadsWhatTheBoxShows)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(calc::LeadingNumber(c.text), c.expected) << "text: '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, InvisibleCharacterTest, testing::ValuesIn(kInvisibleCases),
                         [](const auto& info) {
                             // Copied into a std::string because the characters are replaced in
                             // place, while the table's names are constant.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// What other programs, locales and input methods write around and inside
// a number: full-width forms, other exponents, currency signs and dashes.
const ReadCase kNotationCases[] = {
    {"fullwidth point", "\uFF11\uFF12\uFF0E\uFF15", 12.5},
    {"fullwidth exponent", "\uFF15\uFF45\uFF13", 5000},
    {"fullwidth capital exponent and minus", "5\uFF25\uFF0D\uFF13", 0.005},
    {"times ten to the", "1,5\u00D710^+10", 1},
    {"times ten to the after a point", "1.5\u00D710^+10", 1.5e10},
    {"times ten to the with minus sign", "\u22121.5\u00D710^\u221210", -1.5e-10},
    {"middle dot ten to the", "1.5\u00B710^3", 1500},
    {"times ten in persian digits", "\u06F1.\u06F5\u00D7\u06F1\u06F0^\u200E+\u200E\u06F1\u06F0", 1.5e10},
    {"cyrillic exponent", "1.5\u0415+10", 1.5e10},
    {"arabic exponent", "\u0661.\u0665\u0627\u0633\u061C+\u0661\u0660", 1.5e10},
    {"arabic exponent with hamza", "\u0661.\u0665\u0623\u0633\u061C+\u0661\u0660", 1.5e10},
    {"alef with hamza without seen ends", "2\u06233", 2},
    {"adlam exponent", "\U0001E951.\U0001E955\U0001E909+\U0001E951\U0001E950", 1.5e10},
    {"adlam small exponent", "2\U0001E92B-1", 0.2},
    {"arabic comma groups n'ko digits", "\u07C1\u060C\u07C2\u07C3\u07C4.\u07C5", 1234.5},
    {"ge'ez wa groups", "1\u12C8234\u12C8567", 1234567},
    {"ge'ez wa before two digits ends", "1\u12C823", 1},
    {"times without ten ends", "2\u00D73", 2},
    {"times ten without caret ends", "2\u00D7103", 2},
    {"alef without seen ends", "2\u06273", 2},
    {"exponent mark without digits ends", "2\u00D710^", 2},
    {"dollar before", "$5", 5},
    {"euro and blank before", "\u20AC 5", 5},
    {"minus then dollar", "-$5", -5},
    {"dollar then minus", "$-5", -5},
    {"rupee before", "\u20B912", 12},
    {"currency and blank then minus", "\u20AC -5", -5},
    {"narrow no-break space after euro", "\u20AC\u202F5.5", 5.5},
    {"two currency runs end", "$ $5", 0},
    {"currency after a sign and a blank", "- \u00A35", -5},
    {"currency letters are no sign", "US$5", 0},
    {"currency after the number ends it", "5\u20AC3", 5},
    {"figure dash", "\u20125", -5},
    {"en dash", "\u20133.5", -3.5},
    {"en dash in the exponent", "2e\u20131", 0.2},
    {"em dash is no minus", "\u20145", 0},
    {"times twenty-three is no exponent", "5\u00D723^2", 5},
    {"middle dot eleven is no exponent", "5\u00B711^2", 5},
    {"fullwidth point in a long text",
     "\uFF11\uFF12\uFF0E\uFF15"
     "0000000000000000000000000000000000000000000000000000000000000000000000",
     12.5},
};

// Rows here pair a notation that counts with a close one that does not: "1.5×10^+10" is 1.5e10,
// but "2×103" without the caret ends at 2, and "5×23^2" ends at 5 because the factor is not ten.
class NotationTest : public testing::TestWithParam<ReadCase> {};

TEST_P(NotationTest, ReadsTheNumberTheTextBeginsWith)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(calc::LeadingNumber(c.text), c.expected) << "text: '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, NotationTest, testing::ValuesIn(kNotationCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Runs kUnicodeNumberCases, the table that also holds malformed UTF-8. There the bytes before the
// damage still count: "12" followed by a cut-off sequence reads as 12, and an overlong encoding of
// a digit is not taken for that digit.
class UnicodeNumberTest : public testing::TestWithParam<ReadCase> {};

TEST_P(UnicodeNumberTest, ReadsTheNumberTheTextBeginsWith)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(calc::LeadingNumber(c.text), c.expected) << "text: '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, UnicodeNumberTest, testing::ValuesIn(kUnicodeNumberCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Here the digits alone pass the largest double, about 1.8 × 10^308, with no large exponent to
// give it away. Each text must raise Overflow instead of returning infinity or a number cut short.
TEST(LeadingNumber, BeyondTheRangeWithoutAnExponentOverflows)
{
    // 10^400. With "e-10" added it is 10^390, still far out of range, so an exponent that is
    // merely negative must not stop the overflow.
    const std::string hundreds = "1" + std::string(400, '0');
    // Becomes "1" and 140 groups of three zeros, which is 10^420. If the groups were not joined,
    // the text would read as 1 and the missing error would fail the test.
    std::string spaceGroups = "1";
    for (int group = 0; group < 140; ++group)
        spaceGroups += " 000";
    for (const std::string& text : {hundreds, hundreds + "e-10", "-" + hundreds, spaceGroups,
                                    "\u0661" + std::string(400, '0')}) {
        // A try block and not EXPECT_THROW, because the kind of the error is checked as well as
        // its type.
        try {
            (void)calc::LeadingNumber(text);
            // Only the first 12 bytes and the length are printed; these texts run to several
            // hundred characters.
            ADD_FAILURE() << "no error for " << text.substr(0, 12) << "... (" << text.size() << " bytes)";
        } catch (const ArithmeticError& e) {
            EXPECT_EQ(e.kind(), ArithmeticError::Overflow);
        }
    }
    // Far below the range, however it is written, reads as zero.
    EXPECT_EQ(calc::LeadingNumber("0." + std::string(400, '0') + "1"), 0.0);
    // 10^400 × 10^-800 is 10^-400, below the smallest double above zero (about 4.9 × 10^-324). The
    // digits alone would overflow, so the exponent must be counted before the range is judged.
    EXPECT_EQ(calc::LeadingNumber(hundreds + "e-800"), 0.0);
}

// The function gives 0 to 9 for a decimal digit of a script and -1 for other characters. The cases
// sit mostly at the edges of the digit runs, where an off-by-one in a table or a search shows
// first.
TEST(DecimalDigitValue, KnowsEveryScriptsDigits)
{
    EXPECT_EQ(calc::DecimalDigitValue(U'7'), 7);
    EXPECT_EQ(calc::DecimalDigitValue(U'\u0669'), 9);
    EXPECT_EQ(calc::DecimalDigitValue(U'\u06F0'), 0);
    EXPECT_EQ(calc::DecimalDigitValue(U'\U0001FBF9'), 9); // segmented digit nine, the last run
    // '/' and ':' are the ASCII neighbours of '0' and '9', so these two lines pin both ends of the
    // first run.
    EXPECT_EQ(calc::DecimalDigitValue(U'/'), -1);
    EXPECT_EQ(calc::DecimalDigitValue(U':'), -1);
    EXPECT_EQ(calc::DecimalDigitValue(U'\u066A'), -1); // just after the Arabic-Indic nine
    EXPECT_EQ(calc::DecimalDigitValue(U'\u00B9'), -1); // superscript one is not Nd
    // The last Unicode code point, well beyond the last run of digits: a search must end without a
    // match and not step past its table.
    EXPECT_EQ(calc::DecimalDigitValue(0x10FFFF), -1);
}

TEST(LeadingNumber, TooSmallNegativeReadsNegativeZero)
{
    const double value = calc::LeadingNumber("-1e-400");
    EXPECT_EQ(value, 0.0);
    // Needed besides the comparison above, which passes for either zero because -0.0 == 0.0. Only
    // the sign bit shows that the minus survived the underflow.
    EXPECT_TRUE(std::signbit(value));
}

TEST(LeadingNumber, BeyondTheDoubleRangeIsOverflow)
{
    // "1.8e308" lies just above the largest double. "1000e306" is 10^309: its digits and its
    // exponent are each harmless, and only together do they pass the range. The exponent of nines
    // must not wrap into a small or negative one.
    for (const char* text : {"1e400", "-1e400", "1.8e308", "99999e99999999999999999", "1000e306"}) {
        try {
            (void)calc::LeadingNumber(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const ArithmeticError& e) {
            EXPECT_EQ(e.kind(), ArithmeticError::Overflow) << text;
        }
    }
}

// A German locale makes the comma the decimal point of C functions such as strtod and printf.
// Reading and writing must not follow it: "1.5" stays 1.5, and the separator of a result comes
// from the argument alone.
TEST(LeadingNumber, ReadsLikeTheCLocaleWhateverTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer that this one
    // returns.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not generated";
    EXPECT_EQ(calc::LeadingNumber("1.5"), 1.5);
    EXPECT_EQ(calc::LeadingNumber("1,5"), 1.0);
    EXPECT_EQ(calc::ResultText(1.5, "."), "1.5");
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT and not ASSERT, because a failing ASSERT would return before this
    // line.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(LeadingNumber, ReadsLongTextsWhole)
{
    // 1048576 zeros. "1", that many zeros and "e-1048576" make exactly 1; in the second text the
    // exponent moves the point past the zeros and leaves 0.25. A reader that dropped digits after
    // some fixed length, or capped the exponent, would miss both values.
    const std::size_t zeros = 1 << 20;
    const std::string one = "1" + std::string(zeros, '0') + "e-" + std::to_string(zeros);
    EXPECT_EQ(calc::LeadingNumber(one), 1.0);
    const std::string quarter = "0." + std::string(zeros, '0') + "25e" + std::to_string(zeros);
    EXPECT_EQ(calc::LeadingNumber(quarter), 0.25);
}

// Both texts are UTF-8, and the test compares them byte for byte.
struct NormalizeCase {
    const char* text;
    const char* expected;
};

TEST(NormalizeDecimalComma, ReplacesOnlyTheFirstComma)
{
    const NormalizeCase cases[] = {
        {"", ""},           {"2,5", "2.5"}, {"2.5", "2.5"},
        {"1,2,3", "1.2,3"}, {",", "."},     {"\xD0\xB0\xD0\xB1,1", "\xD0\xB0\xD0\xB1.1"},
        {"3\u066B75", "3.75"},  {"1\u066B2,3", "1.2,3"}, {"1,2\u066B3", "1.2\u066B3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::NormalizeDecimalComma(c.text), c.expected) << c.text;
}

TEST(ReadOperand, AcceptsADecimalCommaOrPoint)
{
    // A single kind of mark keeps the first-comma rule, so "1,234" is 1.234. When both marks
    // occur, the last one is the decimal mark, provided the earlier ones form proper groups:
    // "1,234.5" is 1234.5 and "1,23,45,678.5", in twos before a final three, is 12345678.5. The
    // first group may be long, as in "12345,678.9". Mixed group sizes, or a further mark after the
    // decimal mark, fall back to the first comma: "1.234,5,6" is 1.234.
    const ReadCase cases[] = {
        {"comma", "2,5", 2.5},
        {"point", "2.5", 2.5},
        {"second comma ends", "1,2,3", 1.2},
        {"comma first", ",5", 0.5},
        {"comma last", "5,", 5},
        {"point then comma", "1.5,5", 1.5},
        {"grouped with comma", "1 000,5", 1000.5},
        {"grouped with no-break space",
         "-1\xC2\xA0"
         "234,5",
         -1234.5},
        {"exponent", "1,5E+17", 1.5e17},
        {"arabic decimal separator", "3\u066B75", 3.75},
        {"arabic separator before comma", "1\u066B2,3", 1.2},
        {"comma before arabic separator", "1,2\u066B3", 1.2},
        {"arabic separator and exponent", "1\u066B5E+20", 1.5e20},
        {"negative arabic exponent", "-2\u066B5E-07", -2.5e-7},
        {"swiss grouping with comma", "1\u2019234,5", 1234.5},
        {"thin space grouping with comma", "1\u2009234,5", 1234.5},
        {"second comma stays an end", "1,2,3", 1.2},
        {"fullwidth comma", "\uFF11\uFF12\uFF13\uFF0C\uFF15", 123.5},
        {"fullwidth comma before a comma", "1\uFF0C2,3", 1.2},
        {"comma then exponent", "1,5\u00D710^+10", 1.5e10},
        {"cyrillic exponent with comma", "1,5\u0415+10", 1.5e10},
        {"space in the fraction ends", "3,14 15", 3.14},
        // A number with both decimal marks reads as written.
        {"comma groups, point", "1,234.5", 1234.5},
        {"comma groups, point, more groups", "12,345,678.9", 12345678.9},
        {"point groups, comma", "1.234,56", 1234.56},
        {"point groups, comma, more groups", "1.234.567,89", 1234567.89},
        {"point group after a currency sign", "\u20AC 1.234,56", 1234.56},
        {"comma group after a negative currency", "-$1,234.50", -1234.5},
        {"comma group, point, nothing after", "1,234.", 1234},
        {"grouped with exponent", "1,234.5e3", 1234500},
        {"fullwidth groups and point", "\uFF11\uFF0C\uFF12\uFF13\uFF14\uFF0E\uFF15", 1234.5},
        {"grouped with ignorables", "1\u200B,234\u200B.5", 1234.5},
        {"arabic-indic digits grouped", "\u0661,\u0662\u0663\u0664.\u0665", 1234.5},
        // Every other text keeps the first-comma rule.
        {"comma group alone", "1,234", 1.234},
        {"two comma groups alone", "1,234,567", 1.234},
        {"point groups alone", "1.234.567", 1.234},
        {"short group, point", "1,5.3", 1.5},
        {"long group, point", "1,2345.6", 1.2345},
        {"long first group, point", "12345,678.9", 12345678.9},
        {"indian groups", "1,23,45,678.5", 12345678.5},
        {"indian groups with point groups", "12.34.567,5", 1234567.5},
        {"a mark after the decimal mark keeps the first-comma rule", "1,234,567.890.1", 1.234},
        {"a comma after the decimal mark keeps the first-comma rule", "1.234,5,6", 1.234},
        {"group of two before the last mark", "1,234,56.7", 1.234},
        {"groups of two and three mixed", "1,234,56,789.5", 1.234},
        {"group of two alone", "1,23.4", 1.23},
        {"point group then comma group then point", "1.234,567.8", 1.234},
        // The first comma stays the decimal point in a long text too.
        {"long text keeps the first comma",
         "1,2,3                                                                    x", 1.2},
    };
    // EXPECT and not ASSERT, so that one run reports all failing rows, each by its name.
    for (const auto& c : cases)
        EXPECT_EQ(calc::ReadOperand(c.text), c.expected) << c.name;
}

// ------------------------------------------------------------- arithmetic

struct ApplyCase {
    const char* name;
    Operator op;
    // The order of a and b matters for two operators: Subtract expects a - b and Divide a / b.
    double a, b, expected;
};

TEST(ApplyOperator, ComputesOneRoundedOperation)
{
    // Neither underflow nor rounding may count as an error. 1e-300 squared is 1e-600 and becomes
    // 0; 1e-160 squared is about 1e-320, a subnormal. kMax + 1 is kMax again, because doubles of
    // that size lie 2^971 apart and the 1 is rounded away.
    const ApplyCase cases[] = {
        {"add", Operator::Add, 1.5, 2.25, 3.75},
        {"first minus second", Operator::Subtract, 7, 10, -3},
        {"multiply", Operator::Multiply, -2.5, 4, -10},
        {"first divided by second", Operator::Divide, 1, 4, 0.25},
        {"underflow to zero is no error", Operator::Multiply, 1e-300, 1e-300, 0},
        {"subnormal result is no error", Operator::Multiply, 1e-160, 1e-160, 1e-160 * 1e-160},
        {"inexact is no error", Operator::Divide, 1, 3, 1.0 / 3},
        {"zero divided", Operator::Divide, 0, 5, 0},
        {"largest stays finite", Operator::Add, kMax, 1, kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::ApplyOperator(c.op, c.a, c.b), c.expected) << c.name;
}

// Like ApplyCase, but the outcome is the kind of error instead of a value.
struct ErrorCase {
    const char* name;
    Operator op;
    double a, b;
    ArithmeticError::Kind kind;
};

// These operands are known to the compiler here: the check is that the
// optimised build still performs the operation between the flag calls.
TEST(ApplyOperator, ReportsTheFloatingPointExceptionRaised)
{
    // IEEE arithmetic separates the two divisions by zero: a nonzero number divided by 0 raises
    // divide-by-zero, while 0 / 0 raises invalid. The overflow rows cover each of the four
    // operators, kMax / 0.5 being twice the largest double.
    const ErrorCase cases[] = {
        {"one by zero", Operator::Divide, 1, 0, ArithmeticError::DivisionByZero},
        {"minus one by zero", Operator::Divide, -1, 0, ArithmeticError::DivisionByZero},
        {"zero by zero", Operator::Divide, 0, 0, ArithmeticError::InvalidOperation},
        {"product too large", Operator::Multiply, 1e300, 1e300, ArithmeticError::Overflow},
        {"sum too large", Operator::Add, kMax, kMax, ArithmeticError::Overflow},
        {"difference too large", Operator::Subtract, -kMax, kMax, ArithmeticError::Overflow},
        {"quotient too large", Operator::Divide, kMax, 0.5, ArithmeticError::Overflow},
    };
    for (const auto& c : cases) {
        try {
            // The result is kept so that the failure message can show what came back in place of
            // the error.
            const double r = calc::ApplyOperator(c.op, c.a, c.b);
            ADD_FAILURE() << c.name << ": returned " << r;
        } catch (const ArithmeticError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": got " << KindName(e.kind());
        }
    }
}

TEST(ApplyOperator, IgnoresFlagsRaisedBeforeIt)
{
    // Floating-point flags are sticky: once raised they stay set until something clears them.
    // Without a fresh start inside ApplyOperator, these three would make 1 + 2 look like a failed
    // operation.
    std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    EXPECT_EQ(calc::ApplyOperator(Operator::Add, 1, 2), 3);
}

// ------------------------------------------------------------ result text

struct TextCase {
    const char* name;
    double x;
    // A string and not a character, since a locale's separator may take several bytes in UTF-8, as
    // U+066B does in the last row.
    const char* separator;
    const char* expected;
};

TEST(ResultText, WritesFifteenDigitsLikePercentG)
{
    // Plain notation holds for decimal exponents from -4 to 14, so 1e14 is written out and 1e15
    // becomes "1E+15". The largest double is an exception to the fifteen digits: rounded to them
    // it would be 1.79769313486232E+308, which is above the range and could not be read back, so
    // it takes 17. Subnormals hold less precision and show fewer digits.
    const TextCase cases[] = {
        {"sum of tenths", 0.1 + 0.2, ".", "0.3"},
        {"one third", 1.0 / 3, ".", "0.333333333333333"},
        {"two thirds rounds up", 2.0 / 3, ".", "0.666666666666667"},
        {"large product", 123456789.0 * 1000000000.0, ".", "1.23456789E+17"},
        {"exponent below -4", 0.00001, ".", "1E-05"},
        {"exponent -4 is plain", 0.0001, ".", "0.0001"},
        {"exponent 15", 1e15, ".", "1E+15"},
        {"exponent 14 is plain", 1e14, ".", "100000000000000"},
        {"three digit exponent", 1e100, ".", "1E+100"},
        {"decimal comma", 3.75, ",", "3,75"},
        {"whole number", 4, ".", "4"},
        {"negative", -3, ".", "-3"},
        {"negative zero", -0.0, ",", "0"},
        {"negative small with comma", -2.5e-7, ",", "-2,5E-07"},
        {"rounding to 15 digits", 123456789012345678.0, ".", "1.23456789012346E+17"},
        {"subnormal with the digits it holds", 1e-320, ".", "1E-320"},
        {"subnormal one tenth of the smallest normal", 1e-310, ",", "1E-310"},
        {"subnormal quotient", 1e-310 / 3, ".", "3.333333333333E-311"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), ".", "5E-324"},
        {"negative subnormal", -2.5e-315, ",", "-2,5E-315"},
        {"smallest normal keeps fifteen digits", std::numeric_limits<double>::min(), ".", "2.2250738585072E-308"},
        {"largest double needs 17 digits", kMax, ".", "1.7976931348623157E+308"},
        {"negative largest", -kMax, ",", "-1,7976931348623157E+308"},
        {"largest whose 15 digits read back", 1.79769313486231e308, ".", "1.79769313486231E+308"},
        {"separator of several bytes", 2.5, "\xD9\xAB",
         "2\xD9\xAB"
         "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::ResultText(c.x, c.separator), c.expected) << c.name;
}

// Every normal double is written as C's %.15G writes it, with the
// separator put in and no "+" dropped from the exponent.
TEST(ResultText, IsPercentFifteenGForEveryNormalDouble)
{
    // A fixed seed repeats the same cases on each run with the same standard library. Another
    // library may draw other numbers, because the standard fixes the engine's output but not that
    // of the distributions.
    std::mt19937_64 random(20261224);
    std::uniform_int_distribution<int> exponent(-310, 310);
    std::uniform_int_distribution<int> digits(1, 17);
    for (int i = 0; i < 300000; ++i) {
        double x;
        // A third of the cases are random bit patterns, which spread over all exponents but also
        // give infinities and NaNs. Those are skipped further down.
        if (i % 3 == 0) {
            std::uint64_t bits = random();
            // Copying the bytes is the defined way to reinterpret them; reading the integer
            // through a double pointer would break the aliasing rules.
            std::memcpy(&x, &bits, sizeof x);
        } else {
            // Short decimals, the results people mostly see.
            const int count = digits(random);
            // A whole number of `count` digits: with count 3, a draw of 4.567 becomes 456.
            const double mantissa = std::floor(std::uniform_real_distribution<double>(1, 10)(random) *
                                               std::pow(10.0, count - 1));
            // Puts the leading digit at the drawn power of ten: 456 with exponent 7 becomes 456 ×
            // 10^5, that is 4.56E+07.
            x = mantissa * std::pow(10.0, exponent(random) - count + 1);
        }
        // Leaves out zeros, subnormals, infinities and NaNs, and the top of the range. From
        // 1.797693134862315e308 on, fifteen digits round up to a number above the largest double,
        // and ResultText deliberately departs from %.15G there.
        if (!std::isnormal(x) || std::fabs(x) >= 1.797693134862315e308) continue;
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.15G", x);
        std::string expected = printed;
        // Whole numbers written without an exponent have no point, so there may be nothing to
        // replace.
        if (const std::size_t point = expected.find('.'); point != std::string::npos) expected[point] = ',';
        // ASSERT stops at the first mismatch; a systematic error could otherwise print up to
        // 300000 failures.
        ASSERT_EQ(calc::ResultText(x, ","), expected) << "x = " << x << " seed 20261224 case " << i;
    }
}

// A result pasted back into an operand box gives the same text again.
TEST(ResultText, ReadsBackToTheSameText)
{
    // The largest doubles, whose 15-digit rounding lies beyond the range.
    for (double x = kMax; x > 1.7976931348623e308; x = std::nextafter(x, 0.0)) {
        // The outer loop walks down one double at a time, fewer than a hundred in all, so both
        // signs of each can be checked.
        for (const double signed_x : {x, -x}) {
            const std::string text = calc::ResultText(signed_x, ",");
            // The text is what must survive the round trip, not the double: several doubles share
            // one 15-digit text, and any of them may come back as long as it is written the same
            // way.
            ASSERT_EQ(calc::ResultText(calc::ReadOperand(text), ","), text) << signed_x;
            // Counts the significant digits before the "E" by taking off the separator and, if
            // present, the minus. In "1,7976931348623157E+308" the "E" is at index 18, which
            // leaves 17.
            const std::size_t digits = text.find('E') - (text.front() == '-' ? 2 : 1);
            // Seventeen significant digits are enough to identify any double, so a longer text
            // would carry digits without meaning.
            ASSERT_LE(digits, 17U) << text;
        }
    }
    std::mt19937_64 random(20261222);
    // Wider than the range of double at both ends, so that zeros, subnormals and infinities turn
    // up as well.
    std::uniform_int_distribution<int> exponent(-330, 310);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 200000; ++i) {
        double x;
        if (i % 2 == 0) {
            std::uint64_t bits = random();
            std::memcpy(&x, &bits, sizeof x);
        } else {
            x = mantissa(random) * std::pow(10.0, exponent(random));
        }
        // Only infinities and NaNs are left out. Unlike the comparison with %.15G, this test keeps
        // zeros and subnormals, since their texts must read back too.
        if (!std::isfinite(x)) continue;
        // The three decimal marks that ReadOperand accepts; the last takes two bytes in UTF-8.
        for (const char* separator : {".", ",", "\u066B"}) {
            const std::string text = calc::ResultText(x, separator);
            ASSERT_EQ(calc::ResultText(calc::ReadOperand(text), separator), text)
                << "x = " << x << " seed 20261222 case " << i;
        }
    }
}

// ------------------------------------------------- digits of the operands

// A decimal as digits and the power of ten of the last one, with no zeros
// at either end of the digits ("-0.0120" is {true, "12", -3}); zero is
// {false, "", 0}. Texts and integers are both turned into one to compare.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    // Comparing field by field compares values only because Trimmed gives each value a single
    // form: 10 and 1 × 10^1 both become {false, "1", 1}. A Decimal built by hand must keep to that
    // form.
    bool operator==(const Decimal&) const = default;
};

// GoogleTest uses this operator to print a Decimal when an assertion fails; -0.012 appears as
// "-12e-3".
std::ostream& operator<<(std::ostream& out, const Decimal& d)
{
    return out << (d.negative ? "-" : "") << (d.digits.empty() ? "0" : d.digits) << "e" << d.exponent;
}

// Leading zeros go without a trace, while each trailing zero removed raises the exponent by one:
// "0120" with exponent -4 becomes "12" with exponent -3, both 0.012.
Decimal Trimmed(bool negative, std::string digits, int exponent)
{
    const std::size_t first = digits.find_first_not_of('0');
    // Covers an empty text as well as one of zeros only. The sign is dropped, so -0 equals 0. Past
    // this point a nonzero digit is certain, so the loop below ends before the string is empty.
    if (first == std::string::npos) return {};
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return {negative, digits, exponent};
}

// The decimal a result text stands for: digits, one separator, an "E" and
// its exponent.
Decimal DecimalOfText(const std::string& text, const std::string& separator)
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool afterPoint = false;
    // The loop has no step of its own because each branch moves ahead by a different amount. The
    // separator must not be empty: it would match at each position and the loop would not advance.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '-') {
            negative = true;
            ++i;
        } else if (text.compare(i, separator.size(), separator) == 0) {
            afterPoint = true;
            i += separator.size();
        } else if (text[i] == 'E') {
            // Added and not assigned, since the decimals have already lowered the exponent:
            // "1.5E+10" has reached -1 at the "E" and ends as "15" with exponent 9. std::stoi
            // takes the sign and any leading zero, as in "E-05". A minus in the exponent is
            // consumed here, so it is not mistaken for the number's own sign.
            exponent += std::stoi(text.substr(i + 1));
            break;
        } else {
            digits += text[i++];
            // Each digit after the separator moves the last place down by one, so "3.75" gives
            // "375" with exponent -2.
            if (afterPoint) --exponent;
        }
    }
    return Trimmed(negative, digits, exponent);
}

// The decimal `units` × 10^exponent.
Decimal DecimalOfUnits(std::int64_t units, int exponent)
{
    const std::string digits = std::to_string(units);
    // The minus is cut from the text and the number is not negated, so even the smallest 64-bit
    // integer, which has no positive counterpart, would convert correctly.
    return units < 0 ? Trimmed(true, digits.substr(1), exponent) : Trimmed(false, digits, exponent);
}

// The two decimals of `digits` significant digits next to d: d cut off, and
// one unit of its last digit further from zero.
std::pair<Decimal, Decimal> Neighbours(const Decimal& d, std::size_t digits)
{
    // The number of digits cut off, by which the exponent rises. d must have at least `digits`
    // digits; the one caller asks for 15 only when there are more.
    const int cut = static_cast<int>(d.digits.size() - digits);
    std::string kept = d.digits.substr(0, digits);
    const Decimal toward = Trimmed(d.negative, kept, d.exponent + cut);
    std::size_t i = kept.size();
    // Adds one with carry. For "1996" cut to three digits, `kept` is "199": both nines become
    // zeros and the 1 becomes 2, giving "200". The neighbours are then 1990 and 2000.
    while (i > 0 && kept[i - 1] == '9')
        kept[--i] = '0';
    // The digits were all nines: "999" has become "000" and turns into "1000". Trimmed then
    // reduces that to a single 1 and a higher exponent.
    if (i == 0)
        kept.insert(kept.begin(), '1');
    else
        ++kept[i - 1];
    return {toward, Trimmed(d.negative, kept, d.exponent + cut)};
}

// Runs the whole command through the boxes, from typed texts to the text shown, so these tests
// cover reading, arithmetic and writing together. An ArithmeticError passes through to the caller.
std::string RunText(const std::string& first, Operator op, const std::string& second,
                    const std::string& separator = ".")
{
    RecordingView view(first, second);
    calc::RunOperator(view, op, separator);
    return view.Text(Box::Text3);
}

struct RunCase {
    const char* name;
    const char* text1;
    const char* text2;
    Operator op;
    // Applies to the written result only; the operands may use a comma or a point whatever it is.
    const char* separator;
    const char* expected;
};

// Close operands differ in digits the double rounding does not reach; the
// result shows those, not the rounding of each operand.
TEST(RunOperator, WritesTheDigitsItsOperandsDetermine)
{
    // Doubles near 100000 lie 2^-36, about 1.5e-11, apart, so 99999.99 and 99999.98 are stored
    // slightly off and their difference is not quite 0.01. Fifteen digits of it would show that
    // error; the expected text drops it. The later rows guard the other side: digits that the
    // operands do determine, as in 1 / 3 or a difference of 1E-16, must not be shortened away.
    const RunCase cases[] = {
        {"prices a cent apart", "99999.99", "99999.98", Operator::Subtract, ".", "0.01"},
        {"a cent on a hundred million", "100000000.01", "100000000", Operator::Subtract, ".", "0.01"},
        {"nine cents", "1234567.89", "1234567.8", Operator::Subtract, ".", "0.09"},
        {"meter readings", "86251.76", "86250.82", Operator::Subtract, ".", "0.94"},
        {"three decimals on nine digits", "123456789.123", "123456789", Operator::Subtract, ".", "0.123"},
        {"five decimals", "25.06714", "25.06159", Operator::Subtract, ".", "0.00555"},
        {"negative difference", "0.60338", "0.60366", Operator::Subtract, ".", "-0.00028"},
        {"decimal commas", "86251,76", "86250,82", Operator::Subtract, ".", "0.94"},
        {"a comma locale", "99999,99", "99999,98", Operator::Subtract, ",", "0,01"},
        {"reported: 49.8 - 2.1", "49.8", "2.1", Operator::Subtract, ".", "47.7"},
        {"reported: 500.10 - 400", "500.10", "400", Operator::Subtract, ".", "100.1"},
        {"reported: 0.1 + 0.2", "0.1", "0.2", Operator::Add, ".", "0.3"},
        {"reported: 0.3 - 0.1", "0.3", "0.1", Operator::Subtract, ".", "0.2"},
        {"reported: a sum of amounts", "491089.14", "491089.15", Operator::Add, ".", "982178.29"},
        {"a difference in exponent form", "1.0000000001", "1.0000000002", Operator::Subtract, ".", "-1E-10"},
        {"sixteen-digit operands a unit apart", "0.1234567890123456", "0.1234567890123455",
         Operator::Subtract, ".", "1E-16"},
        // Digits that are really there stay.
        {"one third", "1", "3", Operator::Divide, ".", "0.333333333333333"},
        {"two thirds", "2", "3", Operator::Divide, ".", "0.666666666666667"},
        {"a product rounded just below", "1,15", "100", Operator::Multiply, ".", "115"},
        {"a subnormal quotient", "1e-310", "1", Operator::Divide, ".", "1E-310"},
        {"the largest double", "1.7976931348623157e308", "0", Operator::Add, ".", "1.7976931348623157E+308"},
        {"next to the largest double", "1.7976931348623157e308", "1e292", Operator::Subtract, ".",
         "1.7976931348623155E+308"},
        {"the smallest normal double", "2.2250738585072014e-308", "0", Operator::Add, ".",
         "2.2250738585072E-308"},
        {"the smallest double", "5e-324", "0", Operator::Add, ".", "5E-324"},
        {"seventeen-digit operands", "0.12345678901234567", "0.1", Operator::Subtract, ".",
         "0.0234567890123457"},
        {"seventeen-digit operands that read alike", "1.2345678901234567", "1.2345678901234566",
         Operator::Subtract, ".", "0"},
        {"a sum without cancellation", "1", "2e-15", Operator::Add, ".", "1"},
        {"a large whole difference", "12345678901234567", "12345678901234566", Operator::Subtract, ".", "2"},
        // The bound counts the rounding of the difference itself: without
        // it, 79.4566922094351.
        {"a difference rounded as it is stored", "376.377078507", "296.92038629756496", Operator::Subtract, ".",
         "79.456692209435"},
    };
    for (const auto& c : cases) {
        const std::string text = RunText(c.text1, c.op, c.text2, c.separator);
        EXPECT_EQ(text, c.expected) << c.name;
        // The result pasted back is the value shown.
        EXPECT_EQ(calc::ResultText(calc::ReadOperand(text), c.separator), text) << c.name;
    }
}

// A random amount: up to 12 significant digits and up to 6 decimals, as
// units of 10^-6 and as the text typed.
struct Amount {
    // An exact integer, so expected sums need no floating point. Twelve digits with no decimals
    // give less than 10^18, well within 64 bits.
    std::int64_t micros;
    std::string text;
};

// significand × 10^-decimals as typed: at least one digit before the point.
std::string AmountText(std::int64_t significand, int decimals)
{
    const std::string digits = std::to_string(significand < 0 ? -significand : significand);
    const std::size_t places = static_cast<std::size_t>(decimals);
    // Pads with zeros until one digit is left before the point: 5 with two decimals becomes "005"
    // and then "0.05". Longer numbers get no padding.
    const std::string padded =
        std::string(digits.size() <= places ? places + 1 - digits.size() : 0, '0') + digits;
    const std::string text =
        places == 0 ? padded
                    : padded.substr(0, padded.size() - places) + "." + padded.substr(padded.size() - places);
    // The sign goes on last, so that the padding zeros cannot end up in front of it.
    return (significand < 0 ? "-" : "") + text;
}

// Scales up to six decimals, which `decimals` must not exceed: 1234 with two decimals is
// multiplied by 10 four times, giving 12340000 millionths and the text "12.34".
Amount AmountOf(std::int64_t significand, int decimals)
{
    std::int64_t micros = significand;
    for (int i = decimals; i < 6; ++i)
        micros *= 10;
    return {micros, AmountText(significand, decimals)};
}

// Sums and differences of amounts, half of them close together, show their
// exact decimal result, worked out here in integers; where that has more
// than 15 digits, one of its 15-digit neighbours.
TEST(RunOperator, SumsAndDifferencesShowTheExactDecimal)
{
    std::mt19937_64 random(20261226);
    std::uniform_int_distribution<int> digitCount(1, 12);
    std::uniform_int_distribution<int> decimals(0, 6);
    // A number of at most `digits` digits with either sign: three digits draw from -999 to 999,
    // zero included.
    const auto significand = [&](int digits) {
        std::int64_t limit = 1;
        for (int i = 0; i < digits; ++i)
            limit *= 10;
        return std::uniform_int_distribution<std::int64_t>(-limit + 1, limit - 1)(random);
    };
    int shortened = 0;
    for (int i = 0; i < 20000; ++i) {
        const int firstDecimals = decimals(random);
        const std::int64_t firstSignificand = significand(digitCount(random));
        const Amount first = AmountOf(firstSignificand, firstDecimals);
        Amount second;
        // Even cases are close pairs: with the same number of decimals, the operands differ by at
        // most 9999 units of the last place. That is where cancellation leaves few reliable
        // digits.
        if (i % 2 == 0) {
            // Leading digits agree: the same scale, a few last digits apart.
            const std::int64_t apart = significand(std::uniform_int_distribution<int>(1, 4)(random));
            second = AmountOf(firstSignificand + apart, firstDecimals);
        } else {
            second = AmountOf(significand(digitCount(random)), decimals(random));
        }
        // The remainder by 4 combines with the even and odd cases above, so close and unrelated
        // pairs are each both subtracted and added, a quarter of the cases apiece.
        const Operator op = i % 4 < 2 ? Operator::Subtract : Operator::Add;
        // At most 2 x 10^18 units: no overflow.
        const std::int64_t exact =
            op == Operator::Add ? first.micros + second.micros : first.micros - second.micros;
        const Decimal expected = DecimalOfUnits(exact, -6);
        const std::string text = RunText(first.text, op, second.text);
        const Decimal shown = DecimalOfText(text, ".");
        const std::string context = first.text + (op == Operator::Add ? " + " : " - ") + second.text +
                                    " shows " + text + ", seed 20261226 case " + std::to_string(i);
        if (expected.digits.size() <= 15) {
            ASSERT_EQ(shown, expected) << context;
        } else {
            // The shown text is rounded from a double, which may lie on either side of the exact
            // value, so cutting off and rounding away are both accepted. Anything further away is
            // not.
            const auto [toward, away] = Neighbours(expected, 15);
            ASSERT_TRUE(shown == toward || shown == away) << context << ", not " << toward << " or " << away;
        }
        char fifteen[64];
        std::snprintf(fifteen, sizeof fifteen, "%.15G",
                      calc::ReadOperand(first.text) - calc::ReadOperand(second.text));
        // Counts the subtractions whose text differs from plain fifteen-digit printing of the same
        // difference. The comparison adds 0 or 1.
        shortened += op == Operator::Subtract && text != fifteen;
    }
    // Most close differences show fewer digits than %.15G would.
    EXPECT_GT(shortened, 2500);
}

// Products and quotients whose exact value has at most 15 digits show it.
TEST(RunOperator, ProductsAndQuotientsShowTheExactDecimal)
{
    std::mt19937_64 random(20261227);
    // Two seven-digit factors have a product below 10^14, at most 14 digits, so the exact result
    // fits the fifteen that are shown.
    std::uniform_int_distribution<std::int64_t> seven(-9999999, 9999999);
    std::uniform_int_distribution<int> decimals(0, 4);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t x = seven(random);
        std::int64_t y = seven(random);
        // y is also the divisor below, and zero would raise an error instead of giving a quotient.
        // x may be zero.
        if (y == 0) y = 7;
        const int xDecimals = decimals(random);
        const int yDecimals = decimals(random);
        const std::string xText = AmountText(x, xDecimals);
        const std::string yText = AmountText(y, yDecimals);
        // The exact product as a text. Divided by y it must give x back, so the division is tested
        // on a quotient known to end after a few digits.
        const std::string product = AmountText(x * y, xDecimals + yDecimals);
        const Decimal exact = DecimalOfUnits(x * y, -(xDecimals + yDecimals));
        const std::string context = " seed 20261227 case " + std::to_string(i);
        ASSERT_EQ(DecimalOfText(RunText(xText, Operator::Multiply, yText), "."), exact)
            << xText << " x " << yText << context;
        ASSERT_EQ(DecimalOfText(RunText(product, Operator::Divide, yText), "."),
                  DecimalOfUnits(x, -xDecimals))
            << product << " : " << yText << context;
    }
}

// The exact value of a finite double.
mpq_class Exact(double x)
{
    mpq_class q(x); // GMP converts a double exactly
    return q;
}

// The exact value of a result text.
mpq_class Exact(const Decimal& d)
{
    // Zero is stored with no digits at all, and GMP does not accept an empty string as a number.
    mpz_class value(d.digits.empty() ? "0" : d.digits);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(d.exponent)));
    mpq_class q = d.exponent >= 0 ? mpq_class(value * power) : mpq_class(value, power);
    // The two-part constructor does not reduce the fraction, while GMP's arithmetic and
    // comparisons expect lowest terms: 5/10 has to become 1/2 first.
    q.canonicalize();
    return d.negative ? mpq_class(-q) : q;
}

// The distance from a double to its neighbour above, as a power of two.
mpq_class ExactUlp(double x)
{
    int exponent = 0;
    std::frexp(x, &exponent);
    // std::frexp gives a fraction from 0.5 up to 1, and a normal double has 53 significant bits,
    // so the last one is worth 2^(exponent - 53). For 1.0 the exponent is 1 and the step 2^-52.
    // Subnormals and zero share the fixed step 2^-1074.
    const int power = std::fpclassify(x) == FP_NORMAL ? exponent - 53 : -1074;
    mpz_class two(1);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 2, static_cast<unsigned long>(std::abs(power)));
    // `two` holds 1, so the result is the scale itself or its reciprocal. One over a power of two
    // is already in lowest terms and needs no canonicalize().
    return power >= 0 ? mpq_class(two * scale) : mpq_class(two, scale);
}

// A decimal a few ulps from x is taken just inside the bound and left just
// outside it: the distance counts the decimal's own difference from its
// nearest double, which is a good part of an ulp.
TEST(ResultText, KeepsToTheBoundExactly)
{
    struct Case {
        const char* name;
        double x;
        const char* decimal;
        const char* outside; // what is written when the decimal lies outside
    };
    // Climbs one double at a time. It moves upwards in value, so the negative case below negates
    // the result instead of passing in a negative number.
    const auto ulpsAbove = [](double x, int ulps) {
        for (int i = 0; i < ulps; ++i)
            x = std::nextafter(x, kMax);
        return x;
    };
    // Five steps above 0.9, each 2^-53 or about 1.1e-16, give roughly 0.90000000000000058. Fifteen
    // digits round that up to 0.900000000000001, while the decimal 0.9 is still near enough to be
    // chosen if the bound allows it.
    const Case cases[] = {
        {"a quotient's power of ten", ulpsAbove(0.9, 5), "0.9", "0.900000000000001"},
        {"a product's power of ten", ulpsAbove(7e22, 6), "7E+22", "7.00000000000001E+22"},
        {"a negative result", -ulpsAbove(0.9, 5), "-0.9", "-0.900000000000001"},
    };
    for (const auto& c : cases) {
        const mpq_class distance = abs(Exact(DecimalOfText(c.decimal, ".")) - Exact(c.x));
        // A millionth more or less than the exact distance. That margin is tiny beside an ulp, yet
        // far larger than the rounding in get_d(), so each bound surely falls on its intended
        // side.
        const double justInside = mpq_class(distance * mpq_class(1000001, 1000000)).get_d();
        const double justOutside = mpq_class(distance * mpq_class(999999, 1000000)).get_d();
        EXPECT_EQ(calc::ResultText(c.x, justInside, "."), c.decimal) << c.name;
        EXPECT_EQ(calc::ResultText(c.x, justOutside, "."), c.outside) << c.name;
    }
}

// Over random doubles, many of them close, the value shown lies within the
// error bound of the double result, worked out here exactly; or it is the
// 15-digit text of the result, where no shorter decimal does.
TEST(ResultText, LiesWithinTheErrorBound)
{
    std::mt19937_64 random(20261228);
    // The draws are cast to Operator below, so the four operators must keep the values 0 to 3.
    std::uniform_int_distribution<int> ops(0, 3);
    std::uniform_int_distribution<int> ulps(-1000, 1000);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_real_distribution<double> mantissa(1, 10);
    int within = 0;
    for (int i = 0; i < 100000; ++i) {
        double a;
        if (i % 2 == 0) {
            std::uint64_t bits = random();
            std::memcpy(&a, &bits, sizeof a);
        } else {
            a = mantissa(random) * std::pow(10.0, exponent(random));
        }
        if (!std::isfinite(a)) continue;
        double b = a;
        // Every third case takes an unrelated second operand. The others start from a and move by
        // the drawn number of steps, once or twice over, so at most 2000 doubles away.
        if (i % 3 == 0) {
            std::uint64_t bits = random();
            std::memcpy(&b, &bits, sizeof b);
        } else {
            // A few thousand ulps apart: the shown digits come from the bound.
            for (int step = ulps(random) * (i % 3); step != 0; step -= step > 0 ? 1 : -1)
                b = std::nextafter(b, step > 0 ? kMax : -kMax);
        }
        if (!std::isfinite(b)) continue;
        const Operator op = static_cast<Operator>(ops(random));
        double r = 0;
        try {
            r = calc::ApplyOperator(op, a, b);
        } catch (const ArithmeticError&) {
            // A pair that overflows or divides by zero has no result to write, so there is nothing
            // to check.
            continue;
        }
        const std::string text = calc::ResultText(r, calc::ErrorBound(op, a, b, r), ".");
        const std::string fifteen = calc::ResultText(r, ".");
        // For sums and differences the bound is half an ulp for each operand's own rounding and
        // half for the result's. Products and quotients carry relative errors, taken as 2^-53 for
        // each of the same three roundings, hence 3 × |r| / 2^53. It is computed in exact
        // fractions, independently of ErrorBound.
        const mpq_class bound = op == Operator::Add || op == Operator::Subtract
                                    ? mpq_class((ExactUlp(a) + ExactUlp(b) + ExactUlp(r)) / 2)
                                    : mpq_class(abs(Exact(r)) * 3 / mpq_class(mpz_class(1) << 53));
        const mpq_class distance = abs(Exact(DecimalOfText(text, ".")) - Exact(r));
        std::ostringstream context;
        context.precision(17);
        context << a << " op " << static_cast<int>(op) << " " << b << " = " << r << " shows " << text
                << ", seed 20261228 case " << i;
        // Only a text that departs from the fifteen digits has to justify itself: it must lie
        // within the bound and be shorter. An equal text is accepted as the fallback.
        if (text != fifteen) {
            ASSERT_LE(distance, bound) << context.str();
            ASSERT_LT(DecimalOfText(text, ".").digits.size(), DecimalOfText(fifteen, ".").digits.size())
                << context.str();
            ++within;
        }
    }
    // Fails if shortening hardly ever happens, in which case the assertions in the loop would have
    // checked almost nothing.
    EXPECT_GT(within, 10000);
}

// --------------------------------------------------------------- commands

TEST(RunOperator, WritesTheResultIntoText3)
{
    // Empty and blank boxes count as 0, so two of them add up to "0". The last row feeds a
    // displayed result back in as an operand and expects the same text in the same locale.
    const RunCase cases[] = {
        {"both empty", "", "", Operator::Add, ".", "0"},
        {"both blank", " ", " ", Operator::Add, ".", "0"},
        {"commas, comma locale", "1,5", "2,25", Operator::Add, ",", "3,75"},
        {"commas, point locale", "1,5", "2,25", Operator::Add, ".", "3.75"},
        {"comma and point alike", "2,5", "2.5", Operator::Subtract, ".", "0"},
        {"first minus second", "7", "10", Operator::Subtract, ".", "-3"},
        {"first divided by second", "1", "4", Operator::Divide, ",", "0,25"},
        {"letters after digits", "12abc", "abc", Operator::Add, ".", "12"},
        {"tiny product is zero", "1e-300", "1e-300", Operator::Multiply, ".", "0"},
        {"negative zero product", "-0", "5", Operator::Multiply, ".", "0"},
        {"grouped digits", "1 000,5", "0", Operator::Add, ".", "1000.5"},
        {"result pasted back", "3,75", "0", Operator::Add, ",", "3,75"},
    };
    for (const auto& c : cases) {
        // Text3 starts with other content, which shows that the result replaces it and is not
        // appended.
        RecordingView view(c.text1, c.text2, "999 typed by the user");
        calc::RunOperator(view, c.op, c.separator);
        EXPECT_EQ(view.Text(Box::Text3), c.expected) << c.name;
        // The exact sequence: each operand is read once, Text1 first, then a single write. Text3
        // is not read, and no intermediate text appears in it.
        const std::vector<std::string> expectedLog = {"read Text1", "read Text2",
                                                      std::string("replace Text3 '") + c.expected + "'"};
        EXPECT_EQ(view.log, expectedLog) << c.name;
        EXPECT_EQ(view.Text(Box::Text1), c.text1) << c.name;
        EXPECT_EQ(view.Text(Box::Text2), c.text2) << c.name;
    }
}

// The expected outcome is an error, so in place of a result text the row names its kind.
struct RunErrorCase {
    const char* name;
    const char* text1;
    const char* text2;
    Operator op;
    ArithmeticError::Kind kind;
};

TEST(RunOperator, LeavesEveryBoxAloneOnError)
{
    const RunErrorCase cases[] = {
        {"one by zero", "1", "0", Operator::Divide, ArithmeticError::DivisionByZero},
        {"zero by zero", "0", "0,0", Operator::Divide, ArithmeticError::InvalidOperation},
        {"blank by blank", " ", "", Operator::Divide, ArithmeticError::InvalidOperation},
        {"product overflows", "1e300", "1e300", Operator::Multiply, ArithmeticError::Overflow},
        {"first operand too large", "1e400", "1", Operator::Add, ArithmeticError::Overflow},
        {"second operand too large", "1", "-1e400", Operator::Add, ArithmeticError::Overflow},
    };
    for (const auto& c : cases) {
        // Text3 holds an earlier result, so an accidental clearing or overwriting on error would
        // be noticed.
        RecordingView view(c.text1, c.text2, "previous result");
        try {
            calc::RunOperator(view, c.op, ".");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ArithmeticError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": got " << KindName(e.kind());
        }
        // Both reads are expected even when the first operand alone is too large, so the two boxes
        // must be read before either text is converted. No write may appear, not even one that
        // restores the old text.
        const std::vector<std::string> readsOnly = {"read Text1", "read Text2"};
        EXPECT_EQ(view.log, readsOnly) << c.name;
        EXPECT_EQ(view.Text(Box::Text1), c.text1) << c.name;
        EXPECT_EQ(view.Text(Box::Text2), c.text2) << c.name;
        EXPECT_EQ(view.Text(Box::Text3), "previous result") << c.name;
    }
}

TEST(ClearAll, WritesOneSpaceIntoEachBoxInOrder)
{
    RecordingView view("1,5", "2", "3.5");
    calc::ClearAll(view);
    // Each box is written without being read, and it receives one space, not an empty text.
    const std::vector<std::string> expectedLog = {"replace Text1 ' '", "replace Text2 ' '",
                                                  "replace Text3 ' '"};
    EXPECT_EQ(view.log, expectedLog);

    // A cleared calculator must still compute: the spaces read as 0, and 0 + 0 writes "0" over the
    // space in Text3.
    calc::RunOperator(view, Operator::Add, ".");
    EXPECT_EQ(view.Text(Box::Text3), "0");
}

TEST(ArithmeticError, SaysWhichErrorItIs)
{
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(ArithmeticError(ArithmeticError::DivisionByZero).what(), "division by zero");
    EXPECT_STREQ(ArithmeticError(ArithmeticError::Overflow).what(), "overflow");
    EXPECT_STREQ(ArithmeticError(ArithmeticError::InvalidOperation).what(), "invalid operation");
}

} // namespace

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as operand texts: reading never throws anything but
// Overflow and never yields a non-finite value, a result written from what
// was read reads back as itself, characters drawn as nothing change no
// value, and a calculation either writes a result or fails leaving Text3
// alone.
#include "calculator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

class Boxes : public calc::CalculatorTexts {
public:
    std::string Read(calc::Box box) const override { return texts[static_cast<int>(box)]; }
    void Replace(calc::Box box, std::string_view text) override { texts[static_cast<int>(box)] = text; }
    std::string texts[3];
};

void CheckRead(std::string_view text)
{
    double value = 0;
    try {
        value = calc::ReadOperand(text);
    } catch (const calc::ArithmeticError& e) {
        if (e.kind() != calc::ArithmeticError::Overflow) __builtin_trap();
        return;
    } catch (...) {
        __builtin_trap();
    }
    if (!std::isfinite(value)) __builtin_trap();
    for (const char* separator : {".", ",", "\u066B"}) {
        const std::string written = calc::ResultText(value, separator);
        if (calc::ResultText(calc::ReadOperand(written), separator) != written) __builtin_trap();
    }
}

// Characters drawn as nothing (U+200B ZERO WIDTH SPACE, U+00AD SOFT HYPHEN,
// U+2060 WORD JOINER, U+FEFF, a variation selector, a tag, the direction
// marks and isolates), put into `text` before the bytes `where` picks, never
// change what it reads as. They go only before ASCII bytes and at the ends,
// which lie outside every UTF-8 sequence, malformed ones included.
void CheckIgnorablesChangeNothing(std::string_view text, std::string_view where)
{
    static constexpr std::string_view kIgnorables[] = {"\u200B", "\u00AD", "\u2060", "\uFEFF", "\uFE0F",
                                                       "\U000E0031", "\u200E", "\u061C", "\u2066", "\u202C"};
    std::string spread;
    std::size_t picks = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool boundary = i == text.size() || static_cast<unsigned char>(text[i]) < 0x80;
        if (boundary && picks < where.size()) {
            const auto pick = static_cast<unsigned char>(where[picks++]);
            if (pick % 3 == 0) spread += kIgnorables[pick / 3 % std::size(kIgnorables)];
        }
        if (i < text.size()) spread += text[i];
    }
    const auto read = [](std::string_view operand) -> std::pair<bool, double> {
        try {
            return {true, calc::ReadOperand(operand)};
        } catch (const calc::ArithmeticError&) {
            return {false, 0.0};
        }
    };
    const auto [plainFinite, plainValue] = read(text);
    const auto [spreadFinite, spreadValue] = read(spread);
    if (plainFinite != spreadFinite) __builtin_trap();
    // The same double, its sign included (-0 and 0).
    if (plainFinite && (plainValue != spreadValue || std::signbit(plainValue) != std::signbit(spreadValue)))
        __builtin_trap();
}

} // namespace

// Input: one byte choosing the operator and separator, then the first operand,
// a newline, and the second operand.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const auto op = static_cast<calc::Operator>(data[0] % 4);
    const char* separator = (data[0] & 4) != 0 ? "," : ".";
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t newline = rest.find('\n');
    const std::string_view first = rest.substr(0, newline);
    const std::string_view second = newline == std::string_view::npos ? "" : rest.substr(newline + 1);

    CheckRead(rest);
    CheckRead(first);
    CheckRead(second);
    CheckIgnorablesChangeNothing(first, second);

    Boxes boxes;
    boxes.texts[0] = first;
    boxes.texts[1] = second;
    boxes.texts[2] = "untouched";
    try {
        calc::RunOperator(boxes, op, separator);
        const std::string& result = boxes.texts[2];
        if (result.empty() || result == "untouched") __builtin_trap();
        if (result.find_first_not_of("0123456789-+E.,") != std::string::npos) __builtin_trap();
    } catch (const calc::ArithmeticError&) {
        if (boxes.texts[2] != "untouched") __builtin_trap();
    }
    if (boxes.texts[0] != first || boxes.texts[1] != second) __builtin_trap();
    return 0;
}

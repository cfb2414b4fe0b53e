// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as operand texts: reading never throws anything but
// Overflow and never yields a non-finite value, a result written from what
// was read reads back as itself, and a calculation either writes a result or
// fails leaving Text3 alone.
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

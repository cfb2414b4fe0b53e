// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one calculation against the bare number conversions it is built on,
// and the per-byte cost of reading long operands.
#include "calculator.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

namespace {

class FixedTexts : public calc::CalculatorTexts {
public:
    std::string Read(calc::Box box) const override
    {
        return box == calc::Box::Text1 ? "1,5" : box == calc::Box::Text2 ? "2,25" : "";
    }
    void Replace(calc::Box, std::string_view text) override { result = text; }
    std::string result;
};

void BM_RunOperator(benchmark::State& state)
{
    FixedTexts view;
    for (auto _ : state) {
        calc::RunOperator(view, calc::Operator::Add, ",");
        benchmark::DoNotOptimize(view.result);
    }
}
BENCHMARK(BM_RunOperator);

// The floor: only the library conversions, on texts already in C form.
void BM_ReferenceConversions(benchmark::State& state)
{
    const std::string first = "1.5";
    const std::string second = "2.25";
    std::string result;
    for (auto _ : state) {
        double a = 0;
        double b = 0;
        std::from_chars(first.data(), first.data() + first.size(), a);
        std::from_chars(second.data(), second.data() + second.size(), b);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        char buffer[32];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, a + b, std::chars_format::general, 15).ptr;
        result.assign(buffer, end);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ReferenceConversions);

// An operand of `size` bytes: `start` and then `unit` over and over.
std::string LongOperand(std::size_t size, std::string_view start, std::string_view unit)
{
    std::string text(start);
    while (text.size() < size)
        text += unit;
    text.resize(size);
    return text;
}

void ReadLongOperand(benchmark::State& state, std::string_view unit, std::string_view start = "0,")
{
    const std::string text = LongOperand(static_cast<std::size_t>(state.range(0)), start, unit);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(calc::ReadOperand(text));
        } catch (const calc::ArithmeticError&) {
            // a whole number this long is too large for a double: read all the same
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Plain digits, as pasted from another program.
void BM_ReadOperand(benchmark::State& state) { ReadLongOperand(state, "1234567890"); }
BENCHMARK(BM_ReadOperand)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

// A whole number in thin-space groups of three, which the reader looks
// through; the text may end inside a group, which ends the number there.
void BM_ReadGroupedOperand(benchmark::State& state) { ReadLongOperand(state, "\u2009123", "1"); }
BENCHMARK(BM_ReadGroupedOperand)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

// Arabic-Indic digits, two bytes each, every one looked up in the digit table.
void BM_ReadArabicIndicOperand(benchmark::State& state)
{
    ReadLongOperand(state, "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660");
}
BENCHMARK(BM_ReadArabicIndicOperand)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

// A zero width space after every digit, skipped as drawn: nothing.
void BM_ReadIgnorablesOperand(benchmark::State& state) { ReadLongOperand(state, "1\u200B"); }
BENCHMARK(BM_ReadIgnorablesOperand)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

} // namespace

BENCHMARK_MAIN();

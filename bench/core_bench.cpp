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

// An operand of `size` bytes: "0," and then `unit` over and over.
std::string LongOperand(std::size_t size, std::string_view unit)
{
    std::string text = "0,";
    while (text.size() < size)
        text += unit;
    text.resize(size);
    return text;
}

void ReadLongOperand(benchmark::State& state, std::string_view unit)
{
    const std::string text = LongOperand(static_cast<std::size_t>(state.range(0)), unit);
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::ReadOperand(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Plain digits, as pasted from another program.
void BM_ReadOperand(benchmark::State& state) { ReadLongOperand(state, "1234567890"); }
BENCHMARK(BM_ReadOperand)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

// Digits in thin-space groups of three, which the reader looks through.
void BM_ReadGroupedOperand(benchmark::State& state) { ReadLongOperand(state, "123\u2009"); }
BENCHMARK(BM_ReadGroupedOperand)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

} // namespace

BENCHMARK_MAIN();

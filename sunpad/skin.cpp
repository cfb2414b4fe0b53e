// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin.h"

namespace sunpad {

using calc::Role;

// Describes one calculator window as data and hands out a reference to it. The layout is a
// function-local static: it is built on the first call, and later calls return the same object.
// main passes it to RunCalculator. The Role in a row says what a control is for, not its name:
// Command1 adds here but closes the window in nightpad.
const calc::SkinLayout& Skin()
{
    constexpr calc::Rgb back{255, 255, 192};
    // The nine rows pass this null pointer where nightpad's rows pass the address of a FontSpec. A
    // font added here should be static as those are, because the static layout outlives the call.
    constexpr const calc::FontSpec* defaultFont = nullptr;

    // Rows are positional, so their values must keep the column order. The controls stay inside
    // the client area: Text3 ends at 2760 + 1695 = 4455 of 4485.
    static const calc::SkinLayout skin{
        .caption = "Калькулятор от Brivo",
        .language = "ru",
        .clientWidth = 4485,
        .clientHeight = 3315,
        .picture = {"Image1", ":/sunpad/art/sun.jpg", ":/sunpad/art/sun@2x.jpg", 300, 225, "Солнечный день"},
        // clang-format off
        .controls = {
            // name       role                 caption     left  top   width height back  font         tab  accessible name
            {"Text1",    Role::FirstOperand,  "",            0,  120, 1095, 375, back, defaultFont, 0, "Первое число"},
            {"Text2",    Role::SecondOperand, "",         1440,  120, 1095, 375, back, defaultFont, 1, "Второе число"},
            {"Text3",    Role::Result,        "",         2760,  120, 1695, 375, back, defaultFont, 2, "Результат"},
            {"Command1", Role::Add,           "+",         360,  720,  375, 375, back, defaultFont, 3, "Сложить"},
            {"Command2", Role::Subtract,      "-",         360, 1200,  375, 375, back, defaultFont, 4, "Вычесть"},
            {"Command3", Role::Multiply,      "x",         360, 1680,  375, 375, back, defaultFont, 5, "Умножить"},
            {"Command4", Role::Divide,        ":",         360, 2160,  375, 375, back, defaultFont, 6, "Разделить"},
            {"Command5", Role::Close,         "Закрыть",  3120, 2880, 1335, 375, back, defaultFont, 7, "Закрыть"},
            {"Command6", Role::Clear,         "Очистить", 3120, 2400, 1335, 375, back, defaultFont, 8, "Очистить"},
        },
        // clang-format on
        .errors =
            {
                .divisionByZero = "Деление на ноль: на 0 делить нельзя.",
                .overflow = "Переполнение: число слишком велико для калькулятора.",
                .invalidOperation =
                    "Арифметическая ошибка: у 0, делённого на 0, нет определённого результата.",
            },
        .cleared = "Все поля очищены.",
        .desktopFileName = "org.brivo.sunpad",
        .icons = {{64, ":/sunpad/icons/icon-64.png"}, {128, ":/sunpad/icons/icon-128.png"}, {256, ":/sunpad/icons/icon-256.png"}},
    };
    return skin;
}

} // namespace sunpad

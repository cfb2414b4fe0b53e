// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin.h"

namespace nightpad {

using calc::Role;

const calc::SkinLayout& Skin()
{
    // Jokerman is rarely installed on Linux: Z003 (URW's chancery face, in
    // fonts-urw-base35, which most desktops have through Ghostscript) keeps
    // the captions decorative. DejaVu Sans covers Cyrillic.
    static const calc::FontSpec fontA{"Jokerman LET", 14.25, 0, 400, {"Z003", "URW Chancery L", "serif"}};
    static const calc::FontSpec fontB{
        "MS Sans Serif", 13.5, 204, 400, {"DejaVu Sans", "Liberation Sans", "sans-serif"}};
    constexpr calc::Rgb back{128, 64, 64};

    static const calc::SkinLayout skin{
        .caption = "Калькулятор",
        .language = "en",
        .clientWidth = 9570,
        .clientHeight = 7200,
        .picture = {"Image1", ":/nightpad/art/night.jpg", ":/nightpad/art/night@2x.jpg", 640, 480, "Night sky"},
        // clang-format off
        .controls = {
            // name       role                 caption       left  top   width height back  font    tab  accessible name
            {"Text1",    Role::FirstOperand,  "",            120,  120, 2295, 495, back, &fontA, 0, "First number"},
            {"Text2",    Role::SecondOperand, "",           2760,  120, 2295, 495, back, &fontA, 1, "Second number"},
            {"Text3",    Role::Result,        "",           5400,  120, 3855, 495, back, &fontA, 2, "Result"},
            {"Command1", Role::Close,         "Close",      7560, 6480, 1935, 615, back, &fontA, 3, "Close"},
            {"Command2", Role::Clear,         "Delete all", 7560, 5640, 1935, 615, back, &fontA, 4, "Delete all"},
            {"Command3", Role::Add,           "+",           240, 1080,  495, 495, back, &fontB, 5, "Add"},
            {"Command4", Role::Subtract,      "-",           240, 1800,  495, 495, back, &fontB, 6, "Subtract"},
            {"Command5", Role::Multiply,      "x",           240, 2520,  495, 495, back, &fontB, 7, "Multiply"},
            {"Command6", Role::Divide,        ":",           240, 3240,  495, 495, back, &fontB, 8, "Divide"},
        },
        // clang-format on
        .errors =
            {
                .divisionByZero = "Division by zero: a number cannot be divided by 0.",
                .overflow = "Overflow: the number is too large for the calculator.",
                .invalidOperation = "Arithmetic error: 0 divided by 0 has no defined result.",
            },
        .cleared = "All boxes cleared.",
        .desktopFileName = "org.brivo.nightpad",
        .icons = {{64, ":/nightpad/icons/icon-64.png"}, {128, ":/nightpad/icons/icon-128.png"}, {256, ":/nightpad/icons/icon-256.png"}},
    };
    return skin;
}

} // namespace nightpad

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A calculator window described as plain data, in the units of the window's
// layout tables: twips for positions and sizes, RGB for colours, points for
// fonts. The window converts them where it builds its controls.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace calc {

inline constexpr int kTwipsPerPixel = 15;

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct FontSpec {
    std::string_view face;
    double points;
    int charset; // 0 Western, 204 Cyrillic: the substitutes below cover it
    int weight;  // 400 normal, 700 bold
    // Tried in order when the face is not installed; the last is generic.
    std::vector<std::string_view> substitutes;
};

// What a control is for. Text boxes and buttons follow from it.
enum class Role { FirstOperand, SecondOperand, Result, Add, Subtract, Multiply, Divide, Clear, Close };

struct ControlLayout {
    std::string_view name;
    Role role;
    std::string_view caption; // buttons only
    int left;                 // twips
    int top;
    int width;
    int height;
    Rgb back;
    const FontSpec* font; // nullptr: the platform's default font
    int tabPosition;
    std::string_view accessibleName;
};

// The background picture, drawn at (0, 0) at its natural size beneath every control.
struct PictureLayout {
    std::string_view name;
    std::string_view resource;   // a JPEG compiled into the program
    std::string_view resource2x; // the same at twice the size, for screens of scale above 1
    int widthPixels;
    int heightPixels;
    std::string_view accessibleName;
};

struct ErrorMessages {
    std::string_view divisionByZero;
    std::string_view overflow;
    std::string_view invalidOperation;
};

struct IconFile {
    int pixels; // width and height
    std::string_view resource;
};

struct SkinLayout {
    std::string_view caption;
    std::string_view language; // of the captions: the toolkit's texts follow it
    int clientWidth;           // twips
    int clientHeight;
    PictureLayout picture;
    std::vector<ControlLayout> controls;
    ErrorMessages errors;
    std::string_view cleared; // told to screen readers once the boxes are cleared
    std::string_view desktopFileName; // the desktop entry's id, without ".desktop"
    std::vector<IconFile> icons;      // the window icon, smallest first
};

} // namespace calc

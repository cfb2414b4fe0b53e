// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the skin's units (twips, RGB, UTF-8 texts) become
// Qt's (pixels, QColor, QString).
#pragma once

#include "skin_layout.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <string_view>

namespace calc {

inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline int Pixels(int twips) { return twips / kTwipsPerPixel; }
inline QRect PixelRect(const ControlLayout& control)
{
    return {Pixels(control.left), Pixels(control.top), Pixels(control.width), Pixels(control.height)};
}
inline QColor ToQColor(Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The skin's images compiled into the program: the window's picture and
// the program's icon, each decoded only in the sizes a screen needs.
#pragma once

#include "skin_layout.h"

#include <QIcon>
#include <QImage>

#include <string_view>

namespace calc {

// An image file read as the format it is.
QImage ReadImage(std::string_view resource, const char* format);

// The device pixel ratio of the primary screen; 1 when there is none.
qreal PrimaryScreenRatio();

// The skin's picture for a screen of `devicePixelRatio`: the one of twice
// the size above 1, with that ratio set, so that it covers the same place.
QImage SkinPicture(const PictureLayout& picture, qreal devicePixelRatio);

// The icon is drawn at most this large, in layout pixels.
inline constexpr int kIconPixels = 64;

// The skin's icon files from kIconPixels up to the first one as large as
// the icon is drawn at `devicePixelRatio`: a high-density screen gets a
// sharp icon, and scale 1 reads only the 64-pixel file.
QIcon SkinIcon(const SkinLayout& skin, qreal devicePixelRatio);

} // namespace calc

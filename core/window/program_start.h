// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start and end around the window: the arguments it refuses,
// the display it needs, Qt's messages while the platform plugin starts, the
// threads that prepare fonts and the picture beside Qt's start, the
// application's name, icon and translations, and the exit on Wayland.
// Knows the window only as a whole.
#pragma once

#include "skin_layout.h"

#include <QImage>
#include <QStringView>

#include <future>
#include <string>
#include <string_view>

namespace calc {

// The skin's picture for the primary screen's scale, decoded on a thread.
std::future<QImage> DecodePicture(const SkinLayout& skin);

// Name, version, desktop entry, icon, and the toolkit's own texts (standard
// buttons, context menus) in the skin's language.
void ConfigureApplication(const SkinLayout& skin);

// The Debian package that brings one of Qt's platform plugins; empty for
// one Debian does not ship.
std::string_view PluginPackage(std::string_view plugin);

// The one line said when no window can be opened: "<program>: cannot open
// a window on the display (DISPLAY=:5)" and, for each platform plugin Qt
// did not find, why.
std::string NoDisplayMessage(std::string_view program, std::string_view display,
                             const std::vector<std::string>& missingPlugins);

// Whether the program ends without tearing Qt down, on this platform.
bool EndsWithoutTeardown(QStringView platformName);

// The whole program: builds the window, shows it and runs the event loop.
int RunCalculator(int argc, char** argv, const SkinLayout& skin);

} // namespace calc

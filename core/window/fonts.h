// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The skin's fonts as Qt finds them installed: the face or its first
// installed substitute, and, where several foundries make it, the foundry
// fontconfig prefers. Knows fontconfig and Qt's font database, not the
// controls that use the fonts.
#pragma once

#include "skin_layout.h"

#include <QFont>
#include <QSet>
#include <QString>

#include <optional>

namespace calc {

// The font families Qt knows, in lower case: without the " [foundry]"
// that Qt adds to a family several foundries provide, and with it.
struct InstalledFamilies {
    QSet<QString> families;
    QSet<QString> withFoundry;

    static InstalledFamilies Read();
};

// The foundry of the font file fontconfig gives for `family` under the
// user's configuration; none when it gives another family.
std::optional<QString> FontconfigFoundry(const QString& family);

// The skin's face when it is installed, else its first installed substitute,
// else the last, generic one; named with fontconfig's foundry where several
// foundries provide it.
QFont ToQFont(const FontSpec& spec, const InstalledFamilies& installed);

} // namespace calc

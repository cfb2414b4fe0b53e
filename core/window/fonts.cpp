// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include "skin_units.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace calc {

InstalledFamilies InstalledFamilies::Read()
{
    InstalledFamilies installed;
    for (const QString& family : QFontDatabase::families()) {
        installed.families.insert(family.section(QStringLiteral(" ["), 0, 0).toLower());
        if (family.endsWith(QLatin1Char(']'))) installed.withFoundry.insert(family.toLower());
    }
    return installed;
}

std::optional<QString> FontconfigFoundry(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return std::nullopt;
    std::optional<QString> foundry;
    FcChar8* matchedFamily = nullptr;
    FcChar8* matchedFoundry = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FOUNDRY, 0, &matchedFoundry) == FcResultMatch &&
        QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily))
                .compare(family, Qt::CaseInsensitive) == 0)
        foundry = QString::fromUtf8(reinterpret_cast<const char*>(matchedFoundry));
    FcPatternDestroy(match);
    return foundry;
}

// The skin's face when it is installed, else its first installed substitute,
// else the last, generic one. Qt would find the same face from the whole
// list, but only after asking fontconfig for the fallbacks of every missing
// face, which costs start-up time.
//
// Where several foundries provide the face, it is named with the foundry
// of the file fontconfig prefers: Qt 6.4 chooses among them in its own
// order. fonts-urw-base35 installs Z003 as Type 1 (foundry "urw") and as
// OpenType (no foundry: "UKWN"); fontconfig prefers the OpenType file, Qt
// took the Type 1 one, which FreeType opens with some 7 million
// instructions more (tests/fonts_test.cpp, bench/startup.sh).
QFont ToQFont(const FontSpec& spec, const InstalledFamilies& installed)
{
    QStringList chain{ToQString(spec.face)};
    for (const std::string_view substitute : spec.substitutes)
        chain << ToQString(substitute);
    const auto found = std::ranges::find_if(
        chain, [&installed](const QString& family) { return installed.families.contains(family.toLower()); });
    QString family = found != chain.end() ? *found : chain.back();
    const QString foundries = family.toLower() + QStringLiteral(" [");
    if (found != chain.end() && std::ranges::any_of(installed.withFoundry, [&foundries](const QString& name) {
            return name.startsWith(foundries);
        })) {
        const std::optional<QString> foundry = FontconfigFoundry(family);
        const QString withFoundry =
            family + QStringLiteral(" [") + foundry.value_or(QString()) + QLatin1Char(']');
        if (foundry && installed.withFoundry.contains(withFoundry.toLower())) family = withFoundry;
    }
    QFont font;
    font.setFamilies({family});
    font.setPointSizeF(spec.points);
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    return font;
}

} // namespace calc

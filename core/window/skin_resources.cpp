// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin_resources.h"

#include "skin_units.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>

#include <cmath>

namespace calc {

// Qt 6.4 probes every image plugin (loading each, SVG's with QtSvg) before
// it uses the one for a named format unless format detection is off
// (bench/startup.sh counts the instructions).
QImage ReadImage(std::string_view resource, const char* format)
{
    QImageReader reader(ToQString(resource), format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

qreal PrimaryScreenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen(); // may be null
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

QImage SkinPicture(const PictureLayout& picture, qreal devicePixelRatio)
{
    const bool highDensity = devicePixelRatio > 1.0;
    QImage image = ReadImage(highDensity ? picture.resource2x : picture.resource, "jpeg");
    image.setDevicePixelRatio(highDensity ? 2.0 : 1.0);
    return image;
}

QIcon SkinIcon(const SkinLayout& skin, qreal devicePixelRatio)
{
    const int needed = static_cast<int>(std::ceil(kIconPixels * devicePixelRatio));
    QIcon icon;
    for (const IconFile& file : skin.icons) {
        if (file.pixels < kIconPixels) continue;
        // Not QIcon::addFile, which asks every image plugin what the file is.
        icon.addPixmap(QPixmap::fromImage(ReadImage(file.resource, "png")));
        if (file.pixels >= needed) break;
    }
    return icon;
}

} // namespace calc

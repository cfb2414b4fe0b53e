// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shared part of the programs that paint the committed background
// pictures: arguments, the image, and writing the JPEG. With a SCALE, the
// same picture is painted SCALE times as large, for high-density screens.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

inline int PaintPicture(int argc, char** argv, QSize size, void (*paint)(QPainter&, QSize))
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // paints into a file, needs no display
    QGuiApplication application(argc, argv);
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || scale < 1) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg [SCALE]\n", argv[0]);
        return 2;
    }
    QImage image(size * scale, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paint(painter, size);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPEG", 85)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

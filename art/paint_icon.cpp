// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Paints a program icon: a calculator face in the program's colours with its
// emblem (a crescent moon or a sun) in the display. Writes an SVG and PNGs
// from the same drawing, so the committed icons can be made again:
//   cmake --build build --target paint_icon
//   build/art/paint_icon moon 804040 nightpad/icons     (or: sun FFFFC0 sunpad/icons)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// Draws on a 64 × 64 canvas; the painter's transform scales it.
void PaintIcon(QPainter& painter, bool moon, QColor face)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(face.darker(250), 2));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(5, 3, 54, 58), 8, 8);

    // The display, with the emblem.
    const QColor display = moon ? QColor(20, 22, 52) : QColor(120, 190, 240);
    painter.setPen(Qt::NoPen);
    painter.setBrush(display);
    painter.drawRoundedRect(QRectF(11, 9, 42, 20), 3, 3);
    if (moon) {
        QPainterPath disc;
        disc.addEllipse(QPointF(32, 19), 8, 8);
        QPainterPath bite;
        bite.addEllipse(QPointF(36, 16), 7, 7);
        painter.setBrush(QColor(240, 232, 190));
        painter.drawPath(disc.subtracted(bite));
    } else {
        painter.setBrush(QColor(255, 200, 40));
        painter.drawEllipse(QPointF(32, 19), 7, 7);
    }

    // Four keys: + - x :
    const QColor key = moon ? face.lighter(160) : QColor(250, 250, 250);
    const QColor mark = moon ? QColor(255, 255, 255) : QColor(40, 40, 40);
    const QRectF keys[] = {{11, 34, 19, 10}, {34, 34, 19, 10}, {11, 48, 19, 10}, {34, 48, 19, 10}};
    for (const QRectF& k : keys) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(key);
        painter.drawRoundedRect(k, 2, 2);
    }
    painter.setPen(QPen(mark, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(17, 39), QPointF(24, 39)); // +
    painter.drawLine(QPointF(20.5, 35.5), QPointF(20.5, 42.5));
    painter.drawLine(QPointF(40, 39), QPointF(47, 39));     // -
    painter.drawLine(QPointF(18, 50.5), QPointF(23, 55.5)); // x
    painter.drawLine(QPointF(23, 50.5), QPointF(18, 55.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawEllipse(QPointF(43.5, 50.5), 1.4, 1.4); // :
    painter.drawEllipse(QPointF(43.5, 55.5), 1.4, 1.4);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // paints into files, needs no display
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: paint_icon moon|sun RRGGBB OUTPUT_DIR\n");
        return 2;
    }
    const bool moon = QByteArray(argv[1]) == "moon";
    const QColor face(QStringLiteral("#") + QString::fromLatin1(argv[2]));
    const QString dir = QString::fromLocal8Bit(argv[3]);

    QSvgGenerator svg;
    svg.setFileName(dir + QStringLiteral("/icon.svg"));
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("Calculator"));
    {
        QPainter painter(&svg);
        PaintIcon(painter, moon, face);
    }
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(size / 64.0, size / 64.0);
        PaintIcon(painter, moon, face);
        painter.end();
        if (!image.save(dir + QStringLiteral("/icon-%1.png").arg(size))) return 1;
    }
    return 0;
}

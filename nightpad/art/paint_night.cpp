// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Paints nightpad's background picture: a moonlit night over dark hills and
// a small town. Deterministic, so the committed JPEG can be made again:
//   cmake --build build --target paint_night && build/nightpad/paint_night nightpad/art/night.jpg
//   build/nightpad/paint_night nightpad/art/night@2x.jpg 2
#include "picture_main.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

// Layers a night scene from back to front: sky, stars, moon, two ridges, then houses, each
// covering what lies behind it. A ridge is a closed outline of two summed sine waves, filled down
// to the bottom edge. Stars and houses draw from one seeded generator in a fixed order, so adding,
// removing or moving a draw changes what is painted after it.
QPainterPath Ridge(int width, int height, double base, double amplitude, double wavelength, double phase)
{
    QPainterPath path(QPointF(0, height));
    for (int x = 0; x <= width; x += 4) {
        const double y = base - amplitude * (0.6 * std::sin(x / wavelength + phase) +
                                             0.4 * std::sin(x / (wavelength * 0.37) + phase * 2.1));
        path.lineTo(x, y);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

void PaintNight(QPainter& painter, QSize size)
{
    const int kWidth = size.width();
    const int kHeight = size.height();

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(4, 6, 22));
    sky.setColorAt(0.55, QColor(18, 16, 48));
    sky.setColorAt(0.8, QColor(48, 26, 52));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);

    QRandomGenerator random(1969);
    for (int i = 0; i < 260; ++i) {
        const double x = random.bounded(kWidth);
        // The double argument gives a fraction in [0, 336) for a height of 480, which keeps stars
        // out of the lowest part of the sky.
        const double y = random.bounded(kHeight * 0.7);
        const int brightness = 120 + random.bounded(136);
        const double radius = random.bounded(10) == 0 ? 1.4 : 0.7;
        // The pen stays off for the moon, hills and houses too, which are filled without outlines.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(brightness, brightness, std::min(255, brightness + 20)));
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }

    const QPointF moon(470, 120);
    // The glow fades to alpha 0 at the same radius as the ellipse below, so no rim shows.
    QRadialGradient glow(moon, 120);
    glow.setColorAt(0.0, QColor(200, 200, 170, 90));
    glow.setColorAt(1.0, QColor(200, 200, 170, 0));
    painter.setBrush(glow);
    painter.drawEllipse(moon, 120, 120);
    painter.setBrush(QColor(236, 230, 196));
    painter.drawEllipse(moon, 34, 34);
    painter.setBrush(QColor(214, 206, 170));
    painter.drawEllipse(moon + QPointF(-10, -8), 7, 6);
    painter.drawEllipse(moon + QPointF(12, 10), 5, 5);

    painter.setBrush(QColor(22, 18, 36));
    // The sine weights add up to 1, so this ridge stays within 330 ± 40 and the nearer one within
    // 390 ± 28.
    painter.drawPath(Ridge(kWidth, kHeight, 330, 40, 70, 0.4));
    painter.setBrush(QColor(12, 10, 20));
    painter.drawPath(Ridge(kWidth, kHeight, 390, 28, 55, 2.0));

    // A few houses with lit windows on the near hill.
    for (int i = 0; i < 9; ++i) {
        // Starts lie at least 38 - 11 = 27 apart and walls are 26 wide, so walls do not overlap.
        const double x = 150 + i * 38 + random.bounded(12);
        const double h = 16 + random.bounded(14);
        const double top = 400 - h + random.bounded(8);
        painter.setBrush(QColor(6, 5, 10));
        // The foot is at top + h + 40, from 440 to 447, below the near ridge's lowest possible
        // line of 418, so no house floats.
        painter.drawRect(QRectF(x, top, 26, h + 40));
        QPolygonF roof;
        roof << QPointF(x - 3, top) << QPointF(x + 13, top - 12) << QPointF(x + 29, top);
        painter.drawPolygon(roof);
        painter.setBrush(QColor(250, 200, 90));
        if (random.bounded(3) != 0) painter.drawRect(QRectF(x + 5, top + 6, 5, 6));
        if (random.bounded(2) != 0) painter.drawRect(QRectF(x + 16, top + 6, 5, 6));
    }
}

} // namespace

// Moon, ridge heights and houses use fixed coordinates, so changing this size means moving them as
// well.
int main(int argc, char** argv) { return PaintPicture(argc, argv, {640, 480}, PaintNight); }

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Paints sunpad's background picture: a sunny summer day over green hills.
// Deterministic, so the committed JPEG can be made again:
//   cmake --build build --target paint_sun && build/sunpad/paint_sun sunpad/art/sun.jpg
//   build/sunpad/paint_sun sunpad/art/sun@2x.jpg 2
#include "picture_main.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace {

// Draws a summer landscape from back to front, so that later shapes cover earlier ones: sky, glow,
// rays, sun disc, clouds, two hills, flowers. PaintSun issues the drawing calls and takes its
// shapes from Hill and Cloud, while main hands it to PaintPicture with a size of 300 by 225. The
// sun, the clouds and the hill heights are absolute numbers for that size, so another size would
// not rescale them.
QPainterPath Hill(QSize size, double base, double amplitude, double wavelength, double phase)
{
    QPainterPath path(QPointF(0, size.height()));
    // The y axis points down, so subtracting the sine lifts the crests: base 170 with amplitude 10
    // gives heights from 160 to 180. Steps of 2 reach the right edge exactly only when the width
    // is even.
    for (int x = 0; x <= size.width(); x += 2)
        path.lineTo(x, base - amplitude * std::sin(x / wavelength + phase));
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    return path;
}

void Cloud(QPainter& painter, QPointF at, double scale)
{
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(at, 18 * scale, 9 * scale);
    painter.drawEllipse(at + QPointF(-12 * scale, 3 * scale), 11 * scale, 7 * scale);
    painter.drawEllipse(at + QPointF(13 * scale, 3 * scale), 12 * scale, 7 * scale);
}

void PaintSun(QPainter& painter, QSize size)
{
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(110, 180, 240));
    sky.setColorAt(0.6, QColor(190, 225, 245));
    sky.setColorAt(0.75, QColor(250, 240, 205));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);
    // Without this the filled shapes would get an outline. The rays below need a pen, so it is
    // switched off again after them.
    painter.setPen(Qt::NoPen);

    const QPointF sun(150, 78);
    QRadialGradient glow(sun, 70);
    glow.setColorAt(0.0, QColor(255, 250, 200, 200));
    glow.setColorAt(1.0, QColor(255, 250, 200, 0));
    painter.setBrush(glow);
    painter.drawEllipse(sun, 70, 70);
    painter.setPen(QPen(QColor(255, 210, 60), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Rays run from 30 to 42 pixels off the centre, outside the disc of radius 24.
        painter.drawLine(sun + direction * 30, sun + direction * 42);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 220, 70));
    painter.drawEllipse(sun, 24, 24);

    Cloud(painter, {70, 52}, 1.0);
    Cloud(painter, {250, 95}, 0.8);

    painter.setBrush(QColor(140, 200, 100));
    painter.drawPath(Hill(size, 170, 10, 40, 0.5));
    painter.setBrush(QColor(100, 170, 70));
    painter.drawPath(Hill(size, 195, 8, 28, 2.0));

    // Flowers in the near meadow.
    QRandomGenerator random(1979);
    for (int i = 0; i < 60; ++i) {
        const QPointF at(random.bounded(size.width()), 195 + random.bounded(30));
        painter.setBrush(random.bounded(3) == 0 ? QColor(255, 255, 255) : QColor(255, 230, 80));
        painter.drawEllipse(at, 1.6, 1.6);
    }
}

} // namespace

int main(int argc, char** argv) { return PaintPicture(argc, argv, {300, 225}, PaintSun); }

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text edit's picture of what its whole line shows, kept until
// anything it shows changes: QTextLine walks every item of the line to draw
// it, so a text of a mebibyte that joins letters took a fifth of a second
// for each blink of the cursor. Owns two pictures, without the cursor and
// with it, and what they were drawn from.
#pragma once

#include <QImage>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QStyle>
#include <QTextLayout>

#include <array>
#include <memory>

class QPainter;
class QStyleOptionFrame;
class QWidget;

namespace calc {

class KeptPicture {
public:
    // Draws `shown` at `topLeft` in the edit `edit` (`cursor` at -1 for
    // none), from the picture kept of it, made again where anything it shows
    // has changed. False where a picture would not be drawn as the line is
    // (a base that is not opaque, a style sheet, a scale that is not whole,
    // or a device that is not an image): the caller draws the line.
    bool Draw(QPainter& painter, const QWidget& edit, const QStyleOptionFrame& panel, const QRect& contents,
              const std::shared_ptr<const QTextLayout>& shown, QPointF topLeft,
              const QList<QTextLayout::FormatRange>& selections, int cursor);

private:
    std::weak_ptr<const QTextLayout> layout_;
    QPointF topLeft_;
    QRect contents_;
    int selectionStart_ = 0;
    int selectionLength_ = 0;
    QStyle::State state_;
    QPalette palette_;
    qreal ratio_ = 0;
    QImage::Format format_ = QImage::Format_Invalid;
    std::array<QImage, 2> pictures_;
    int cursor_ = -1; // where pictures_[1] shows it
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kept_picture.h"

#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSize>
#include <QStyleOptionFrame>
#include <QWidget>

#include <cmath>
#include <cstddef>

namespace calc {

// Compares what is asked for with what the kept pictures were drawn from, redraws only a picture
// that no longer fits, and copies it to the edit. It returns false before it has painted or stored
// anything, so the caller starts from an untouched painter.
bool KeptPicture::Draw(QPainter& painter, const QWidget& edit, const QStyleOptionFrame& panel, const QRect& contents,
                       const std::shared_ptr<const QTextLayout>& shown, QPointF topLeft,
                       const QList<QTextLayout::FormatRange>& selections, int cursor)
{
    // Drawn into an image of the format the edit is painted in, over an
    // opaque base, the picture has the pixels the line would have: text is
    // smoothed against what lies under it, and an image without alpha may
    // have its text smoothed by subpixels.
    QPaintDevice* device = painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = edit.devicePixelRatioF();
    const QPalette& palette = edit.palette();
    // The picture's size is the contents' times a whole number: a ratio of 1.5 would be cut to 1
    // there. The device type is also what allows the cast to QImage that follows.
    if (device == nullptr || device->devType() != QInternal::Image || ratio != std::round(ratio) ||
        !palette.brush(QPalette::Base).isOpaque() || edit.testAttribute(Qt::WA_StyleSheet))
        return false;
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    const int selectionStart = selections.isEmpty() ? 0 : selections.front().start;
    const int selectionLength = selections.isEmpty() ? 0 : selections.front().length;
    // The layout is compared by identity, not by its text. The weak pointer does not keep it alive
    // and gives null once it is destroyed, so a new layout at the same address is not taken for
    // the old one.
    const bool same = layout_.lock() == shown && topLeft_ == topLeft && contents_ == contents &&
                      selectionStart_ == selectionStart && selectionLength_ == selectionLength &&
                      state_ == panel.state && palette_ == palette && ratio_ == ratio && format_ == format;
    if (!same) {
        layout_ = shown;
        topLeft_ = topLeft;
        contents_ = contents;
        selectionStart_ = selectionStart;
        selectionLength_ = selectionLength;
        state_ = panel.state;
        palette_ = palette;
        ratio_ = ratio;
        format_ = format;
        pictures_ = {};
        cursor_ = -1;
    }
    const std::size_t which = cursor >= 0 ? 1 : 0;
    QImage& picture = pictures_.at(which);
    // With the cursor blinking at 5, each of the two pictures is drawn once and then reused; when
    // it moves to 6, only the one with the cursor is drawn again.
    if (picture.isNull() || (which == 1 && cursor_ != cursor)) {
        picture = QImage(contents.size() * static_cast<int>(ratio), format);
        picture.setDevicePixelRatio(ratio);
        picture.fill(palette.color(QPalette::Base));
        QPainter drawing(&picture);
        // Lets the drawing below use the edit's own coordinates: with contents starting at (3, 2),
        // that point falls on the image's corner.
        drawing.translate(-contents.topLeft());
        edit.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &drawing, &edit);
        drawing.setClipRect(contents);
        drawing.setPen(palette.color(QPalette::Text));
        shown->draw(&drawing, topLeft, selections, contents);
        if (which == 1) {
            shown->drawCursor(&drawing, topLeft, cursor, edit.style()->pixelMetric(QStyle::PM_TextCursorWidth));
            cursor_ = cursor;
        }
    }
    painter.drawImage(contents.topLeft(), picture);
    return true;
}

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin_controls.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace calc {

// Picks legible colours by measured contrast, fits one font size across a group of buttons, and
// paints the text box's focus frame and the whole button. Luminance feeds the contrast ratio, the
// ratio feeds the choice of black or white ink, and the palette, the focus frame and the outer
// line build on that choice. ApplySkin sets the palette first and the font second; a grouped
// button passes the font step to its group, which sets one font on all its live buttons. The paint
// handlers then take their colours from the palette.
double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}
// The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 keeps
// black from dividing by zero: white and black give 1.05 / 0.05 = 21.
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor InkOn(const QColor& back)
{
    // A tie goes to black. The two ratios multiply to 21 whatever the colour, so the larger is at
    // least the root of 21, about 4.58; this ink therefore meets kFocusFrameContrast on any face.
    return ContrastRatio(Qt::black, back) >= ContrastRatio(Qt::white, back) ? QColor(Qt::black)
                                                                            : QColor(Qt::white);
}

QColor FocusFrameColour(const QColor& highlight, const QColor& face)
{
    return ContrastRatio(highlight, face) >= kFocusFrameContrast ? highlight : InkOn(face);
}

QPalette SkinPalette(const QPalette& platform, QPalette::ColorRole textRole, const QColor& back)
{
    QPalette own;                         // sets only the roles named below; the rest follow the platform
    own.setColor(QPalette::Base, back);   // text boxes
    own.setColor(QPalette::Button, back); // buttons
    const QColor ink = InkOn(back);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // White platform text on a white back has ratio 1, under 2, and turns black; a group at 2
        // or more keeps the platform's roles. Highlight takes the ink as well, so selected text is
        // plain text inverted.
        if (ContrastRatio(platform.color(group, textRole), back) >= kLegibleContrast) continue;
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::Highlight})
            own.setColor(group, role, ink);
        own.setColor(group, QPalette::HighlightedText, back);
    }
    return own;
}

bool SkinTextBox::Fits(const QFontMetricsF& metrics) const
{
    constexpr int kVerticalMargin = 1;
    return metrics.height() <= Contents().height() - 2 * kVerticalMargin;
}

void SkinTextBox::SetSurround(const QImage& surround)
{
    surround_ = surround;
    // A new picture changes neither the size nor the window colour that OuterLine compares, so the
    // stored runs have to be emptied here.
    outerLine_.clear();
    update();
}

const std::vector<SkinTextBox::Run>& SkinTextBox::OuterLine()
{
    static_assert(kFocusOuter == 1, "the outer line is worked out a pixel wide");
    const QColor window = palette().color(QPalette::Window);
    if (!outerLine_.empty() && outerLineSize_ == size() && outerLineWindow_ == window) return outerLine_;
    outerLine_.clear();
    outerLineSize_ = size();
    outerLineWindow_ = window;
    // Each pixel against the pixel outside it (the surround starts a pixel
    // before the box); neighbours of one ink make one run.
    const auto inkOutside = [&](int x, int y) {
        // Shifts box coordinates into the surround's: the pixel outside the corner at (-1, -1) is
        // (0, 0) there. A pixel that is not fully opaque counts as the window's colour.
        const QPoint at(x + 1, y + 1);
        const QColor colour = surround_.valid(at) ? surround_.pixelColor(at) : QColor();
        return InkOn(colour.isValid() && colour.alpha() == 255 ? colour : window);
    };
    const auto add = [this](const QRect& pixel, const QColor& ink) {
        if (!outerLine_.empty() && outerLine_.back().colour == ink) {
            QRect& last = outerLine_.back().rect;
            // Joins only when the union is exactly one pixel larger, so the pixel continues the
            // run: three in a row and the fourth give 4 x 1 = 3 + 1. Across a gap the union is
            // larger and a new run starts.
            if (last.united(pixel).width() * last.united(pixel).height() == last.width() * last.height() + 1 &&
                (last.height() == 1 || last.width() == 1)) {
                last = last.united(pixel);
                return;
            }
        }
        outerLine_.push_back({pixel, ink});
    };
    const QRect r = rect();
    for (int x = r.left(); x <= r.right(); ++x)
        add(QRect(x, r.top(), 1, 1), inkOutside(x, r.top() - 1));
    for (int x = r.left(); x <= r.right(); ++x)
        add(QRect(x, r.bottom(), 1, 1), inkOutside(x, r.bottom() + 1));
    // The rows above already took the corners, so the sides leave out the first and last pixel.
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        add(QRect(r.left(), y, 1, 1), inkOutside(r.left() - 1, y));
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        add(QRect(r.right(), y, 1, 1), inkOutside(r.right() + 1, y));
    return outerLine_;
}

void SkinTextBox::paintEvent(QPaintEvent* event)
{
    // The line edit paints first because the frame lies over its edge.
    LongLineEdit::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    // Filled, not stroked, so that each line lies on whole pixels at any scale.
    for (const Run& run : OuterLine())
        painter.fillRect(run.rect, run.colour);
    const QColor frame = FocusFrameColour(palette().color(QPalette::Highlight), palette().color(QPalette::Base));
    const QRect inner = rect().adjusted(kFocusOuter, kFocusOuter, -kFocusOuter, -kFocusOuter);
    const QRect face = inner.adjusted(kFocusInner, kFocusInner, -kFocusInner, -kFocusInner);
    painter.fillRect(QRect(inner.left(), inner.top(), inner.width(), kFocusInner), frame);
    // QRect::bottom() is the last row inside, hence the + 1. In a box 20 high, inner covers rows 1
    // to 18 and face 2 to 17, so this strip is row 18. The side strips span only face's height, as
    // the corners are already filled.
    painter.fillRect(QRect(inner.left(), face.bottom() + 1, inner.width(), kFocusInner), frame);
    painter.fillRect(QRect(inner.left(), face.top(), kFocusInner, face.height()), frame);
    painter.fillRect(QRect(face.right() + 1, face.top(), kFocusInner, face.height()), frame);
}

void ButtonFontGroup::Add(SkinButton* button) { buttons_.emplace_back(button); }

void ButtonFontGroup::Fit(SkinButton& asking)
{
    // Destroyed buttons leave null pointers behind; they go first because the loops below
    // dereference each entry.
    std::erase_if(buttons_, [](const QPointer<SkinButton>& button) { return button.isNull(); });
    // Only the asking button is measured again; the others count with their stored sizes. Stored 9
    // and 8 points with a new 7.5 give the group 7.5, and a later 8.5 here lets it grow back to 8.
    asking.ownFit_ = asking.OwnFittedFont();
    SkinButton::FittedFont smallest = *asking.ownFit_;
    // Stays true only while each fitted button can keep the platform's default; one that had to
    // shrink, or has a skin font, makes the group set an explicit font.
    bool platformDefault = true;
    for (const QPointer<SkinButton>& button : buttons_) {
        if (!button->ownFit_) continue; // not yet fitted
        const SkinButton::FittedFont& fitted = *button->ownFit_;
        if (fitted.font.pointSizeF() < smallest.font.pointSizeF()) smallest = fitted;
        platformDefault = platformDefault && fitted.platformDefault;
    }
    smallest.platformDefault = platformDefault;
    // UseFont marks each button as applying while it sets the font, so the resulting change event
    // does not start another Fit.
    for (const QPointer<SkinButton>& button : buttons_)
        button->UseFont(smallest);
}

// The button shares ownership of the group, while the group holds only weak pointers, so there is
// no ownership cycle. Joining changes no font; that waits for the next ApplyFont.
void SkinButton::JoinFontGroup(const std::shared_ptr<ButtonFontGroup>& group)
{
    fontGroup_ = group;
    group->Add(this);
}

void SkinButton::ApplyFont()
{
    if (fontGroup_)
        fontGroup_->Fit(*this);
    else
        SkinControl::ApplyFont();
}

// As QPushButton takes Enter when it is an auto-default button: a click at
// once. Auto-default would make it the default button of a dialog it was
// put in, and QPushButton otherwise hands Enter to the window.
void SkinButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    SkinControl::keyPressEvent(event);
}

void SkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    const QColor light = face.lighter(150);
    const QColor dark = face.darker(200);
    const bool sunken = isDown();

    // Filled rather than stroked: at a fractional or double scale a
    // stroked line lands a device pixel inside the edge (window_test's
    // bevelOnTheEdgePixels).
    painter.fillRect(rect(), face);
    const QRectF r = rect(); // QRectF: right() and bottom() are the outer edges
    const qreal line = 1.0;  // layout pixels
    const QRectF top(r.left(), r.top(), r.width(), line);
    const QRectF left(r.left(), r.top(), line, r.height());
    const QRectF bottom(r.left(), r.bottom() - line, r.width(), line);
    const QRectF right(r.right() - line, r.top(), line, r.height());
    // Bottom and right are filled last and so own the corners they share with left and top.
    // Swapping light and dark makes the pressed button look sunken.
    painter.fillRect(top, sunken ? dark : light);
    painter.fillRect(left, sunken ? dark : light);
    painter.fillRect(bottom, sunken ? light : dark);
    painter.fillRect(right, sunken ? light : dark);

    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(sunken ? rect().translated(1, 1) : rect(), Qt::AlignCenter, text());
    // In the highlight colour (a frame in the text colour is hard to see on
    // a dark face), where it stands out from the face.
    if (hasFocus()) {
        // A pen of 2 centred at inset 4 covers 3 to 5 pixels from the edge, which is why kInside,
        // the caption's limit in Fits, is 5.
        painter.setPen(QPen(FocusFrameColour(palette().color(QPalette::Highlight), face), 2));
        painter.drawRect(QRectF(rect()).adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset));
    }
}

} // namespace calc

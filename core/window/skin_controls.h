// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The skin's controls: a text box and a button in the skin's back colour
// with text legible on it whatever the platform's palette, in the skin's
// font made smaller where the text would not fit. They know the skin's
// colours and fonts, not the calculator or the window they are put in.
#pragma once

#include "long_line_edit.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace calc {

// WCAG 2's relative luminance of an sRGB colour (its channels linearised
// with the sRGB curve, gamma 2.4), and the contrast ratio of two colours
// (1 to 21).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// Below this contrast against the skin's back colour the platform's text
// colour is replaced.
inline constexpr double kLegibleContrast = 2.0;

// The palette roles a control of the skin sets: its back colour, and, only
// where the platform's text colour (`textRole` of `platform`) would be
// illegible on it, black or white text, caret and selection, whichever
// contrasts more with the back colour, with selected text in the back
// colour. Decided for each colour group (Active, Inactive, Disabled).
QPalette SkinPalette(const QPalette& platform, QPalette::ColorRole textRole, const QColor& back);

// Points are lowered in these steps, down to the floor, until a text fits.
inline constexpr double kFontStepPoints = 0.25;
inline constexpr double kSmallestFontPoints = 6.0;

// The font `wanted` at the largest size, at most its own, at which `fits`
// holds; the floor size when none does (or its own, when that is smaller).
template <typename Fits> QFont LargestFitting(QFont wanted, Fits fits)
{
    for (double points = wanted.pointSizeF(); points > kSmallestFontPoints; points -= kFontStepPoints) {
        wanted.setPointSizeF(points);
        if (fits(QFontMetricsF(wanted))) return wanted;
    }
    wanted.setPointSizeF(std::min(wanted.pointSizeF(), kSmallestFontPoints));
    return wanted;
}

// What makes a control the skin's: its back colour, with text legible on
// it whatever the platform's palette, and its font (the skin's, or the
// platform's default where the skin names none), made smaller where the
// text would not fit. Both are worked out again when the platform's
// palette or fonts change while the program runs.
template <typename Control> class SkinControl : public Control {
public:
    SkinControl(const QColor& back, std::optional<QFont> skinFont, QWidget* parent)
        : Control(parent), back_(back), skinFont_(std::move(skinFont))
    {
    }

    // Once the control has its size, and again on every change of palette or font.
    void ApplySkin()
    {
        applying_ = true;
        ApplyPalette();
        ApplyFont();
        applying_ = false;
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = Control::event(event);
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
        case QEvent::StyleChange:
            if (!applying_) ApplySkin();
            break;
        default: break;
        }
        return handled;
    }

    // Whether text in this font fits the control.
    [[nodiscard]] virtual bool Fits(const QFontMetricsF& metrics) const = 0;
    [[nodiscard]] virtual QPalette::ColorRole TextRole() const = 0;

private:
    // The palette the control has from the platform and its parents,
    // without the roles the skin sets.
    [[nodiscard]] QPalette PlatformPalette() const
    {
        const QPalette natural = QApplication::palette(this);
        const QWidget* parent = this->parentWidget();
        return parent != nullptr ? parent->palette().resolve(natural) : natural;
    }
    void ApplyPalette() { this->setPalette(SkinPalette(PlatformPalette(), TextRole(), back_)); }

    void ApplyFont()
    {
        const QFont wanted = skinFont_ ? *skinFont_ : QApplication::font(this);
        if (Fits(QFontMetricsF(wanted))) {
            // The platform's default is left unset, so that it is followed.
            this->setFont(skinFont_ ? wanted : QFont());
            return;
        }
        this->setFont(LargestFitting(wanted, [this](const QFontMetricsF& metrics) { return Fits(metrics); }));
    }

    QColor back_;
    std::optional<QFont> skinFont_;
    bool applying_ = false;
};

// A text box: a long-text line edit in the skin's colours and font.
class SkinTextBox final : public SkinControl<LongLineEdit> {
public:
    using SkinControl::SkinControl;

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    // A line of text, as QLineEdit lays it out: inside the frame and its
    // one-pixel vertical margin, else it is cut at the top and bottom.
    bool Fits(const QFontMetricsF& metrics) const override;
};

// A push button whose whole face is its back colour, with a bevel on its
// outermost pixels and a focus frame inside it.
class SkinButton final : public SkinControl<QPushButton> {
public:
    using SkinControl::SkinControl;

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::ButtonText; }

    // The caption's ink, drawn centred, stays inside the focus frame.
    bool Fits(const QFontMetricsF& metrics) const override
    {
        const QRectF inside = QRectF(rect()).adjusted(kInside, kInside, -kInside, -kInside);
        const QRectF layout = metrics.boundingRect(QRectF(rect()), Qt::AlignCenter, text());
        const QRectF ink =
            metrics.tightBoundingRect(text()).translated(layout.left(), layout.top() + metrics.ascent());
        return inside.contains(ink);
    }

    void paintEvent(QPaintEvent* event) override;

private:
    // The focus frame's centre line, and the first pixel inside it (the
    // frame's pen is two pixels wide).
    static constexpr qreal kFrameInset = 4;
    static constexpr qreal kInside = kFrameInset + 1;
};

} // namespace calc

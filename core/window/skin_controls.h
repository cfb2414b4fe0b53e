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
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace calc {

// WCAG 2's relative luminance of an sRGB colour (its channels linearised
// with the sRGB curve, gamma 2.4), and the contrast ratio of two colours
// (1 to 21).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// Below this contrast against the skin's back colour the platform's text
// colour is replaced.
inline constexpr double kLegibleContrast = 2.0;

// Black or white, whichever contrasts more with `back`.
QColor InkOn(const QColor& back);

// A focus frame has at least this contrast with the face it is drawn on
// (WCAG 2.4.11's for a focus indicator).
inline constexpr double kFocusFrameContrast = 3.0;

// The focus frame's colour on `face`: the platform's highlight colour, or
// black or white where the highlight has less than kFocusFrameContrast.
QColor FocusFrameColour(const QColor& highlight, const QColor& face);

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

    QColor back_;
    std::optional<QFont> skinFont_;
    bool applying_ = false;

protected:
    // The font the control's own text fits in, and whether that is the
    // platform's default as it is.
    struct FittedFont {
        QFont font;
        bool platformDefault = false;
    };
    [[nodiscard]] FittedFont OwnFittedFont() const
    {
        const QFont wanted = skinFont_ ? *skinFont_ : QApplication::font(this);
        if (Fits(QFontMetricsF(wanted))) return {wanted, !skinFont_};
        return {LargestFitting(wanted, [this](const QFontMetricsF& metrics) { return Fits(metrics); }),
                false};
    }
    // Sets the font; the platform's default is left unset, so that it is
    // followed.
    void UseFont(const FittedFont& fitted)
    {
        const bool applying = std::exchange(applying_, true);
        this->setFont(fitted.platformDefault ? QFont() : fitted.font);
        applying_ = applying;
    }
    virtual void ApplyFont() { UseFont(OwnFittedFont()); }
};

// A text box: a long-text line edit in the skin's colours and font. While
// it has the focus a frame of two lines runs round its edge: outside, at
// each pixel black or white, whichever contrasts more with the pixel next
// to it outside the box; inside, the focus frame's colour on its face.
// Each has kFocusFrameContrast at least against what it borders, on any
// palette and around any picture.
class SkinTextBox final : public SkinControl<LongLineEdit> {
public:
    using SkinControl::SkinControl;

    // What lies round the box: an image one pixel larger than the box on
    // every side, in the box's logical pixels; where it is transparent, or
    // not given, the window's colour.
    void SetSurround(const QImage& surround);

    // The focus frame's widths: the outer line's, then the inner one's.
    // Together no wider than the frame QLineEdit keeps free of text, at
    // the largest font that fits (window_test's captionsFitTheirButtons).
    static constexpr int kFocusOuter = 1;
    static constexpr int kFocusInner = 1;

protected:
    void paintEvent(QPaintEvent* event) override;

    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    // A line of text, as QLineEdit lays it out: inside the frame and its
    // one-pixel vertical margin, else it is cut at the top and bottom.
    bool Fits(const QFontMetricsF& metrics) const override;

private:
    // The outer line as runs of one colour, worked out once for each size
    // and surround.
    struct Run {
        QRect rect;
        QColor colour;
    };
    [[nodiscard]] const std::vector<Run>& OuterLine();

    QImage surround_;
    std::vector<Run> outerLine_;
    QSize outerLineSize_;
    QColor outerLineWindow_; // the window colour it was worked out with
};

class SkinButton;

// Buttons that share a font keep one size: the largest at which every
// one's caption fits. A button fits its group again whenever it would fit
// itself; the others' own sizes are those they last found.
class ButtonFontGroup {
public:
    void Add(SkinButton* button);
    void Fit(SkinButton& asking);

private:
    std::vector<QPointer<SkinButton>> buttons_;
};

// A push button whose whole face is its back colour, with a bevel on its
// outermost pixels and a focus frame inside it. Enter and the keypad's
// Enter press it while it has the focus, as Space does, and as in the
// desktops' other programs; it is no default button.
class SkinButton final : public SkinControl<QPushButton> {
public:
    using SkinControl::SkinControl;

    // From now on fitted with the other buttons of `group`.
    void JoinFontGroup(const std::shared_ptr<ButtonFontGroup>& group);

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
    void ApplyFont() override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ButtonFontGroup;

    // The focus frame's centre line, and the first pixel inside it (the
    // frame's pen is two pixels wide).
    static constexpr qreal kFrameInset = 4;
    static constexpr qreal kInside = kFrameInset + 1;

    std::shared_ptr<ButtonFontGroup> fontGroup_;
    std::optional<FittedFont> ownFit_; // for its own caption alone, once fitted
};

} // namespace calc

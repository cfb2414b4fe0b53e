// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "accessibility_bus.h"
#include "accessible_controls.h"
#include "fonts.h"
#include "skin_controls.h"
#include "skin_resources.h"
#include "skin_units.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace calc {

namespace {

bool IsTextBox(Role role)
{
    return role == Role::FirstOperand || role == Role::SecondOperand || role == Role::Result;
}

std::size_t BoxIndex(Role role)
{
    return static_cast<std::size_t>(role) - static_cast<std::size_t>(Role::FirstOperand);
}

// The operator of an operator button; none for the other buttons.
std::optional<Operator> OperatorOf(Role role)
{
    switch (role) {
    case Role::Add: return Operator::Add;
    case Role::Subtract: return Operator::Subtract;
    case Role::Multiply: return Operator::Multiply;
    case Role::Divide: return Operator::Divide;
    default: return std::nullopt;
    }
}

// What `picture` shows round `box` (in the window's coordinates), a pixel
// past it on every side, in logical pixels; transparent where the picture
// does not reach.
QImage PictureAround(const QImage& picture, const QRect& box)
{
    const QRect band = box.adjusted(-1, -1, 1, 1);
    QImage around(band.size(), QImage::Format_ARGB32);
    around.fill(Qt::transparent);
    const qreal scale = picture.devicePixelRatio();
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x) {
            const QPoint at = (QPointF(band.topLeft() + QPoint(x, y)) * scale).toPoint();
            if (picture.valid(at)) around.setPixelColor(x, y, picture.pixelColor(at));
        }
    return around;
}

} // namespace

Form1::Form1(const SkinLayout& skin, QWidget* parent)
    : Form1(skin,
            std::async(std::launch::deferred,
                       [&skin] { return SkinPicture(skin.picture, PrimaryScreenRatio()); }),
            parent)
{
}

Form1::Form1(const SkinLayout& skin, std::future<QImage> picture, QWidget* parent)
    : QWidget(parent), skin_(skin), decimalSeparator_(QLocale::system().decimalPoint().toStdString())
{
    // Before the title: Qt 6.8's setWindowTitle makes the window's
    // interface at once, and Qt keeps the first one made.
    InstallAccessibleControls();
    GuardAccessibilityBus();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(skin.caption));
    setFixedSize(Pixels(skin.clientWidth), Pixels(skin.clientHeight));

    // Made first, so that every control lies above it. On a screen of scale
    // above 1 the picture of twice the size is drawn in the same place. It
    // is put in once the controls are made, while which it is decoded.
    auto* image = new QLabel(this);
    picture_ = image;
    image->setObjectName(ToQString(skin.picture.name));
    image->setAccessibleName(ToQString(skin.picture.accessibleName));
    image->setGeometry(0, 0, skin.picture.widthPixels, skin.picture.heightPixels);
    image->setFocusPolicy(Qt::NoFocus);

    std::vector<std::pair<int, QWidget*>> tabOrder;
    std::optional<InstalledFamilies> installedFamilies;
    QHash<const FontSpec*, QFont> fonts; // controls share the skin's few fonts
    // Buttons of one font (the platform's default being one) keep one size.
    std::map<const FontSpec*, std::shared_ptr<ButtonFontGroup>> buttonFonts;
    for (const ControlLayout& control : skin.controls) {
        std::optional<QFont> font;
        if (control.font != nullptr) {
            if (!fonts.contains(control.font)) {
                if (!installedFamilies) installedFamilies = InstalledFamilies::Read();
                fonts.insert(control.font, ToQFont(*control.font, *installedFamilies));
            }
            font = fonts.value(control.font);
        }
        const QColor back = ToQColor(control.back);
        QWidget* widget = nullptr;
        if (IsTextBox(control.role)) {
            auto* box = new SkinTextBox(back, font, this);
            box->setMaxLength(std::numeric_limits<int>::max());
            box->setGeometry(PixelRect(control));
            box->ApplySkin();
            boxes_.at(BoxIndex(control.role)) = box;
            widget = box;
        } else {
            auto* button = new SkinButton(back, font, this);
            std::shared_ptr<ButtonFontGroup>& group = buttonFonts[control.font];
            if (!group) group = std::make_shared<ButtonFontGroup>();
            button->JoinFontGroup(group);
            button->setText(ToQString(control.caption));
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setGeometry(PixelRect(control));
            button->ApplySkin();
            connect(button, &QPushButton::clicked, this, [this, role = control.role] { RunCommand(role); });
            widget = button;
        }
        widget->setObjectName(ToQString(control.name));
        widget->setAccessibleName(ToQString(control.accessibleName));
        widget->setFocusPolicy(Qt::StrongFocus);
        controls_.push_back(widget);
        tabOrder.emplace_back(control.tabPosition, widget);
    }

    announcer_ = new ScreenReaderAnnouncer(this);

    std::ranges::sort(tabOrder, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    if (!tabOrder.empty()) tabOrder.front().second->setFocus();

    const QImage decoded = picture.get();
    pictureRatio_ = decoded.devicePixelRatio();
    image->setPixmap(QPixmap::fromImage(decoded));
    for (SkinTextBox* box : boxes_)
        box->SetSurround(PictureAround(decoded, box->geometry()));
}

// The picture of the window's screen: the one of twice the size on a screen
// of scale above 1. Asked when the window moves to another screen, and when
// it is shown or drawn (a screen's scale can change under the window).
void Form1::FitPictureToScreen()
{
    const qreal wanted = devicePixelRatioF() > 1.0 ? 2.0 : 1.0;
    if (wanted == pictureRatio_) return;
    pictureRatio_ = wanted;
    picture_->setPixmap(QPixmap::fromImage(SkinPicture(skin_.picture, wanted)));
}

// The window's size in logical pixels on its screen. Moved to a screen of
// another scale, a fixed-size window of Qt 6.4 keeps its size in device
// pixels (a quarter of it shown at scale 2, its controls cut off): its
// native window is given the fixed size again.
void Form1::KeepSizeOnScreen()
{
    QWindow* native = windowHandle();
    if (native != nullptr && native->size() != size()) native->resize(size());
}

bool Form1::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ScreenChangeInternal:
        KeepSizeOnScreen();
        FitPictureToScreen();
        break;
    case QEvent::Show:
    case QEvent::Paint: FitPictureToScreen(); break;
    default: break;
    }
    return QWidget::event(event);
}

std::string Form1::Read(Box box) const
{
    return boxes_.at(static_cast<std::size_t>(box))->text().toStdString();
}

void Form1::Replace(Box box, std::string_view text)
{
    // QLineEdit leaves the cursor at the end of a text set and scrolls
    // there: a long result would show its end and hide its sign (window_test's
    // longResultShowsItsStart).
    LongLineEdit* const edit = boxes_.at(static_cast<std::size_t>(box));
    edit->setText(ToQString(text));
    edit->setCursorPosition(0);
}

void Form1::RunCommand(Role role)
{
    // An assistive tool's action reaches a button whatever blocks it.
    if (showingError_) return;
    if (const std::optional<Operator> op = OperatorOf(role)) {
        try {
            RunOperator(*this, *op, decimalSeparator_);
            announcer_->Announce(boxes_.at(static_cast<std::size_t>(Box::Text3))->text());
        } catch (const ArithmeticError& error) {
            ShowError(error);
        }
    } else if (role == Role::Clear) {
        ClearAll(*this);
        announcer_->Announce(ToQString(skin_.cleared));
    } else if (role == Role::Close) {
        CloseProgram();
    }
}

void Form1::ShowError(const ArithmeticError& error)
{
    std::string_view message = skin_.errors.invalidOperation;
    if (error.kind() == ArithmeticError::DivisionByZero) message = skin_.errors.divisionByZero;
    if (error.kind() == ArithmeticError::Overflow) message = skin_.errors.overflow;

    // The box is not modal to the toolkit: Qt drops the close request of a
    // window that a modal box blocks (the frame's close would be lost), and
    // assistive tools could still press its buttons. The window's controls
    // are disabled instead, which blocks mouse and keyboard and tells
    // assistive tools, and commands are refused while the box is up. No
    // event loop waits for the answer here: a press that came from an
    // assistive tool gets its reply at once (window_test's
    // errorBoxBlocksEveryCommand, tests/wayland.sh's close with the box up).
    QWidget* focused = focusWidget(); // this window's, active or not
    showingError_ = true;
    SetControlsEnabled(false);
    auto* box =
        new QMessageBox(QMessageBox::Warning, windowTitle(), ToQString(message), QMessageBox::Ok, this);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, focused = QPointer<QWidget>(focused)] {
        SetControlsEnabled(true);
        showingError_ = false;
        // Disabling took the focus from the control: it gets it back, and
        // the keyboard comes back to this window (a box that was not modal
        // does not hand it back by itself).
        activateWindow();
        if (focused != nullptr) focused->setFocus();
    });
    box->show();
}

void Form1::SetControlsEnabled(bool enabled)
{
    for (QWidget* control : controls_)
        control->setEnabled(enabled);
}

// Closing the window ends the program, also while an error box is up.
void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    CloseProgram();
}

void CloseProgram() { QCoreApplication::exit(0); }

} // namespace calc

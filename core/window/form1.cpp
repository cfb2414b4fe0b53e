// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace calc {

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The one place where layout units become pixels.
int Pixels(int twips) { return twips / kTwipsPerPixel; }
QRect PixelRect(const ControlLayout& control)
{
    return {Pixels(control.left), Pixels(control.top), Pixels(control.width), Pixels(control.height)};
}
QColor ToQColor(Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// Lower-case family names, without the "[foundry]" that Qt adds to a family
// several foundries provide.
QSet<QString> InstalledFamilies()
{
    QSet<QString> names;
    for (const QString& family : QFontDatabase::families())
        names.insert(family.section(QStringLiteral(" ["), 0, 0).toLower());
    return names;
}

// The skin's face when it is installed, else its first installed substitute,
// else the last, generic one. Qt would find the same face from the whole
// list, but only after asking fontconfig for the fallbacks of every missing
// face, which costs start-up time.
QFont ToQFont(const FontSpec& spec, const QSet<QString>& installed)
{
    QStringList chain{ToQString(spec.face)};
    for (const std::string_view substitute : spec.substitutes)
        chain << ToQString(substitute);
    const auto found = std::ranges::find_if(
        chain, [&installed](const QString& family) { return installed.contains(family.toLower()); });
    QFont font;
    font.setFamilies({found != chain.end() ? *found : chain.back()});
    font.setPointSizeF(spec.points);
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    return font;
}

bool IsTextBox(Role role)
{
    return role == Role::FirstOperand || role == Role::SecondOperand || role == Role::Result;
}

std::size_t BoxIndex(Role role)
{
    return static_cast<std::size_t>(role) - static_cast<std::size_t>(Role::FirstOperand);
}

// A push button whose whole face is its back colour, with a bevel and a
// focus frame; the caption keeps the platform's text colour.
class SkinButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Button);
        const QColor light = face.lighter(150);
        const QColor dark = face.darker(200);
        const QRect r = rect(); // right() and bottom() are the last pixels
        const bool sunken = isDown();

        painter.fillRect(rect(), face);
        painter.setPen(sunken ? dark : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(sunken ? light : dark);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());

        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(sunken ? rect().translated(1, 1) : rect(), Qt::AlignCenter, text());
        // In the platform's highlight colour: a frame in the text colour is
        // hard to see on a dark face.
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(QRectF(rect()).adjusted(4, 4, -4, -4));
        }
    }
};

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

} // namespace

Form1::Form1(const SkinLayout& skin, QWidget* parent)
    : QWidget(parent), skin_(skin), decimalSeparator_(QLocale::system().decimalPoint().toStdString())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(skin.caption));
    setFixedSize(Pixels(skin.clientWidth), Pixels(skin.clientHeight));

    // Made first, so that every control lies above it.
    auto* image = new QLabel(this);
    image->setObjectName(ToQString(skin.picture.name));
    image->setAccessibleName(ToQString(skin.picture.accessibleName));
    image->setPixmap(QPixmap(ToQString(skin.picture.resource)));
    image->setGeometry(0, 0, skin.picture.widthPixels, skin.picture.heightPixels);
    image->setFocusPolicy(Qt::NoFocus);

    std::vector<std::pair<int, QWidget*>> tabOrder;
    QSet<QString> installedFamilies;
    for (const ControlLayout& control : skin.controls) {
        QWidget* widget = nullptr;
        if (IsTextBox(control.role)) {
            auto* box = new QLineEdit(this);
            box->setMaxLength(std::numeric_limits<int>::max());
            boxes_.at(BoxIndex(control.role)) = box;
            widget = box;
        } else {
            auto* button = new SkinButton(ToQString(control.caption), this);
            button->setAutoDefault(false);
            button->setDefault(false);
            connect(button, &QPushButton::clicked, this, [this, role = control.role] { RunCommand(role); });
            widget = button;
        }
        widget->setObjectName(ToQString(control.name));
        widget->setAccessibleName(ToQString(control.accessibleName));
        widget->setGeometry(PixelRect(control));
        widget->setFocusPolicy(Qt::StrongFocus);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, ToQColor(control.back));   // text boxes
        palette.setColor(QPalette::Button, ToQColor(control.back)); // buttons
        widget->setPalette(palette);
        if (control.font != nullptr) {
            if (installedFamilies.isEmpty()) installedFamilies = InstalledFamilies();
            widget->setFont(ToQFont(*control.font, installedFamilies));
        }
        tabOrder.emplace_back(control.tabPosition, widget);
    }

    std::ranges::sort(tabOrder, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    if (!tabOrder.empty()) tabOrder.front().second->setFocus();
}

std::string Form1::Read(Box box) const
{
    return boxes_.at(static_cast<std::size_t>(box))->text().toStdString();
}

void Form1::Replace(Box box, std::string_view text)
{
    boxes_.at(static_cast<std::size_t>(box))->setText(ToQString(text));
}

void Form1::RunCommand(Role role)
{
    if (const std::optional<Operator> op = OperatorOf(role)) {
        try {
            RunOperator(*this, *op, decimalSeparator_);
        } catch (const ArithmeticError& error) {
            ShowError(error);
        }
    } else if (role == Role::Clear) {
        ClearAll(*this);
    } else if (role == Role::Close) {
        CloseProgram();
    }
}

void Form1::ShowError(const ArithmeticError& error)
{
    std::string_view message = skin_.errors.invalidOperation;
    if (error.kind() == ArithmeticError::DivisionByZero) message = skin_.errors.divisionByZero;
    if (error.kind() == ArithmeticError::Overflow) message = skin_.errors.overflow;

    QWidget* focused = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Warning, windowTitle(), ToQString(message), QMessageBox::Ok, this);
    box.exec();
    if (focused != nullptr) focused->setFocus();
}

void CloseProgram() { QCoreApplication::exit(0); }

void ConfigureApplication(const SkinLayout& skin)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(CALC_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(ToQString(skin.desktopFileName));
    // With its size given, the icon file is read only when the icon is drawn.
    QIcon icon;
    icon.addFile(ToQString(skin.icon), QSize(64, 64));
    QGuiApplication::setWindowIcon(icon);
}

int RunCalculator(int argc, char** argv, const SkinLayout& skin)
{
    // Without this check Qt aborts with a page of advice about platform plugins.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "%s: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     argc > 0 ? argv[0] : "calculator");
        return 1;
    }

    QApplication application(argc, argv);
    ConfigureApplication(skin);
    Form1 window(skin);
    window.show();
    return QApplication::exec();
}

} // namespace calc

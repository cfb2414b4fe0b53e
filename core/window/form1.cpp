// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// An image file read as the format it is. Qt 6.4 probes every image plugin
// (loading each, SVG's with QtSvg) before it uses the one for a named format
// unless format detection is off.
QImage ReadImage(std::string_view resource, const char* format)
{
    QImageReader reader(ToQString(resource), format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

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

// WCAG 2's relative luminance of an sRGB colour, and the contrast ratio
// of two colours (1 to 21).
double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Below this contrast against the skin's back colour the platform's text
// colour is replaced.
constexpr double kLegibleContrast = 2.0;

// The palette roles a control of the skin sets: its back colour, and, only
// where the platform's text colour (`textRole` of `platform`) would be
// illegible on it, black or white text, caret and selection, whichever
// contrasts more with the back colour. Decided for each colour group.
QPalette SkinPalette(const QPalette& platform, QPalette::ColorRole textRole, const QColor& back)
{
    QPalette own; // sets only the roles named below; the rest follow the platform
    own.setColor(QPalette::Base, back);   // text boxes
    own.setColor(QPalette::Button, back); // buttons
    const QColor ink = ContrastRatio(Qt::black, back) >= ContrastRatio(Qt::white, back) ? QColor(Qt::black)
                                                                                         : QColor(Qt::white);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (ContrastRatio(platform.color(group, textRole), back) >= kLegibleContrast) continue;
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::Highlight})
            own.setColor(group, role, ink);
        own.setColor(group, QPalette::HighlightedText, back);
    }
    return own;
}

// Points are lowered in these steps, down to the floor, until a text fits.
constexpr double kFontStepPoints = 0.25;
constexpr double kSmallestFontPoints = 6.0;

// The font `wanted` at the largest size, at most its own, at which `fits`
// holds; the floor size when none does.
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

// A text box: a line edit of the skin's colours and font.
class SkinTextBox final : public SkinControl<QLineEdit> {
public:
    using SkinControl::SkinControl;

    // Where the character at `offset` is drawn, in the box's coordinates:
    // measured from the cursor, whose place QLineEdit tells.
    [[nodiscard]] QRect CharacterRect(int offset) const
    {
        const QString shown = text();
        if (offset < 0 || offset >= shown.size()) return {};
        const QFontMetrics metrics(font());
        const int cursorX = cursorRect().center().x();
        const int x = cursorX + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(cursorPosition()));
        return {x, cursorRect().top(), metrics.horizontalAdvance(shown.at(offset)), cursorRect().height()};
    }

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    // A line of text, as QLineEdit lays it out: inside the frame and its
    // one-pixel vertical margin, else it is cut at the top and bottom.
    bool Fits(const QFontMetricsF& metrics) const override
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        constexpr int kVerticalMargin = 1;
        return metrics.height() <= contents.height() - 2 * kVerticalMargin;
    }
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
        const QRectF ink = metrics.tightBoundingRect(text()).translated(layout.left(), layout.top() + metrics.ascent());
        return inside.contains(ink);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Button);
        const QColor light = face.lighter(150);
        const QColor dark = face.darker(200);
        const bool sunken = isDown();

        // Filled rather than stroked: at a fractional or double scale a
        // stroked line lands a device pixel inside the edge.
        painter.fillRect(rect(), face);
        const QRectF r = rect(); // QRectF: right() and bottom() are the outer edges
        const qreal line = 1.0;  // layout pixels
        const QRectF top(r.left(), r.top(), r.width(), line);
        const QRectF left(r.left(), r.top(), line, r.height());
        const QRectF bottom(r.left(), r.bottom() - line, r.width(), line);
        const QRectF right(r.right() - line, r.top(), line, r.height());
        painter.fillRect(top, sunken ? dark : light);
        painter.fillRect(left, sunken ? dark : light);
        painter.fillRect(bottom, sunken ? light : dark);
        painter.fillRect(right, sunken ? light : dark);

        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(sunken ? rect().translated(1, 1) : rect(), Qt::AlignCenter, text());
        // In the highlight colour: a frame in the text colour is hard to
        // see on a dark face.
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(QRectF(rect()).adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset));
        }
    }

private:
    // The focus frame's centre line, and the first pixel inside it (the
    // frame's pen is two pixels wide).
    static constexpr qreal kFrameInset = 4;
    static constexpr qreal kInside = kFrameInset + 1;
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

// What screen readers see of a text box. Qt's own interface for a line
// edit (Qt 6.4) hands a word or sentence query at the end of the text, or
// at -1, to QAccessibleTextInterface's general code, which never returns
// there: the program would spin until killed. This one answers such a
// query with the last word or sentence, and one for an offset outside the
// text with nothing, and otherwise does what Qt's does.
class AccessibleTextBox final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextBox(SkinTextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? Box()->text() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind == QAccessible::Value && !Box()->isReadOnly()) Box()->setText(text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Box()->isReadOnly();
        state.readOnly = Box()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The text.
    int characterCount() const override { return static_cast<int>(Box()->text().size()); }
    QString text(int start, int end) const override { return Box()->text().mid(start, end - start); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (offset == -2) offset = cursorPosition();
        const int length = characterCount();
        const bool wordOrSentence =
            boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary;
        if (wordOrSentence && length > 0 && offset == length) offset = length - 1;
        if (offset < 0 || offset > length) {
            *start = *end = -1;
            return {};
        }
        return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (offset == -2) offset = cursorPosition();
        return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (offset == -2) offset = cursorPosition();
        return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
    }

    // Cursor, selection and geometry.
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !Box()->hasSelectedText()) return;
        *start = Box()->selectionStart();
        *end = *start + static_cast<int>(Box()->selectedText().size());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0) Box()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0) Box()->setSelection(start, end - start);
    }
    QRect characterRect(int offset) const override
    {
        const QRect rect = Box()->CharacterRect(offset);
        return rect.isNull() ? QRect() : QRect(Box()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { Box()->setCursorPosition(start); }

    // Editing, as typing would.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        if (Box()->isReadOnly()) return;
        Box()->setText(Box()->text().replace(start, end - start, text));
        Box()->setCursorPosition(start + static_cast<int>(text.size()));
    }

private:
    [[nodiscard]] SkinTextBox* Box() const { return static_cast<SkinTextBox*>(widget()); }
};

// The text boxes' interface above, and the window's: Qt gives a top-level
// plain QWidget the accessible role of a client area ("filler" to AT-SPI);
// screen readers look for a window ("frame"), named by its caption, which
// QAccessibleWidget takes from the window title. Anything else is Qt's.
QAccessibleInterface* AccessibleControl(const QString&, QObject* object)
{
    if (auto* box = dynamic_cast<SkinTextBox*>(object)) return new AccessibleTextBox(box);
    auto* window = dynamic_cast<Form1*>(object);
    if (window == nullptr || !window->isWindow()) return nullptr;
    return new QAccessibleWidget(window, QAccessible::Window);
}

} // namespace

Form1::Form1(const SkinLayout& skin, QWidget* parent)
    : QWidget(parent), skin_(skin), decimalSeparator_(QLocale::system().decimalPoint().toStdString())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(skin.caption));
    static const bool accessibleControlsInstalled = [] {
        QAccessible::installFactory(AccessibleControl);
        return true;
    }();
    (void)accessibleControlsInstalled;
    setFixedSize(Pixels(skin.clientWidth), Pixels(skin.clientHeight));

    // Made first, so that every control lies above it. On a screen of scale
    // above 1 the picture of twice the size is drawn in the same place.
    auto* image = new QLabel(this);
    image->setObjectName(ToQString(skin.picture.name));
    image->setAccessibleName(ToQString(skin.picture.accessibleName));
    const bool highDensity = image->devicePixelRatioF() > 1.0;
    if (highDensity) {
        QPixmap sharp = QPixmap::fromImage(ReadImage(skin.picture.resource2x, "jpeg"));
        sharp.setDevicePixelRatio(2.0);
        image->setPixmap(sharp);
    } else {
        image->setPixmap(QPixmap::fromImage(ReadImage(skin.picture.resource, "jpeg")));
    }
    image->setGeometry(0, 0, skin.picture.widthPixels, skin.picture.heightPixels);
    image->setFocusPolicy(Qt::NoFocus);

    std::vector<std::pair<int, QWidget*>> tabOrder;
    QSet<QString> installedFamilies;
    for (const ControlLayout& control : skin.controls) {
        std::optional<QFont> font;
        if (control.font != nullptr) {
            if (installedFamilies.isEmpty()) installedFamilies = InstalledFamilies();
            font = ToQFont(*control.font, installedFamilies);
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
    // QLineEdit leaves the cursor at the end of a text set and scrolls
    // there: a long result would show its end and hide its sign.
    QLineEdit* const edit = boxes_.at(static_cast<std::size_t>(box));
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

    // The box is not modal to the toolkit: Qt drops the close request of a
    // window that a modal box blocks (the frame's close would be lost), and
    // assistive tools could still press its buttons. The window's controls
    // are disabled instead, which blocks mouse and keyboard and tells
    // assistive tools, and commands are refused while the box is up. No
    // event loop waits for the answer here: a press that came from an
    // assistive tool gets its reply at once.
    QWidget* focused = focusWidget(); // this window's, active or not
    showingError_ = true;
    SetControlsEnabled(false);
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), ToQString(message), QMessageBox::Ok, this);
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

void ConfigureApplication(const SkinLayout& skin)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(CALC_VERSION_TEXT));
    // From Debian's Qt translations where installed; else the texts stay
    // English, the language Qt's own texts are written in, which needs none.
    static QTranslator toolkitTexts;
    QCoreApplication::removeTranslator(&toolkitTexts);
    if (skin.language != "en" &&
        toolkitTexts.load(QLocale(ToQString(skin.language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTexts);
    QGuiApplication::setDesktopFileName(ToQString(skin.desktopFileName));
    // The icon files up to the first one as large as the icon is drawn on
    // this screen (64 layout pixels), so that a high-density screen gets a
    // sharp one and scale 1 reads only the 64-pixel file.
    constexpr int kIconPixels = 64;
    const int needed = static_cast<int>(std::ceil(kIconPixels * qGuiApp->devicePixelRatio()));
    QIcon icon;
    for (const IconFile& file : skin.icons) {
        if (file.pixels < kIconPixels) continue;
        // Not QIcon::addFile, which asks every image plugin what the file is.
        icon.addPixmap(QPixmap::fromImage(ReadImage(file.resource, "png")));
        if (file.pixels >= needed) break;
    }
    QGuiApplication::setWindowIcon(icon);
}

namespace {

const char* g_programName = "calculator";

// The value of an environment variable; empty when it is unset.
std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The display the platform plugin was to open, for the one line said when
// it cannot be opened.
std::string DisplayName()
{
    std::string name;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const std::string_view value = Environment(variable); !value.empty())
            name += std::string(name.empty() ? "" : ", ") + variable + "=" + std::string(value);
    return name;
}

// What Qt said while the platform plugin started.
std::vector<std::string> g_startupMessages;

// While the platform plugin starts, its messages (such as xcb's "could not
// connect to display" or Wayland's "Failed to create wl_display") are held
// back: once a window can be opened they are said as they came; the fatal
// error Qt raises when no plugin can open the display, which would abort
// the program with a page of advice on reinstalling it, becomes one line
// and exit status 1 instead.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window on the display (%s)\n", g_programName,
                     DisplayName().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_startupMessages.push_back(qFormatLogMessage(type, context, message).toStdString());
}

} // namespace

int RunCalculator(int argc, char** argv, const SkinLayout& skin)
{
    if (argc > 0) g_programName = argv[0];
    if (DisplayName().empty()) {
        std::fprintf(stderr,
                     "%s: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     g_programName);
        return 1;
    }

    // Fontconfig's initialisation (reading the system's and the user's
    // configuration, which Qt's font database would otherwise wait for on
    // this thread when the first widget is made) runs beside Qt's start and
    // ends before the first widget is made. (Decoding the picture on a
    // thread beside Qt's start as well crashed one start in four in a trial,
    // so the picture is read on this thread.)
    std::thread fontconfig([] { FcInit(); });

    const QtMessageHandler previousHandler = qInstallMessageHandler(StartupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const std::string& message : g_startupMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    g_startupMessages.clear();
    fontconfig.join();
    ConfigureApplication(skin);
    Form1 window(skin);
    window.show();
    const int status = QApplication::exec();
    // Torn down, Qt 6.4's Wayland client now and then waits for ever for its
    // event thread, which sits reading events that no longer come, and the
    // closed program never ends. Nothing is left to save, so on Wayland the
    // program ends here. On X11 the teardown runs: it hands the clipboard
    // to a clipboard manager.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace calc

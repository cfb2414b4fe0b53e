// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator windows in-process, on the offscreen platform. Every test
// runs once per program: a program joins by adding its row to kSkins.
#include "accessibility_bus.h"
#include "form1.h"
#include "nightpad/skin.h"
#include "program_start.h"
#include "sunpad/skin.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Builds each program's calculator window from its skin and checks it against expectations written
// out by hand. kSkins holds one ExpectedSkin per program; AddSkinRows turns its entries into data
// rows, and CurrentSkin fetches the row's entry back, so test bodies read names, geometry and
// texts from the table. A typical body constructs a calc::Form1, shows it where focus or drawing
// matters, drives it by mouse, keyboard or accessibility interface, and then looks at widget state
// or at grabbed pixels. The application object is shared by all the tests, so those that change
// its font, palette or cursor flash time put the old value back.
struct ExpectedControl {
    const char* name;
    // Checked with inherits(), so a subclass passes too. Other tests compare this string with
    // "QLabel" or "QPushButton" to pick the controls they visit, so another spelling would change
    // what their loops cover.
    const char* kind; // Qt class
    // Relative to the window's client area. The drawing tests also use it to find a control's
    // pixels in a grab of the whole window.
    QRect geometry;   // pixels
    // Compared for push buttons only; it is empty for the picture and the text boxes.
    const char* caption;
    const char* accessibleName;
    // Without a value the control must follow the application's font. captionsFitTheirButtons also
    // groups buttons by the face list, since buttons of one list share a size.
    std::optional<std::pair<QStringList, double>>
        font; // faces in order of preference, points; none: default font
};

// What one program's window must look like and say. The values are independent of the skin's own
// table, so a change to a skin has to be repeated here on purpose.
struct ExpectedSkin {
    const char* program;
    // A pointer to the function, not its result: kSkins is built before main, and this way no skin
    // code runs until a test asks for the layout.
    const calc::SkinLayout& (*skin)();
    const char* caption;
    // Logical pixels. The window has this as its minimum and maximum as well, so it cannot be
    // resized.
    QSize client;
    QColor back;
    // Logical size of the picture, which may exceed the client area: nightpad shows 638 of 640
    // columns, and sunpad 299 by 221 of 300 by 225.
    QSize picture;
    bool darkPicture;
    // The order matters in one place: boxesAnswerScreenReaders takes entry 1 as Text1, so the
    // picture stays first and Text1 second.
    std::vector<ExpectedControl> controls;
    // Its length is also the number of Tab presses that make a full round: nine here, for three
    // boxes and six buttons.
    std::vector<const char*> tabChain; // after Text1, back to Text1
    // Object names differ between programs for the same role: Add is Command3 in nightpad and
    // Command1 in sunpad. Tests therefore look a button up by role.
    std::map<calc::Role, const char*> buttons;
    // Read with at(), which throws for a missing kind, so a program needs a text for each kind
    // that errorsAreShownAndChangeNothing provokes.
    std::map<calc::ArithmeticError::Kind, const char*> errors;
    const char* desktopFileName;
};

using calc::Role;
using Kind = calc::ArithmeticError::Kind;

// The order is checked: fonts() accepts a later face only when each earlier one is not installed.
const std::pair<QStringList, double> kFontA{{"Jokerman LET", "Z003", "URW Chancery L", "serif"}, 14.25};
// fonts() recognises this pair by value and then also demands a face that covers Cyrillic.
const std::pair<QStringList, double> kFontB{{"MS Sans Serif", "DejaVu Sans", "Liberation Sans", "sans-serif"},
                                            13.5};

// A program's position here is the value of the "skin" data column. longResultShowsItsStart writes
// the positions out as 0 for nightpad and 1 for sunpad, so a new program goes at the end.
const std::vector<ExpectedSkin> kSkins = {
    {
        "nightpad",
        &nightpad::Skin,
        "Калькулятор",
        {638, 480},
        {128, 64, 64},
        {640, 480},
        true,
        {
            {"Image1", "QLabel", {0, 0, 640, 480}, "", "Night sky", std::nullopt},
            {"Text1", "QLineEdit", {8, 8, 153, 33}, "", "First number", kFontA},
            {"Text2", "QLineEdit", {184, 8, 153, 33}, "", "Second number", kFontA},
            {"Text3", "QLineEdit", {360, 8, 257, 33}, "", "Result", kFontA},
            {"Command1", "QPushButton", {504, 432, 129, 41}, "Close", "Close", kFontA},
            {"Command2", "QPushButton", {504, 376, 129, 41}, "Delete all", "Delete all", kFontA},
            {"Command3", "QPushButton", {16, 72, 33, 33}, "+", "Add", kFontB},
            {"Command4", "QPushButton", {16, 120, 33, 33}, "-", "Subtract", kFontB},
            {"Command5", "QPushButton", {16, 168, 33, 33}, "x", "Multiply", kFontB},
            {"Command6", "QPushButton", {16, 216, 33, 33}, ":", "Divide", kFontB},
        },
        {"Text2", "Text3", "Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Text1"},
        {{Role::Close, "Command1"},
         {Role::Clear, "Command2"},
         {Role::Add, "Command3"},
         {Role::Subtract, "Command4"},
         {Role::Multiply, "Command5"},
         {Role::Divide, "Command6"}},
        {{Kind::DivisionByZero, "Division by zero: a number cannot be divided by 0."},
         {Kind::Overflow, "Overflow: the number is too large for the calculator."},
         {Kind::InvalidOperation, "Arithmetic error: 0 divided by 0 has no defined result."}},
        "org.brivo.nightpad",
    },
    {
        "sunpad",
        &sunpad::Skin,
        "Калькулятор от Brivo",
        {299, 221},
        {255, 255, 192},
        {300, 225},
        false,
        {
            {"Image1", "QLabel", {0, 0, 300, 225}, "", "Солнечный день", std::nullopt},
            {"Text1", "QLineEdit", {0, 8, 73, 25}, "", "Первое число", std::nullopt},
            {"Text2", "QLineEdit", {96, 8, 73, 25}, "", "Второе число", std::nullopt},
            {"Text3", "QLineEdit", {184, 8, 113, 25}, "", "Результат", std::nullopt},
            {"Command1", "QPushButton", {24, 48, 25, 25}, "+", "Сложить", std::nullopt},
            {"Command2", "QPushButton", {24, 80, 25, 25}, "-", "Вычесть", std::nullopt},
            {"Command3", "QPushButton", {24, 112, 25, 25}, "x", "Умножить", std::nullopt},
            {"Command4", "QPushButton", {24, 144, 25, 25}, ":", "Разделить", std::nullopt},
            {"Command5", "QPushButton", {208, 192, 89, 25}, "Закрыть", "Закрыть", std::nullopt},
            {"Command6", "QPushButton", {208, 160, 89, 25}, "Очистить", "Очистить", std::nullopt},
        },
        {"Text2", "Text3", "Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Text1"},
        {{Role::Add, "Command1"},
         {Role::Subtract, "Command2"},
         {Role::Multiply, "Command3"},
         {Role::Divide, "Command4"},
         {Role::Close, "Command5"},
         {Role::Clear, "Command6"}},
        {{Kind::DivisionByZero, "Деление на ноль: на 0 делить нельзя."},
         {Kind::Overflow, "Переполнение: число слишком велико для калькулятора."},
         {Kind::InvalidOperation,
          "Арифметическая ошибка: у 0, делённого на 0, нет определённого результата."}},
        "org.brivo.sunpad",
    },
};

// The table's strings are UTF-8, Cyrillic ones among them, so they are decoded explicitly before
// any comparison.
QString Q(const char* text) { return QString::fromUtf8(text); }

// WCAG 2's contrast ratio, computed here independently of the program.
double ContrastRatio(const QColor& a, const QColor& b)
{
    // Relative luminance, from 0 for black to 1 for white.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            // Undoes the sRGB curve for a channel between 0 and 1: a straight line up to 0.04045,
            // a power curve above it.
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        // The three weights add up to 1, which gives white a luminance of exactly 1. Green counts
        // most, so two colours of equal channel sums can differ much in contrast.
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. Black
    // and white give (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

template <typename T> T* Child(QWidget& window, const char* name)
{
    // Searches by object name and by type, so a control of the right name but another class counts
    // as missing. With T as QWidget any control matches.
    auto* child = window.findChild<T*>(Q(name));
    // qFatal ends the whole run, which is why callers use the result without a null check.
    if (child == nullptr) qFatal("no control %s", name);
    return child;
}

QLineEdit* Box(QWidget& window, const char* name) { return Child<QLineEdit>(window, name); }

// Writes to the line edits themselves, not through the window's Replace, and sets all three so
// that nothing is left from an earlier case.
void SetBoxes(QWidget& window, const char* text1, const char* text2, const char* text3)
{
    Box(window, "Text1")->setText(Q(text1));
    Box(window, "Text2")->setText(Q(text2));
    Box(window, "Text3")->setText(Q(text3));
}

// The three texts as one list in the order of the boxes, so that a single comparison with Texts()
// covers inputs and result.
QStringList Boxes(QWidget& window)
{
    return {Box(window, "Text1")->text(), Box(window, "Text2")->text(), Box(window, "Text3")->text()};
}

QStringList Texts(const char* text1, const char* text2, const char* text3)
{
    return {Q(text1), Q(text2), Q(text3)};
}

// Closes the message box that the next command opens and tells what it said.
struct MessageBoxCloser {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Tests wait on this with QTRY_VERIFY. Poll runs in the same thread, so by the time the test
    // looks again the box has been read, whileShown has run and the box has been accepted.
    bool seen = false;

    // Call this before the click that opens the box. The zero timer fires once events are
    // processed, whether that happens during the click or in the test's later wait. The timer
    // keeps a pointer to this object, which must live until the box has been found.
    void Arm()
    {
        QTimer::singleShot(0, [this] { Poll(); });
    }
    // Also runs `whileShown` with the box up, before closing it.
    std::function<void(QMessageBox*)> whileShown;

    // Hidden message boxes are passed over, so a box that was already closed but still exists is
    // not taken for a new one. Returns null while none is visible.
    static QMessageBox* ShownBox()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
                return box;
        return nullptr;
    }
    void Poll()
    {
        auto* box = ShownBox();
        if (box == nullptr) {
            // Tries again every 10 ms with no limit of its own; the limit is the timeout of the
            // QTRY_VERIFY that waits for `seen`.
            QTimer::singleShot(10, [this] { Poll(); });
            return;
        }
        seen = true;
        // Copied out while the box is up, so that the test has no need to touch the box after
        // accept().
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // Runs before accept(), so the window is still in its blocked state when the callback
        // examines it. It is optional: an empty function is skipped.
        if (whileShown) whileShown(box);
        box->accept();
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

    static void AddSkinRows()
    {
        // The column holds an index into kSkins instead of the entry, as a plain int needs no
        // registration with Qt's type system. The row carries the program's name, which failures
        // then show.
        QTest::addColumn<int>("skin");
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            QTest::newRow(kSkins[i].program) << static_cast<int>(i);
    }
    // Works only inside a test whose `_data` slot has a "skin" column. at() throws for an index
    // outside the table instead of reading past it.
    static const ExpectedSkin& CurrentSkin()
    {
        QFETCH(int, skin);
        return kSkins.at(static_cast<std::size_t>(skin));
    }
    // The controls the focus goes to with Tab, `steps` times from where it is.
    static QStringList TabFromFocus(std::size_t steps)
    {
        QStringList reached;
        for (std::size_t i = 0; i < steps; ++i) {
            // The key goes to the widget that has the focus at this moment, looked up anew on each
            // round, because the previous Tab moved it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        return reached;
    }
    // The expected chain as QStrings, in the form that TabFromFocus returns, so the two compare
    // directly.
    static QStringList TabChainNames(const ExpectedSkin& expected)
    {
        QStringList names;
        for (const char* name : expected.tabChain)
            names << Q(name);
        return names;
    }
    // focusWidget() and key presses depend on an active window, so tests that use them wait here
    // until the activation has arrived.
    static void ShowAndActivate(QWidget& window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private Q_SLOTS:
    // Qt Test calls the slot named after a test plus `_data` first, and runs the test once for
    // each row it adds.
    void controls_data() { AddSkinRows(); }
    // Checks in two directions: each control of the table exists with the right properties, and
    // then the window has no visible control that the table lacks. The window is not shown, so
    // this is its state straight after construction.
    void controls()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());

        QCOMPARE(window.objectName(), Q("Form1"));
        QCOMPARE(window.windowTitle(), Q(expected.caption));
        // What a screen reader meets first: a window ("frame") named by its caption.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), Q(expected.caption));
        QCOMPARE(window.size(), expected.client);
        // Equal minimum, maximum and current size together mean a window of fixed size.
        QCOMPARE(window.minimumSize(), expected.client);
        QCOMPARE(window.maximumSize(), expected.client);
        QVERIFY(window.findChild<QMenuBar*>() == nullptr);
        QVERIFY(window.findChild<QStatusBar*>() == nullptr);

        QStringList expectedNames;
        for (const ExpectedControl& control : expected.controls) {
            expectedNames << Q(control.name);
            QWidget* widget = Child<QWidget>(window, control.name);
            // True for subclasses as well, so the program may use button and box classes of its
            // own.
            QVERIFY2(widget->inherits(control.kind), control.name);
            QCOMPARE(widget->geometry(), control.geometry);
            QCOMPARE(widget->accessibleName(), Q(control.accessibleName));
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QCOMPARE(button->text(), Q(control.caption));
                QCOMPARE(button->palette().color(QPalette::Button), expected.back);
                // In a dialog, Enter pressed elsewhere may press a default or auto-default button.
                // enterAndEscRunNothing checks the behaviour; this checks the properties behind
                // it.
                QVERIFY(!button->autoDefault());
                QVERIFY(!button->isDefault());
                QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
                // An ampersand in a caption would make an Alt shortcut of the letter after it, and
                // would not be drawn as typed.
                QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
            } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
                QCOMPARE(box->palette().color(QPalette::Base), expected.back);
                // QLineEdit's own default limit is 32767 characters, which would cut the text of
                // over 100,000 characters in boxesHoldLongTexts.
                QCOMPARE(box->maxLength(), INT_MAX);
                // The alignment also carries a vertical flag, so the horizontal bit is tested
                // instead of comparing the whole value.
                QVERIFY(box->alignment() & Qt::AlignLeft);
                QVERIFY(!box->isReadOnly());
                QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
            } else if (auto* image = qobject_cast<QLabel*>(widget)) {
                // Twice as many pixels on a screen of scale above 1, in the same place.
                const qreal density = window.devicePixelRatioF() > 1.0 ? 2.0 : 1.0;
                // The size in device pixels divided by the pixmap's ratio. A nightpad picture of
                // 1280 by 960 pixels with ratio 2 still measures 640 by 480 here.
                QCOMPARE(image->pixmap().deviceIndependentSize(), QSizeF(expected.picture));
                QCOMPARE(image->pixmap().size(), expected.picture * density);
                QCOMPARE(image->focusPolicy(), Qt::NoFocus);
            }
        }
        // The controls the skin names, and, never shown, what tells screen
        // readers the results.
        QStringList actualNames;
        // Direct children only, so the inner parts of a control do not count as controls of the
        // window.
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isVisible() would be false for each child, as the window has not been shown.
            // isHidden() is true just for those that would stay hidden when it is.
            if (child->isHidden()) {
                QCOMPARE(QAccessible::queryAccessibleInterface(child)->role(), QAccessible::Notification);
                QCOMPARE(child->focusPolicy(), Qt::NoFocus);
                continue;
            }
            actualNames << child->objectName();
        }
        // The children and the table come in different orders. Comparing sorted lists ignores the
        // order but still finds a missing, an extra or a doubled name.
        actualNames.sort();
        expectedNames.sort();
        QCOMPARE(actualNames, expectedNames);

        // Beneath every other control.
        QCOMPARE(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first()->objectName(),
                 Q("Image1"));
    }

    void fonts_data() { AddSkinRows(); }
    void fonts()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        for (const ExpectedControl& control : expected.controls) {
            if (QByteArray(control.kind) == "QLabel") continue;
            QWidget* widget = Child<QWidget>(window, control.name);
            if (!control.font) {
                // The attribute is set once a widget is given a font of its own. Unset, the widget
                // goes on following the application's font when that changes.
                QVERIFY2(!widget->testAttribute(Qt::WA_SetFont), control.name);
                QCOMPARE(widget->font(), QApplication::font(widget));
                continue;
            }
            // The skin's face, or else its first installed substitute
            // (named with a foundry where several provide it).
            const QFont font = widget->font();
            const QStringList& chain = control.font->first;
            // The skin must settle on one family itself and not leave a list of substitutes for Qt
            // to choose from.
            QCOMPARE(font.families().size(), 1);
            // Cuts off a foundry in brackets, so that "Name [Foundry]" is looked up in the table
            // as "Name".
            const QString family = font.families().first().section(QStringLiteral(" ["), 0, 0);
            // The index is -1 for a family that is not in the table, which the next check rejects
            // with the family's name as the message.
            const qsizetype chosen = chain.indexOf(family);
            QVERIFY2(chosen >= 0, qPrintable(font.families().first()));
            // A substitute is right only when all faces before it are missing. If "URW Chancery L"
            // was chosen, index 2, neither "Jokerman LET" nor "Z003" may be installed.
            for (qsizetype i = 0; i < chosen; ++i)
                QVERIFY2(!QFontDatabase::hasFamily(chain[i]),
                         qPrintable(chain[i] + QStringLiteral(" is installed")));
            QCOMPARE(font.pointSizeF(), control.font->second);
            QCOMPARE(font.weight(), QFont::Normal);
            // Whatever is installed, the face used is one the skin chose.
            const QString used = QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0); // no foundry
            // A generic name such as "serif" resolves to a real face of another name, so the first
            // comparison fails for it. The second asks for the family by itself and accepts the
            // face that this resolves to.
            QVERIFY2(family == used || QFontInfo(QFont(font.families().last())).family().startsWith(used),
                     qPrintable(QStringLiteral("%1 uses %2").arg(Q(control.name), used)));
            // Compares faces and size together, so only controls that the table gives kFontB are
            // held to this.
            if (control.font == kFontB)
                QVERIFY2(QFontDatabase::writingSystems(used).contains(QFontDatabase::Cyrillic),
                         qPrintable(used));
        }
    }

    void startStateAndTabChain_data() { AddSkinRows(); }
    void startStateAndTabChain()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);

        for (const char* name : {"Text1", "Text2", "Text3"})
            QVERIFY(Box(window, name)->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), Box(window, "Text1"));
        // Typed into whatever has the focus, without clicking first: a user can start a
        // calculation as soon as the window appears.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(Box(window, "Text1")->text(), QStringLiteral("12"));

        const QStringList expectedForward = TabChainNames(expected);
        // One Tab for each entry, so the last one must lead back to Text1, where the backward
        // round then starts.
        QCOMPARE(TabFromFocus(expected.tabChain.size()), expectedForward);

        QStringList backward;
        for (std::size_t i = 0; i < expected.tabChain.size(); ++i) {
            // The name is noted before each Shift+Tab and put in front. Starting on Text1 the
            // visits are Text1, Command6, Command5 and so on to Text2; put in front one by one,
            // they read Text2 to Text1, the same list as the forward round.
            backward.prepend(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QCOMPARE(backward, expectedForward);
        QCOMPARE(QApplication::focusWidget(), Box(window, "Text1"));
    }

    // The Tab order and the first focus come from the table's tab
    // positions, not from the order its rows are in.
    void tabOrderFromTabPositions_data() { AddSkinRows(); }
    void tabOrderFromTabPositions()
    {
        const ExpectedSkin& expected = CurrentSkin();
        // A copy, so the program's own layout stays as it is for later tests. It is declared
        // before the window and therefore outlives it.
        calc::SkinLayout shuffled = expected.skin();
        std::ranges::reverse(shuffled.controls);
        // A plain reversal would still be passed by code that walks the table backwards. The swap
        // leaves an order that is neither forwards nor backwards.
        std::swap(shuffled.controls[1], shuffled.controls[4]);
        calc::Form1 window(shuffled);
        ShowAndActivate(window);
        QCOMPARE(QApplication::focusWidget(), Box(window, "Text1"));
        const QStringList expectedForward = TabChainNames(expected);
        QCOMPARE(TabFromFocus(expected.tabChain.size()), expectedForward);
    }

    void enterAndEscRunNothing_data() { AddSkinRows(); }
    void enterAndEscRunNothing()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        SetBoxes(window, "6", "3", "before");
        for (const char* name : {"Text1", "Text2", "Text3"}) {
            QLineEdit* box = Box(window, name);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(box, Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), box);
        }
        // Nor Esc on a focused button: no button is the cancel button.
        for (const auto& [role, name] : expected.buttons) {
            auto* button = Child<QPushButton>(window, name);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Escape);
        }
        QVERIFY(window.isVisible());
        QCOMPARE(Boxes(window), Texts("6", "3", "before"));
    }

    // Enter and the keypad's Enter press the focused button, as Space
    // does; no button becomes a default button.
    void enterPressesTheFocusedButton_data() { AddSkinRows(); }
    void enterPressesTheFocusedButton()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        struct Case {
            Role role;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QStringList boxes;
        };
        const Case cases[] = {
            {Role::Add, Qt::Key_Return, Qt::NoModifier, Texts("6", "3", "9")},
            {Role::Subtract, Qt::Key_Enter, Qt::KeypadModifier, Texts("6", "3", "3")},
            {Role::Multiply, Qt::Key_Enter, Qt::KeypadModifier, Texts("6", "3", "18")},
            {Role::Divide, Qt::Key_Return, Qt::NoModifier, Texts("6", "3", "2")},
            {Role::Clear, Qt::Key_Enter, Qt::KeypadModifier, Texts(" ", " ", " ")},
        };
        for (const Case& c : cases) {
            SetBoxes(window, "6", "3", "before");
            auto* button = Child<QPushButton>(window, expected.buttons.at(c.role));
            button->setFocus();
            QTest::keyClick(button, c.key, c.modifiers);
            QCOMPARE(Boxes(window), c.boxes);
            QCOMPARE(QApplication::focusWidget(), button);
            for (QPushButton* any : window.findChildren<QPushButton*>()) {
                QVERIFY2(!any->isDefault(), qPrintable(any->objectName()));
                QVERIFY2(!any->autoDefault(), qPrintable(any->objectName()));
            }
        }
    }

    // Run under de_DE.UTF-8 (see tests/CMakeLists.txt): results carry a comma.
    void everyButtonByMouse_data() { AddSkinRows(); }
    void everyButtonByMouse()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        struct Case {
            Role role;
            const char* text1;
            const char* text2;
            const char* text3;
        };
        // Decimal commas go in and come out. Two empty boxes add up to "0", so an empty box counts
        // as zero and not as an error.
        const Case cases[] = {
            {Role::Add, "1,5", "2,25", "3,75"}, {Role::Subtract, "7", "10", "-3"},
            {Role::Multiply, "1,5", "2", "3"},  {Role::Divide, "1", "4", "0,25"},
            {Role::Add, "", "", "0"},           {Role::Clear, "1,5", "2", " "},
        };
        for (const Case& c : cases) {
            // Text3 starts with a text that no case produces, so a result left from the case
            // before cannot pass for this one's.
            SetBoxes(window, c.text1, c.text2, "typed by the user");
            QTest::mouseClick(Child<QPushButton>(window, expected.buttons.at(c.role)), Qt::LeftButton);
            // Clear leaves a single blank in each box, the two inputs included. The other commands
            // must leave the inputs exactly as they were typed.
            if (c.role == Role::Clear)
                QCOMPARE(Boxes(window), Texts(" ", " ", " "));
            else
                QCOMPARE(Boxes(window), Texts(c.text1, c.text2, c.text3));
        }
    }

    void errorsAreShownAndChangeNothing_data() { AddSkinRows(); }
    void errorsAreShownAndChangeNothing()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        struct Case {
            Role role;
            const char* text1;
            const char* text2;
            Kind kind;
        };
        // 0 divided by 0 has a message of its own, apart from 1 divided by 0. The product 1e600 is
        // past the largest double, about 1.8e308; 1e400 is past it as an input already, before
        // anything is added.
        const Case cases[] = {
            {Role::Divide, "1", "0", Kind::DivisionByZero},
            {Role::Divide, "0", "0", Kind::InvalidOperation},
            {Role::Multiply, "1e300", "1e300", Kind::Overflow},
            {Role::Add, "1e400", "1", Kind::Overflow},
        };
        for (const Case& c : cases) {
            SetBoxes(window, c.text1, c.text2, "previous");
            auto* button = Child<QPushButton>(window, expected.buttons.at(c.role));
            // A new closer for each case, so that `seen` starts false and the wait below cannot be
            // satisfied by the previous box.
            MessageBoxCloser closer;
            // Armed before the click, so the timer is already pending when the box opens.
            closer.Arm();
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(closer.seen); // the box is shown and answered from the event loop
            QCOMPARE(closer.title, Q(expected.caption));
            QCOMPARE(closer.text, Q(expected.errors.at(c.kind)));
            QCOMPARE(closer.icon, QMessageBox::Warning);
            // The inputs stay for the user to correct, and the earlier result is not replaced.
            QCOMPARE(Boxes(window), Texts(c.text1, c.text2, "previous"));
            // The keyboard is back in the window, on the button: the box
            // was not modal, and no window manager hands it back here.
            QTRY_VERIFY(window.isActiveWindow());
            QCOMPARE(QApplication::focusWidget(), button);
        }
    }

    // While an error box is up no command runs, by mouse or keyboard or by
    // an assistive tool's press action, and the window's controls say that
    // they are blocked.
    void errorBoxBlocksEveryCommand_data() { AddSkinRows(); }
    void errorBoxBlocksEveryCommand()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        SetBoxes(window, "1", "0", "previous");
        // Stays 0 if the callback never gets as far as counting, so the comparison with 1 below
        // also shows that it ran.
        int boxesSeen = 0;
        MessageBoxCloser closer;
        // Runs from Poll, while the first error box is still on the screen.
        closer.whileShown = [&](QMessageBox*) {
            for (const ExpectedControl& control : expected.controls) {
                if (QByteArray(control.kind) == "QLabel") continue;
                QWidget* widget = Child<QWidget>(window, control.name);
                QVERIFY2(!widget->isEnabled(), control.name);
                // The accessible state is checked apart from isEnabled(), as it is what an
                // assistive tool goes by.
                QVERIFY2(QAccessible::queryAccessibleInterface(widget)->state().disabled, control.name);
            }
            // Each role would leave a different trace if it ran: Divide a second message box, Add
            // the result "1" in Text3, and Clear blanks in all three boxes.
            for (const Role role : {Role::Divide, Role::Add, Role::Clear}) {
                auto* button = Child<QPushButton>(window, expected.buttons.at(role));
                QTest::mouseClick(button, Qt::LeftButton);
                QTest::keyClick(button, Qt::Key_Space);
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
                // The press action calls the button through its accessibility interface and not
                // through a mouse or key event, so stopping input events alone would not block it.
                accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            }
            // The box on the screen is itself found here, so 1 means that the blocked commands
            // opened no other.
            boxesSeen = static_cast<int>(window.findChildren<QMessageBox*>().size());
            QCOMPARE(Boxes(window), Texts("1", "0", "previous"));
        };
        closer.Arm();
        QTest::mouseClick(Child<QPushButton>(window, expected.buttons.at(Role::Divide)), Qt::LeftButton);
        QTRY_VERIFY(closer.seen); // the box is shown and answered from the event loop
        QCOMPARE(boxesSeen, 1);
        QCOMPARE(Boxes(window), Texts("1", "0", "previous"));
        // Closing the box must enable everything again, the picture included, which the loop above
        // left out.
        for (const ExpectedControl& control : expected.controls)
            QVERIFY2(Child<QWidget>(window, control.name)->isEnabled(), control.name);
    }

    // The picture follows the screen the window is on: the one of twice
    // the size on a screen of scale 2, the plain one back on scale 1. Run
    // with two screens (window_test_two_screens); skipped with one.
    void pictureFollowsItsScreen_data() { AddSkinRows(); }
    void pictureFollowsItsScreen()
    {
        const ExpectedSkin& expected = CurrentSkin();
        const QList<QScreen*> screens = QGuiApplication::screens();
        // The order counts as well: screen 0 must have scale 1 and screen 1 scale 2, as the loop
        // below indexes them that way.
        if (screens.size() < 2 || screens.at(0)->devicePixelRatio() != 1.0 || screens.at(1)->devicePixelRatio() != 2.0)
            QSKIP("needs a screen of scale 1 and one of scale 2");
        calc::Form1 window(expected.skin());
        window.move(screens.at(0)->geometry().topLeft() + QPoint(50, 50));
        ShowAndActivate(window);
        auto* image = Child<QLabel>(window, "Image1");
        // The pixmap's ratio tells which picture is in use: 1 for the plain one, 2 for the one of
        // twice the size.
        const auto shown = [image] { return image->pixmap().devicePixelRatio(); };
        QCOMPARE(shown(), 1.0);
        // Up to scale 2, back to 1 and up again, so that both directions are tried and the change
        // also works a second time.
        for (const int on : {1, 0, 1}) {
            window.windowHandle()->setScreen(screens.at(on));
            window.move(screens.at(on)->geometry().topLeft() + QPoint(50, 50));
            const qreal ratio = on == 1 ? 2.0 : 1.0;
            // The window learns of its new screen through events, so the check is repeated until
            // the picture has been exchanged.
            QTRY_COMPARE(shown(), ratio);
            QCOMPARE(image->pixmap().size(), expected.picture * ratio);
            QCOMPARE(image->pixmap().deviceIndependentSize(), QSizeF(expected.picture));
            // The window keeps its size in logical pixels, not in device
            // pixels: on scale 2 its controls would lie outside it.
            QTRY_COMPARE(window.windowHandle()->size(), expected.client);
            QCOMPARE(window.size(), expected.client);
            // A grab is measured in device pixels: nightpad's 638 by 480 becomes 1276 by 960 on
            // scale 2.
            QCOMPARE(window.grab().size(), expected.client * ratio);
            const QRect inside(QPoint(0, 0), window.windowHandle()->size());
            for (const ExpectedControl& control : expected.controls)
                if (QByteArray(control.kind) != "QLabel") // the picture may run past the window
                    QVERIFY2(inside.contains(Child<QWidget>(window, control.name)->geometry()), control.name);
        }
    }

    void pictureIgnoresClicks_data() { AddSkinRows(); }
    void pictureIgnoresClicks()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        // Text2 and not Text1, which has the focus at the start: a click that reset the focus to
        // the first box would otherwise go unnoticed.
        Box(window, "Text2")->setFocus();
        SetBoxes(window, "6", "3", "");
        auto* image = Child<QLabel>(window, "Image1");
        // Bottom centre, two pixels above the edge, is free of other controls in both programs:
        // (319, 478) in nightpad and (149, 219) in sunpad. The picture starts at the window's
        // origin, so its coordinates are the window's.
        QTest::mouseClick(image, Qt::LeftButton, {},
                          QPoint(expected.client.width() / 2, expected.client.height() - 2));
        QCOMPARE(QApplication::focusWidget(), Box(window, "Text2"));
        QCOMPARE(Boxes(window), Texts("6", "3", ""));
    }

    // What the user sees: the button faces and text boxes in their back colour
    // over the picture drawn at its natural size, at any QT_SCALE_FACTOR.
    void grabShowsFacesAndPicture_data() { AddSkinRows(); }
    void grabShowsFacesAndPicture()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        const QImage shot = window.grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        QCOMPARE(shot.size(), expected.client * scale);
        // Takes a place in logical pixels and rounds it to a device pixel, so the checks below are
        // written once for all scales.
        const auto pixel = [&](QPointF logical) { return QColor(shot.pixel((logical * scale).toPoint())); };

        QRegion covered;
        for (const ExpectedControl& control : expected.controls) {
            const QRectF r = control.geometry;
            if (QByteArray(control.kind) == "QLabel") continue;
            covered += control.geometry;
            // Points that are clear of frame and text: for a button near its corner, since the
            // caption is in the middle, and for a box near its right end, since the box is empty.
            const QPointF face = QByteArray(control.kind) == "QPushButton"
                                     ? r.topLeft() + QPointF(5.5, 5.5)
                                     : QPointF(r.right() - 5.5, r.center().y());
            QCOMPARE(pixel(face), expected.back);
        }
        // At scales 1 and 2 each device pixel is one of the picture's: the
        // 1x picture's, or the 2x one's (not an upscale of the 1x).
        if (scale == 1.0 || scale == 2.0) {
            const calc::PictureLayout& layout = expected.skin().picture;
            // At scale 1 the plain picture is the reference, at scale 2 the one of twice the size.
            // At other scales the picture is resampled, so no pixel could be compared one to one.
            const QImage picture(Q((scale == 1.0 ? layout.resource : layout.resource2x).data()));
            QCOMPARE(picture.size(), expected.picture * scale);
            int compared = 0;
            // A sparse grid keeps the test quick while still reaching across the whole picture.
            for (int y = 2; y < expected.client.height(); y += 37)
                for (int x = 2; x < expected.client.width(); x += 41) {
                    // Skips points within three pixels of a control, so that no control's edge is
                    // mistaken for the picture.
                    if (covered.intersects(QRect(x - 3, y - 3, 7, 7))) continue;
                    // At scale 2 both offsets fall in the same logical pixel: (2, 2) gives the
                    // device pixels (4, 4) and (5, 5). An enlarged plain picture would tend to
                    // repeat one colour there.
                    for (const QPoint offset : {QPoint(0, 0), QPoint(1, 1)}) {
                        const QPoint device = QPoint(x, y) * scale + offset;
                        QCOMPARE(shot.pixel(device), picture.pixel(device));
                    }
                    ++compared;
                }
            // Guards against a loop that skipped everything. Sunpad's 299 by 221 gives 6 rows of 8
            // points before the covered ones are left out.
            QVERIFY(compared > 10);
        }
        if (expected.darkPicture) {
            qint64 sum = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    sum += qGray(shot.pixel(x, y));
            // The mean grey of the whole window on a scale of 0 to 255, so a dark picture that
            // failed to load and left a light window would be caught.
            QVERIFY(sum / (shot.width() * shot.height()) < 70);
        }
        // With this variable naming a directory, each run saves what it saw, for instance as
        // nightpad-1.png at scale 1. Without it nothing is written.
        if (const QByteArray dir = qgetenv("WINDOW_TEST_SHOTS"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) +
                      QStringLiteral("/%1-%2.png").arg(Q(expected.program)).arg(scale));
    }

    // A clipped caption reaches the edge of the face: the strips just inside
    // the bevel must hold nothing but the back colour, whatever size the
    // desktop's default font has (0: as the platform has it). A box's text
    // is not cut at the top or bottom.
    void captionsFitTheirButtons_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<int>("points");
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            for (const int points : {0, 9, 13, 14, 16, 20, 24})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 pt").arg(Q(kSkins[i].program)).arg(points)))
                    << static_cast<int>(i) << points;
    }
    void captionsFitTheirButtons()
    {
        const ExpectedSkin& expected = CurrentSkin();
        QFETCH(int, points);
        const QFont original = QApplication::font();
        // Changed before the window is built, so that the controls fit their texts to this font
        // from the start.
        if (points > 0) {
            QFont font = original;
            font.setPointSize(points);
            QApplication::setFont(font);
        }
        // Runs on each way out, also when a check fails and returns early. It is declared before
        // the window, so the window is destroyed first and need not follow the change.
        const auto restore = qScopeGuard([&original] { QApplication::setFont(original); });
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        for (const char* name : {"Text1", "Text2", "Text3"}) {
            QLineEdit* box = Box(window, name);
            QVERIFY2(box->font().pointSizeF() >= 6.0, name);
            // Tall and deep glyphs: the rows of ink the box draws (what
            // differs from the empty box) against those the same text has
            // drawn on an image of its own, where nothing cuts it.
            const QString tall = QStringLiteral("ÉÅ|gjy");
            box->clear();
            // The same box without text serves as the background, so its frame and face cancel out
            // and only the text's ink counts.
            const QImage empty = box->grab().toImage();
            box->setText(tall);
            const QImage shown = box->grab().toImage();
            const qreal scale = shown.devicePixelRatio();
            // Height of the ink, from the first row that differs to the last: rows 5 to 20 give
            // 16. Two equal images give minus the image's height, since `last` stays -1, so a box
            // that draws nothing fails the comparison below.
            const auto inkRows = [](const QImage& image, const QImage& background) {
                int first = image.height();
                int last = -1;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixel(x, y) != background.pixel(x, y)) {
                            first = std::min(first, y);
                            last = std::max(last, y);
                        }
                return last - first + 1;
            };
            const QFontMetricsF metrics(box->font());
            // Four pixels of room on either side and twice the line height. The baseline is put
            // one line height down, which leaves room for tall accents above it and for descenders
            // below.
            QImage free((QSizeF(metrics.horizontalAdvance(tall) + 8, metrics.height() * 2) * scale).toSize(),
                        QImage::Format_RGB32);
            // Set before painting, so the text comes out at the same number of device pixels as in
            // the box. Otherwise the two row counts could not be compared.
            free.setDevicePixelRatio(scale);
            free.fill(Qt::white);
            // Copied while the image is still plain white. Painting then changes only `free`, and
            // this stays the background to compare with.
            QImage blank = free;
            {
                QPainter painter(&free);
                painter.setFont(box->font());
                painter.setPen(Qt::black);
                painter.drawText(QPointF(4, metrics.height()), tall);
            }
            // One row less than the uncut text is allowed; a cut that costs more rows fails.
            QVERIFY2(inkRows(shown, empty) >= inkRows(free, blank) - 1,
                     qPrintable(QStringLiteral("%1: %2 rows of ink, %3 uncut")
                                    .arg(Q(name))
                                    .arg(inkRows(shown, empty))
                                    .arg(inkRows(free, blank))));
        }
        const QImage shot = window.grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const auto pixel = [&](qreal x, qreal y) {
            return QColor(shot.pixel(QPointF(x * scale, y * scale).toPoint()));
        };
        for (const ExpectedControl& control : expected.controls) {
            if (QByteArray(control.kind) != "QPushButton") continue;
            const QRectF r = control.geometry;
            const QFont font = Child<QWidget>(window, control.name)->font();
            QVERIFY2(font.pointSizeF() >= 6.0, control.name);
            const QFontMetricsF metrics(font);
            // At least three pixels on either side have to stay free of the caption's width.
            QVERIFY2(metrics.horizontalAdvance(Q(control.caption)) <= r.width() - 6, control.name);
            // Half-pixel steps reach every device row at scale 2. The columns are 2.5 pixels in
            // from the left and right edges, just past the bevel.
            for (qreal y = r.top() + 2.5; y < r.bottom() - 2; y += 0.5) {
                QVERIFY2(pixel(r.left() + 2.5, y) == expected.back, control.name);
                QVERIFY2(pixel(r.right() - 2.5, y) == expected.back, control.name);
            }
            for (qreal x = r.left() + 2.5; x < r.right() - 2; x += 0.5) {
                QVERIFY2(pixel(x, r.top() + 2.5) == expected.back, control.name);
                QVERIFY2(pixel(x, r.bottom() - 2.5) == expected.back, control.name);
            }
        }

        // Buttons of one font keep one size, the largest at which every
        // caption's ink stays inside the focus frame: a quarter point
        // more, one of them would not fit.
        std::map<QString, std::vector<const ExpectedControl*>> groups;
        for (const ExpectedControl& control : expected.controls)
            if (QByteArray(control.kind) == "QPushButton")
                groups[control.font ? control.font->first.join(QLatin1Char(',')) : QString()].push_back(
                    &control);
        for (const auto& [fontName, members] : groups) {
            const QFont shared = Child<QWidget>(window, members.front()->name)->font();
            for (const ExpectedControl* control : members)
                QVERIFY2(Child<QWidget>(window, control->name)->font().pointSizeF() == shared.pointSizeF(),
                         qPrintable(QStringLiteral("%1: %2 pt, %3: %4 pt")
                                        .arg(Q(control->name))
                                        .arg(Child<QWidget>(window, control->name)->font().pointSizeF())
                                        .arg(Q(members.front()->name))
                                        .arg(shared.pointSizeF())));
            // The size the buttons would have if every caption fitted: the skin's own, or else
            // that of the application's font.
            const double wanted =
                members.front()->font ? members.front()->font->second : QApplication::font().pointSizeF();
            // At the wanted size nothing was shrunk, and at six points the floor decided, not the
            // fit. In neither case does a larger size say anything.
            if (shared.pointSizeF() >= wanted || shared.pointSizeF() <= 6.0) continue;
            QFont larger = shared;
            larger.setPointSizeF(shared.pointSizeF() + 0.25);
            const QFontMetricsF metrics(larger);
            // One caption that overflows is enough, because the tightest one sets the size for its
            // whole group.
            const bool oneWouldNotFit = std::ranges::any_of(members, [&](const ExpectedControl* control) {
                const QRectF face(QPointF(0, 0), QSizeF(control->geometry.size()));
                const QRectF layout = metrics.boundingRect(face, Qt::AlignCenter, Q(control->caption));
                // The tight rectangle is measured from the baseline's start, the layout rectangle
                // from the button's corner. Moving the first by the layout's left edge, and by its
                // top plus the ascent, puts both in the button's coordinates.
                const QRectF ink = metrics.tightBoundingRect(Q(control->caption))
                                       .translated(layout.left(), layout.top() + metrics.ascent());
                // The ink must stay five pixels from each edge: on a button of 33 by 33 pixels,
                // inside a square of 23.
                return !face.adjusted(5, 5, -5, -5).contains(ink);
            });
            QVERIFY2(oneWouldNotFit,
                     qPrintable(QStringLiteral("%1 pt is not the largest").arg(shared.pointSizeF())));
        }
    }

    // The bevel lies on a button's outermost device pixels at any scale:
    // light at the top and left, dark at the bottom and right.
    void bevelOnTheEdgePixels_data() { AddSkinRows(); }
    void bevelOnTheEdgePixels()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        const QImage shot = window.grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        // These two shades restate what the buttons draw, so a change to the bevel's colours has
        // to be made here too.
        const QColor light = expected.back.lighter(150);
        const QColor dark = expected.back.darker(200);
        for (const ExpectedControl& control : expected.controls) {
            if (QByteArray(control.kind) != "QPushButton") continue;
            // The first and last device pixels wholly inside the button.
            const QRectF r = control.geometry;
            // Rounding inwards leaves out pixels that the button covers only in part. At scale
            // 1.25 nightpad's Command3, 33 wide at x 16, runs from 20 to 61.25, so its whole
            // pixels are columns 20 to 60.
            const int left = static_cast<int>(std::ceil(r.left() * scale));
            const int top = static_cast<int>(std::ceil(r.top() * scale));
            const int right = static_cast<int>(std::floor((r.left() + r.width()) * scale)) - 1;
            const int bottom = static_cast<int>(std::floor((r.top() + r.height()) * scale)) - 1;
            // The middle of each side stays clear of the corners, where the light and dark lines
            // meet.
            const int middleX = (left + right) / 2;
            const int middleY = (top + bottom) / 2;
            // name() gives the colour in eight bits per channel, as it is in the image. QColor's
            // own comparison also sees finer fractions, which lighter() and darker() can leave.
            QCOMPARE(QColor(shot.pixel(middleX, top)).name(), light.name());
            QCOMPARE(QColor(shot.pixel(left, middleY)).name(), light.name());
            QCOMPARE(QColor(shot.pixel(middleX, bottom)).name(), dark.name());
            QCOMPARE(QColor(shot.pixel(right, middleY)).name(), dark.name());
        }
    }

    // A result longer than its box shows its start (the sign and first
    // digits), compared with the same box showing only those characters.
    void longResultShowsItsStart_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("result");
        // Positions in kSkins, which CurrentSkin looks up; they have to follow any change of the
        // table's order.
        const int sunpad = 1;
        const int nightpad = 0;
        QTest::newRow("sunpad 1 : 3") << sunpad << "1"
                                      << "3"
                                      << "0,333333333333333";
        QTest::newRow("sunpad -2 : 3") << sunpad << "-2"
                                       << "3"
                                       << "-0,666666666666667";
        QTest::newRow("sunpad 100 : 3") << sunpad << "100"
                                        << "3"
                                        << "33,3333333333333";
        QTest::newRow("sunpad -1 : 3e-300") << sunpad << "-1"
                                            << "3e-300"
                                            << "-3,33333333333333E+299";
        // nightpad's longest result fits its box: it must show as it is.
        QTest::newRow("nightpad -1,79...E+308 : 1") << nightpad << "-1,7976931348623157e308"
                                                    << "1"
                                                    << "-1,7976931348623157E+308";
    }
    void longResultShowsItsStart()
    {
        const ExpectedSkin& expected = CurrentSkin();
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, result);
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        QLineEdit* box = Box(window, "Text3");
        // The string_view makes this a comparison of characters and not of two pointers. For
        // sunpad the result must be wider than its box, or the test would show nothing.
        if (expected.program == std::string_view("sunpad"))
            QVERIFY2(QFontMetricsF(box->font()).horizontalAdvance(result) > box->width(), "the result fits");

        Box(window, "Text1")->setText(first);
        Box(window, "Text2")->setText(second);
        QTest::mouseClick(Child<QPushButton>(window, expected.buttons.at(Role::Divide)), Qt::LeftButton);
        // The box holds the whole result even where it shows only part of it, so copying it gives
        // all the digits.
        QCOMPARE(box->text(), result);
        const QImage shown = box->grab().toImage();

        // The first character, up to where the third one could reach.
        box->setText(result.left(3));
        const QImage reference = box->grab().toImage();
        const qreal scale = shown.devicePixelRatio();
        // The width of the first character plus four pixels, in device pixels. Further right the
        // short text ends and the two images must differ.
        const int startWidth =
            static_cast<int>((QFontMetricsF(box->font()).horizontalAdvance(result.left(1)) + 4) * scale);
        const QRect startArea(0, 0, startWidth, shown.height());
        QCOMPARE(shown.copy(startArea), reference.copy(startArea));

        // The user still moves the cursor and scrolls as usual.
        box->setText(result);
        box->setFocus();
        // Shifts nothing by itself but the cursor: the start is shown after a command, yet the end
        // stays within the user's reach.
        box->end(false);
        QCOMPARE(box->cursorPosition(), result.size());
    }

    // Text stays legible on any palette, measured from what is drawn: the
    // caption or text pixel that contrasts most with the face is black or
    // white where the platform's colour would be illegible, and the
    // platform's colour elsewhere.
    void textLegibleOnEveryPalette_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<QString>("paletteName");
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            for (const char* name : {"default", "dark", "high contrast"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(Q(kSkins[i].program), Q(name))))
                    << static_cast<int>(i) << Q(name);
    }
    void textLegibleOnEveryPalette()
    {
        const ExpectedSkin& expected = CurrentSkin();
        QFETCH(QString, paletteName);
        const QPalette original = QApplication::palette();
        QPalette platform = original;
        // The "default" row keeps the platform's palette. The other two set background and text
        // roles alike, so boxes and buttons meet the same conditions.
        if (paletteName != QStringLiteral("default")) {
            const bool dark = paletteName == QStringLiteral("dark");
            const QColor back = dark ? QColor(0x35, 0x35, 0x35) : QColor(Qt::black);
            const QColor text = dark ? QColor(0xdd, 0xdd, 0xdd) : QColor(Qt::white);
            for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
                platform.setColor(role, back);
            for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                platform.setColor(role, text);
            platform.setColor(QPalette::Highlight, dark ? QColor(0x2a, 0x82, 0xda) : QColor(Qt::cyan));
            platform.setColor(QPalette::HighlightedText, Qt::black);
        }
        // Serves as the expected colour for captions as well as boxes; in the two palettes made
        // above, Text and ButtonText are the same colour.
        const QColor platformText = platform.color(QPalette::Active, QPalette::Text);

        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        // Changed while the program runs, as a desktop's theme switch does.
        QApplication::setPalette(platform);
        QCoreApplication::processEvents();
        for (const char* name : {"Text1", "Text2", "Text3"})
            Box(window, name)->setText(QStringLiteral("-1234,5"));
        // Puts the focus on the window itself, so no button draws its focus frame into the area
        // examined below either.
        window.setFocus(); // no caret in the boxes

        const double platformContrast = ContrastRatio(platformText, expected.back);
        // The rule restated: a colour of 2:1 or more is kept, otherwise black or white takes over.
        // White on sunpad's yellow is about 1.03:1, so black is wanted; black on nightpad's red is
        // about 2.7:1 and stays.
        const QColor wanted =
            platformContrast >= 2.0 ? platformText
            : ContrastRatio(Qt::black, expected.back) >= ContrastRatio(Qt::white, expected.back)
                ? QColor(Qt::black)
                : QColor(Qt::white);
        for (const ExpectedControl& control : expected.controls) {
            if (QByteArray(control.kind) == "QLabel") continue;
            const QImage shot = Child<QWidget>(window, control.name)->grab().toImage();
            // Starts as the face, which has a contrast of 1 with itself, so any pixel that differs
            // in luminance replaces it. If no text is drawn it stays the face, and the check below
            // fails.
            QColor strongest = expected.back;
            // Inside the frame and bevel, where the text is.
            for (int y = shot.height() / 5; y < shot.height() * 4 / 5; ++y)
                for (int x = shot.width() / 10; x < shot.width() * 9 / 10; ++x)
                    if (ContrastRatio(shot.pixel(x, y), expected.back) >
                        ContrastRatio(strongest, expected.back))
                        strongest = shot.pixel(x, y);
            // Antialiased strokes may be lighter than the ink, but are
            // nearer to it than to the face.
            QVERIFY2(ContrastRatio(strongest, expected.back) >= 2.0, control.name);
            // Nearness is measured as contrast: the lower the ratio between two colours, the
            // closer they are in luminance.
            QVERIFY2(ContrastRatio(strongest, wanted) < ContrastRatio(strongest, expected.back),
                     qPrintable(QStringLiteral("%1: %2 drawn, %3 wanted")
                                    .arg(Q(control.name), strongest.name(), wanted.name())));
        }
        QApplication::setPalette(original);
    }

    // A user tabbing must see which button has the focus.
    void focusedButtonShowsAFrame_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<QColor>("highlight"); // invalid: the platform's
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            for (const auto& [name, colour] : {std::pair("platform highlight", QColor()),
                                               std::pair("red accent", QColor(0xc0, 0x1c, 0x28)),
                                               std::pair("yellow accent", QColor(0xf6, 0xd3, 0x2d))})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(Q(kSkins[i].program), Q(name))))
                    << static_cast<int>(i) << colour;
    }
    void focusedButtonShowsAFrame()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        // Grabs the window anew on each call, so it can be used before and after a focus change.
        // The pixel lies four in from the button's left edge at half height, on the focus frame
        // and away from the caption.
        const auto frameColour = [&window](const QRect& button) {
            const QImage shot = window.grab().toImage();
            const QPointF onFrame = button.topLeft() + QPointF(4, button.height() / 2);
            return QColor(shot.pixel((onFrame * shot.devicePixelRatio()).toPoint()));
        };
        QFETCH(QColor, highlight);
        const QPalette original = QApplication::palette();
        const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
        // The palette changes after the window is built, so the frame has to follow a new
        // highlight colour at once.
        if (highlight.isValid()) {
            QPalette accent = original;
            accent.setColor(QPalette::Highlight, highlight);
            QApplication::setPalette(accent);
        }
        for (const ExpectedControl& control : expected.controls) {
            if (QByteArray(control.kind) != "QPushButton") continue;
            // The button does not have the focus yet: it is in Text1 at first, then on the button
            // of the round before. The frame must be gone from wherever it was not asked for.
            QCOMPARE(frameColour(control.geometry), expected.back);
            Child<QWidget>(window, control.name)->setFocus();
            // WCAG 2.4.11: a focus mark of 3:1 at least against the face.
            QVERIFY2(ContrastRatio(frameColour(control.geometry), expected.back) >= 3.0,
                     qPrintable(QStringLiteral("%1: %2 on %3")
                                    .arg(Q(control.name), frameColour(control.geometry).name(),
                                         expected.back.name())));
        }
    }

    // A user tabbing must see which box has the focus: the frame the box
    // gets has 3:1 at least against the box's face inside it and against
    // what surrounds the box, on the platform's palette, a dark one with a
    // red accent and high contrast either way round; no other box has one.
    void focusedBoxShowsAFrame_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<QColor>("window"); // invalid: the platform's palette
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("highlight");
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            for (const auto& [name, window, text, highlight] :
                 {std::tuple("platform", QColor(), QColor(), QColor()),
                  std::tuple("dark, red accent", QColor(0x24, 0x24, 0x24), QColor(Qt::white), QColor(0xc0, 0x1c, 0x28)),
                  std::tuple("black on white", QColor(Qt::white), QColor(Qt::black), QColor(Qt::black)),
                  std::tuple("white on black", QColor(Qt::black), QColor(Qt::white), QColor(Qt::white))})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(Q(kSkins[i].program), Q(name))))
                    << static_cast<int>(i) << window << text << highlight;
    }
    void focusedBoxShowsAFrame()
    {
        const ExpectedSkin& expected = CurrentSkin();
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(QColor, highlight);
        const QPalette original = QApplication::palette();
        const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
        if (window.isValid()) {
            QPalette platform(text, window);
            platform.setColor(QPalette::Base, window);
            platform.setColor(QPalette::Text, text);
            platform.setColor(QPalette::Highlight, highlight);
            QApplication::setPalette(platform);
        }
        calc::Form1 form(expected.skin());
        ShowAndActivate(form);
        QImage shot;
        // The window as drawn once the focus change has been handled.
        const auto look = [&form, &shot] {
            QCoreApplication::processEvents();
            shot = form.grab().toImage();
        };
        const auto colourAt = [&shot](QPoint at) {
            return QColor(shot.pixel((QPointF(at) * shot.devicePixelRatio()).toPoint()));
        };
        for (const char* name : {"Text1", "Text2", "Text3"}) {
            form.findChild<QWidget*>(QStringLiteral("Command1"))->setFocus();
            QLineEdit* box = Box(form, name);
            box->clear();
            const QRect r = box->geometry();
            const int middle = r.center().y();
            look();
            const QImage unfocused = shot;
            const QColor faceBefore = colourAt(QPoint(r.left() + 6, middle));
            box->setFocus();
            look();
            // The frame is the focused box's alone: the others look as
            // they did with none focused, their edges as a plain QLineEdit
            // of their palette draws them (in the middle of each side,
            // where nothing of the picture shows through).
            for (const char* other : {"Text1", "Text2", "Text3"}) {
                if (std::string_view(other) == name) continue;
                QLineEdit* unframed = Box(form, other);
                const qreal scale = shot.devicePixelRatio();
                const QRectF geometry = unframed->geometry();
                const QRect device =
                    QRectF(geometry.topLeft() * scale, geometry.size() * scale).toAlignedRect();
                QVERIFY2(
                    shot.copy(device) == unfocused.copy(device),
                    qPrintable(QStringLiteral("%1 changed as %2 took the focus").arg(Q(other), Q(name))));
                QLineEdit plain(&form);
                plain.setPalette(unframed->palette());
                // At the bottom left, an even number of pixels from the box,
                // so that both fall on device pixels alike at any scale.
                const int bottom = form.height() - unframed->height();
                plain.setGeometry(QRect(QPoint(0, bottom - (bottom - unframed->y()) % 2), unframed->size()));
                plain.setFocusPolicy(Qt::NoFocus);
                plain.show();
                look();
                const QRect at = unframed->geometry();
                const QRect plainAt = plain.geometry();
                for (const QPoint edge :
                     {QPoint(0, at.height() / 2), QPoint(1, at.height() / 2),
                      QPoint(at.width() - 1, at.height() / 2), QPoint(at.width() - 2, at.height() / 2),
                      QPoint(at.width() / 2, 0), QPoint(at.width() / 2, 1),
                      QPoint(at.width() / 2, at.height() - 1), QPoint(at.width() / 2, at.height() - 2)}) {
                    const QColor drawn = colourAt(at.topLeft() + edge);
                    const QColor plainDrawn = colourAt(plainAt.topLeft() + edge);
                    QVERIFY2(drawn == plainDrawn,
                             qPrintable(QStringLiteral("%1 at %2,%3 with %4 focused: %5, a QLineEdit's %6")
                                            .arg(Q(other))
                                            .arg(edge.x())
                                            .arg(edge.y())
                                            .arg(Q(name), drawn.name(), plainDrawn.name())));
                }
            }
            look();
            const QColor face = colourAt(QPoint(r.left() + 6, middle));
            QCOMPARE(face, faceBefore);
            // Each side that borders the window's inside: its outer line
            // against the pixel beyond it, its inner line against the face.
            const QRect inside = form.rect();
            const struct {
                QPoint outer, step;
            } sides[] = {{{r.left(), middle}, {1, 0}},
                         {{r.right(), middle}, {-1, 0}},
                         {{r.center().x(), r.top()}, {0, 1}},
                         {{r.center().x(), r.bottom()}, {0, -1}}};
            int seen = 0;
            for (const auto& side : sides) {
                if (!inside.contains(side.outer - side.step)) continue; // on the window's edge
                ++seen;
                const QColor around = colourAt(side.outer - side.step);
                const QColor outer = colourAt(side.outer);
                const QColor inner = colourAt(side.outer + side.step);
                const QString said = QStringLiteral("%1 at %2,%3: %4 | %5 %6 | %7")
                                         .arg(Q(name))
                                         .arg(side.outer.x())
                                         .arg(side.outer.y())
                                         .arg(around.name(), outer.name(), inner.name(), face.name());
                QVERIFY2(ContrastRatio(outer, around) >= 3.0, qPrintable(said));
                QVERIFY2(ContrastRatio(inner, face) >= 3.0, qPrintable(said));
            }
            QVERIFY(seen >= 2);
        }
    }

    // The focus frame's outer line, every pixel of it (the corners too), is
    // black where the picture beyond it is white and white where it is
    // black, at the box's place at any scale; where the box lies on the
    // window's edge, with nothing of the picture beyond, it takes the ink
    // that contrasts more with the window's colour. The picture here is
    // white left of a line between the first two boxes, black right of it.
    void focusFrameInkFollowsTheSurround_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<QColor>("window");
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            for (const auto& [name, window] : {std::pair("light window", QColor(0xef, 0xef, 0xef)),
                                               std::pair("dark window", QColor(0x24, 0x24, 0x24))})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(Q(kSkins[i].program), Q(name))))
                    << static_cast<int>(i) << window;
    }
    void focusFrameInkFollowsTheSurround()
    {
        const ExpectedSkin& expected = CurrentSkin();
        QFETCH(QColor, window);
        const QPalette original = QApplication::palette();
        const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
        QPalette platform = original;
        platform.setColor(QPalette::Window, window);
        QApplication::setPalette(platform);

        const auto geometryOf = [&expected](const char* name) {
            return std::ranges::find(expected.controls, std::string_view(name), &ExpectedControl::name)
                ->geometry;
        };
        const int edge = (geometryOf("Text1").right() + geometryOf("Text2").left()) / 2;
        QTemporaryDir pictures;
        QVERIFY(pictures.isValid());
        const auto twoTones = [&](int scale) {
            QImage picture(expected.picture * scale, QImage::Format_RGB32);
            picture.fill(Qt::black);
            QPainter(&picture).fillRect(0, 0, edge * scale, picture.height(), Qt::white);
            const QString path = pictures.filePath(QStringLiteral("picture@%1.jpg").arg(scale));
            picture.save(path, "jpeg", 100);
            return path.toUtf8();
        };
        const QByteArray picture1x = twoTones(1);
        const QByteArray picture2x = twoTones(2);
        calc::SkinLayout skin = expected.skin();
        skin.picture.resource =
            std::string_view(picture1x.constData(), static_cast<std::size_t>(picture1x.size()));
        skin.picture.resource2x =
            std::string_view(picture2x.constData(), static_cast<std::size_t>(picture2x.size()));
        calc::Form1 form(skin);
        ShowAndActivate(form);

        const auto inkOn = [](const QColor& colour) {
            return ContrastRatio(Qt::black, colour) >= ContrastRatio(Qt::white, colour) ? QColor(Qt::black)
                                                                                        : QColor(Qt::white);
        };
        // The ink wanted against a pixel beyond the line: on the window, or
        // past its edge.
        const auto wantedAgainst = [&](QPoint at) {
            if (!form.rect().contains(at)) return inkOn(window);
            return inkOn(at.x() < edge ? QColor(Qt::white) : QColor(Qt::black));
        };
        for (const char* name : {"Text1", "Text2", "Text3"}) {
            QLineEdit* box = Box(form, name);
            box->setFocus();
            QCoreApplication::processEvents();
            const QImage shot = form.grab().toImage();
            const qreal scale = shot.devicePixelRatio();
            // The device pixel at the middle of a layout pixel.
            const auto drawn = [&](QPoint at) {
                const QPointF middle = (QPointF(at) + QPointF(0.5, 0.5)) * scale;
                return QColor(shot.pixel(static_cast<int>(std::floor(middle.x())),
                                         static_cast<int>(std::floor(middle.y()))));
            };
            const QRect r = box->geometry();
            int checked = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QPoint at(x, y);
                    // The pixels outside next to this one: one on a side, two at a corner.
                    std::vector<QPoint> outside;
                    if (y == r.top()) outside.emplace_back(x, y - 1);
                    if (y == r.bottom()) outside.emplace_back(x, y + 1);
                    if (x == r.left()) outside.emplace_back(x - 1, y);
                    if (x == r.right()) outside.emplace_back(x + 1, y);
                    if (outside.empty()) continue;
                    const QColor ink = drawn(at);
                    const bool wanted =
                        std::ranges::any_of(outside, [&](QPoint o) { return wantedAgainst(o) == ink; });
                    QVERIFY2(wanted, qPrintable(QStringLiteral("%1 at %2,%3: %4 drawn, %5 wanted")
                                                    .arg(Q(name))
                                                    .arg(x)
                                                    .arg(y)
                                                    .arg(ink.name(), wantedAgainst(outside.front()).name())));
                    ++checked;
                }
            QCOMPARE(checked, 2 * (r.width() + r.height()) - 4);
        }
    }

    // The picture is decoded once, for the screen the window starts on:
    // not again when the window is shown there.
    void pictureDecodedOnceForItsScreen_data() { AddSkinRows(); }
    void pictureDecodedOnceForItsScreen()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        auto* image = Child<QLabel>(window, "Image1");
        const qint64 decoded = image->pixmap().cacheKey();
        ShowAndActivate(window);
        window.repaint();
        QCOMPARE(image->pixmap().cacheKey(), decoded);
        QCOMPARE(image->pixmap().devicePixelRatio(), window.devicePixelRatioF() > 1.0 ? 2.0 : 1.0);
    }

    // What a screen reader asks of a text box returns, at every offset
    // (and just outside the text) and for every boundary, for a short,
    // a spaced and an empty text; reading and editing through it work.
    void boxesAnswerScreenReaders_data() { AddSkinRows(); }
    void boxesAnswerScreenReaders()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        QLineEdit* box = Box(window, "Text1");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        // Entry 1 of the table is Text1, after the picture.
        QCOMPARE(accessible->text(QAccessible::Name), Q(expected.controls[1].accessibleName));
        QVERIFY(accessible->state().editable);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text != nullptr);

        for (const QString& content : {QStringLiteral("12345"), QStringLiteral("1,5 e-3. 7"), QString()}) {
            box->setText(content);
            const int length = static_cast<int>(content.size());
            QCOMPARE(text->characterCount(), length);
            QCOMPARE(text->text(0, length), content);
            for (const auto boundary :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                  QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary})
                for (int offset = -2; offset <= length + 1; ++offset) {
                    int start = 0;
                    int end = 0;
                    // The two offsets passed by address are outputs and must be valid also for the
                    // offsets outside the text that this loop asks about.
                    const QString at = text->textAtOffset(offset, boundary, &start, &end);
                    // A negative start means that there is no such unit at this offset. Otherwise
                    // the text returned must be the stretch between the reported offsets.
                    if (start >= 0) QCOMPARE(at, content.mid(start, end - start));
                    // Only has to return, for every offset and boundary; its result is not
                    // compared.
                    text->textBeforeOffset(offset, boundary, &start, &end);
                    text->textAfterOffset(offset, boundary, &start, &end);
                }
        }
        // The end of the text belongs to its last word.
        box->setText(QStringLiteral("12 345"));
        int start = 0;
        int end = 0;
        // Offset 6 is the length of "12 345", one past its last character. The answer is still the
        // word from 3 to 6.
        QCOMPARE(text->textAtOffset(6, QAccessible::WordBoundary, &start, &end), QStringLiteral("345"));
        QCOMPARE(std::pair(start, end), std::pair(3, 6));

        accessible->setText(QAccessible::Value, QStringLiteral("2,5"));
        QCOMPARE(box->text(), QStringLiteral("2,5"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("2,5"));
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        // "2,5" becomes "2,50" by the insertion at its end, and ",50" once the first character is
        // deleted.
        editable->insertText(3, QStringLiteral("0"));
        editable->deleteText(0, 1);
        QCOMPARE(box->text(), QStringLiteral(",50"));
        text->setSelection(0, 1, 3);
        QCOMPARE(box->selectedText(), QStringLiteral("50"));
        QCOMPARE(text->selectionCount(), 1);
        text->setCursorPosition(1);
        QCOMPARE(text->cursorPosition(), 1);
        // The rectangle is in screen coordinates, so the box is mapped there too. Asking for the
        // character at its centre must lead back to offset 1.
        const QRect second = text->characterRect(1);
        QVERIFY(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()).contains(second.center()));
        QCOMPARE(text->offsetAtPoint(second.center()), 1);
    }

    // A screen reader counts characters, not UTF-16 units; the blank a
    // clear leaves is heard as an empty box; a read-only box cannot be
    // edited through it.
    void boxesCountWhatScreenReadersCount_data() { AddSkinRows(); }
    void boxesCountWhatScreenReadersCount()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        QLineEdit* box = Box(window, "Text1");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QAccessibleTextInterface* text = accessible->textInterface();
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        // Three characters but four UTF-16 units, since the middle one takes two. Offsets of the
        // interface and positions in QLineEdit therefore part ways after it.
        const QString emoji = QStringLiteral("a\U0001F600b");
        // Text, start and end in one value, so a wrong offset shows up together with the text it
        // belongs to.
        const auto unitAt = [&](int offset, QAccessible::TextBoundaryType boundary) {
            int start = 0;
            int end = 0;
            const QString found = text->textAtOffset(offset, boundary, &start, &end);
            return std::tuple(found, start, end);
        };

        box->setText(emoji);
        QCOMPARE(text->characterCount(), 3);
        QCOMPARE(text->text(1, 2), QStringLiteral("\U0001F600"));
        QCOMPARE(unitAt(2, QAccessible::CharBoundary), std::tuple(QStringLiteral("b"), 2, 3));
        text->setCursorPosition(2);
        // Two characters before the cursor are three units in QLineEdit: one for the "a" and two
        // for the emoji. Asked through the interface, the same place is 2 again.
        QCOMPARE(box->cursorPosition(), 3);
        QCOMPARE(text->cursorPosition(), 2);
        text->setSelection(0, 1, 3);
        QCOMPARE(box->selectedText(), QStringLiteral("\U0001F600b"));
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 3));
        QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2);
        // Deletes one character, which must take both of its units; half of a pair would be left
        // in the box otherwise.
        editable->deleteText(1, 2);
        QCOMPARE(box->text(), QStringLiteral("ab"));
        editable->insertText(0, QStringLiteral("\U0001F600"));
        QCOMPARE(box->text(), QStringLiteral("\U0001F600ab"));
        editable->replaceText(0, 1, QStringLiteral("9"));
        QCOMPARE(box->text(), QStringLiteral("9ab"));

        // The end offset is the caret's place after the last character:
        // no character is there. A sentence is the whole sentence, past
        // the blanks inside it.
        box->setText(QStringLiteral("12 34. 5"));
        QCOMPARE(unitAt(8, QAccessible::CharBoundary), std::tuple(QString(), -1, -1));
        // The sentence includes the blank after its full stop, so it ends at 7, where the next one
        // begins.
        QCOMPARE(unitAt(1, QAccessible::SentenceBoundary), std::tuple(QStringLiteral("12 34. "), 0, 7));

        // A start after the end: the range the other way round, the cursor
        // at its start.
        text->setSelection(0, 5, 3);
        QCOMPARE(box->selectedText(), QStringLiteral("34"));
        QCOMPARE(box->cursorPosition(), 3);
        // Removing selection 0 deselects; a selection that does not exist
        // changes nothing.
        text->setSelection(0, 0, 2);
        text->removeSelection(1);
        QCOMPARE(box->selectedText(), QStringLiteral("12"));
        text->removeSelection(0);
        QVERIFY(!box->hasSelectedText());

        // The blank: empty, nothing selected, replaced by what is typed in.
        window.Replace(calc::Box::Text1, " ");
        // Selects the blank in the box itself, so that the selection count of 0 below shows that
        // the interface hides it.
        box->selectAll();
        QCOMPARE(text->characterCount(), 0);
        // An end of -1 is given to ask for the whole text, which is empty as far as the screen
        // reader can tell.
        QCOMPARE(text->text(0, -1), QString());
        QCOMPARE(accessible->text(QAccessible::Value), QString());
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(text->cursorPosition(), 0);
        QCOMPARE(box->text(), QStringLiteral(" ")); // the box still holds it
        // The blank gives way to the inserted text. Kept, it would leave "5" with a blank beside
        // it.
        editable->insertText(0, QStringLiteral("5"));
        QCOMPARE(box->text(), QStringLiteral("5"));

        // Read-only: no editing call changes it.
        box->setText(QStringLiteral("42"));
        box->setReadOnly(true);
        // Announced as not editable, and then each editing call is tried all the same, setting the
        // value included.
        QVERIFY(!accessible->state().editable);
        editable->insertText(0, QStringLiteral("1"));
        editable->deleteText(0, 2);
        editable->replaceText(0, 1, QStringLiteral("7"));
        accessible->setText(QAccessible::Value, QStringLiteral("9"));
        QCOMPARE(box->text(), QStringLiteral("42"));
    }

    // For every character the point at the centre of its rectangle is the
    // character's own place: after combining marks, in right-to-left text,
    // in long text, in random texts.
    void characterPlacesMapBack_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<QString>("content");
        // Two Arabic letters, a blank, two digits and a blank, 900 times: 5400 characters that
        // change direction all the way along.
        const QString rightToLeft = QStringLiteral("\u0627\u0644 12 ").repeated(900);
        // A fixed seed, so the random rows have the same contents on every run and a failure can
        // be repeated.
        QRandomGenerator random(29);
        // Mixes digits and signs with an Arabic-Indic digit, a Hebrew letter and an "e" followed
        // by a combining accent, so that direction changes and marks fall next to each other in
        // many ways.
        const QString pieces[] = {QStringLiteral("1"), QStringLiteral(","), QStringLiteral(" "),
                                  QStringLiteral("\u0661"), QStringLiteral("\u05d0"), QStringLiteral("e\u0301"),
                                  QStringLiteral("-"), QStringLiteral("x")};
        for (int skin = 0; skin < static_cast<int>(kSkins.size()); ++skin) {
            const char* program = kSkins.at(static_cast<std::size_t>(skin)).program;
            QTest::addRow("%s combining", program) << skin << QStringLiteral("12\u0301 34");
            QTest::addRow("%s right to left, long", program) << skin << rightToLeft;
            QTest::addRow("%s right to left, short", program) << skin << rightToLeft.left(40);
            // Laid out condensed away from the cursor.
            QTest::addRow("%s 30,000 digits before a Hebrew letter", program)
                << skin << QString(30000, QLatin1Char('7')) + QStringLiteral("\u05d0");
            for (int row = 0; row < 6; ++row) {
                QString content;
                for (int i = 0; i < 12; ++i)
                    content += pieces[random.bounded(static_cast<int>(std::size(pieces)))];
                QTest::addRow("%s random %d", program, row) << skin << content;
            }
        }
    }
    void characterPlacesMapBack()
    {
        QFETCH(QString, content);
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        QLineEdit* box = Box(window, "Text1");
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
        box->setText(content);
        box->setCursorPosition(0);
        box->repaint(); // scrolled where the cursor is
        const QRect inside(box->mapToGlobal(QPoint(0, 0)), box->size());
        // A range's rectangle, measured at once, holds each of its characters'.
        const auto* ranges = dynamic_cast<calc::TextRangeExtents*>(text);
        QVERIFY(ranges != nullptr);
        // Widened by one pixel on the left and right, so that rounding of single characters does
        // not fail the test.
        const QRect whole = ranges->RangeRect(0, text->characterCount()).adjusted(-1, 0, 1, 0);
        int checked = 0;
        // The first 60 characters are enough, as the box is narrow; in the long rows the rest
        // would only cost time.
        for (int offset = 0; offset < std::min(text->characterCount(), 60); ++offset) {
            const QRect rect = text->characterRect(offset);
            // A combining mark has no width of its own, so no point belongs to it alone.
            // Characters scrolled out of the box cannot be hit either.
            if (rect.width() <= 1 || !inside.contains(rect.center())) continue; // a mark, or not shown
            ++checked;
            QVERIFY2(whole.contains(rect), qPrintable(QStringLiteral("character %1").arg(offset)));
            QVERIFY2(text->offsetAtPoint(rect.center()) == offset,
                     qPrintable(QStringLiteral("%1 of %2 characters: the centre of %3,%4 %5x%6 maps to %7")
                                    .arg(offset)
                                    .arg(text->characterCount())
                                    .arg(rect.x())
                                    .arg(rect.y())
                                    .arg(rect.width())
                                    .arg(rect.height())
                                    .arg(text->offsetAtPoint(rect.center()))));
        }
        // Without this a row whose characters were all skipped would pass unchecked.
        QVERIFY(checked >= 3);
    }

    // The characters a box tells screen readers it shows (GetBoundedRanges
    // answers from them) are those whose rectangles meet the box, each
    // with its rectangle: found without asking every character's, also
    // where characters are narrower than a pixel or take none, and in a
    // long text scrolled to its middle (of which only the characters
    // within reach of the cursor can be shown).
    void shownCharactersAreThoseInTheBox_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("cursor");
        const QString hairSpaces = QStringLiteral("1") + QString(60, QChar(0x200A)) + QStringLiteral("2");
        const QString marks =
            QStringLiteral("e") + QString(12, QChar(0x0301)) + QStringLiteral("x\u0301\u0302y");
        for (int skin = 0; skin < static_cast<int>(kSkins.size()); ++skin) {
            const char* program = kSkins.at(static_cast<std::size_t>(skin)).program;
            QTest::addRow("%s 12 34", program) << skin << QStringLiteral("12 34") << 0;
            QTest::addRow("%s hair spaces", program) << skin << hairSpaces << 0;
            QTest::addRow("%s twelve combining marks", program) << skin << marks.repeated(3) << 0;
            QTest::addRow("%s zero width spaces", program)
                << skin << QStringLiteral("1\u200b\u200b2\u200b3").repeated(20) << 0;
            QTest::addRow("%s a surrogate pair", program)
                << skin << QStringLiteral("a\U0001F600b").repeated(20) << 0;
            QTest::addRow("%s right to left", program)
                << skin << QStringLiteral("\u05d0\u05d1 12 \u05d2 -3,5").repeated(8) << 0;
            QTest::addRow("%s Hebrew letters and digits by turns", program)
                << skin << QStringLiteral("\u05d01").repeated(200) << 0;
            QTest::addRow("%s 6000 digits, in the middle", program)
                << skin << QString(6000, QLatin1Char('7')) << 3000;
            QTest::addRow("%s long, right to left", program)
                << skin << QStringLiteral("\u0627\u0644 12 ").repeated(900) << 2000;
        }
    }
    void shownCharactersAreThoseInTheBox()
    {
        QFETCH(QString, content);
        QFETCH(int, cursor);
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        QLineEdit* box = Box(window, "Text1");
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
        box->setText(content);
        box->setCursorPosition(cursor);
        box->repaint(); // scrolled where the cursor is
        const auto* measured = dynamic_cast<calc::TextRangeExtents*>(text);
        QVERIFY(measured != nullptr);
        const QRect onScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
        std::map<int, QRect> shown;
        for (const calc::TextRangeExtents::CharacterExtents& character : measured->ShownCharacters())
            shown.emplace(character.offset, character.rect);
        // Every character's own rectangle, of those within reach of the cursor.
        const int count = text->characterCount();
        const int reach = 4 * box->width() + 64;
        const int characterCursor = text->cursorPosition();
        std::map<int, QRect> inBox;
        for (int offset = std::max(characterCursor - reach, 0);
             offset < std::min(characterCursor + reach, count); ++offset)
            if (const QRect rect = text->characterRect(offset); rect.intersects(onScreen))
                inBox.emplace(offset, rect);
        QVERIFY(!inBox.empty());
        const auto describe = [](const std::map<int, QRect>& characters) {
            QStringList said;
            for (const auto& [offset, rect] : characters)
                said << QStringLiteral("%1 at %2+%3").arg(offset).arg(rect.x()).arg(rect.width());
            return said.join(QStringLiteral(", "));
        };
        QVERIFY2(
            shown == inBox,
            qPrintable(QStringLiteral("told: %1\nin the box: %2").arg(describe(shown), describe(inBox))));
    }

    void boxesHoldLongTexts_data() { AddSkinRows(); }
    void boxesHoldLongTexts()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        // 100,009 characters that stand for the number 1. The exponent comes last, so cutting the
        // text anywhere would change its value and not just its precision.
        const std::string longText = "1" + std::string(100000, '0') + "e-100000";
        window.Replace(calc::Box::Text1, longText);
        // Replace and Read must be exact opposites here, with nothing shortened or rewritten on
        // the way.
        QCOMPARE(window.Read(calc::Box::Text1), longText);
        window.Replace(calc::Box::Text2, "абв ½");
        // Non-ASCII text goes in as UTF-8, is held as a QString, and comes out in the same bytes.
        QCOMPARE(Box(window, "Text2")->text(), QStringLiteral("абв ½"));
        QCOMPARE(window.Read(calc::Box::Text2), std::string("абв ½"));
    }

    // A long text is drawn as QLineEdit draws a short one showing the same
    // characters, clicks land on the same character, and the context menu
    // says the same.
    void longTextLooksAndAnswersAsShort_data() { AddSkinRows(); }
    void longTextLooksAndAnswersAsShort()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        QLineEdit* box = Box(window, "Text1");
        // The cursor shown, and steadily, in every grab.
        const int flashTime = QApplication::cursorFlashTime();
        const auto restoreFlashTime =
            qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        // Zero keeps the cursor from blinking. Otherwise two grabs of the same text could differ
        // by the cursor alone.
        QApplication::setCursorFlashTime(0);
        box->setFocus();
        // 205 characters here and 9005 below, with the same beginning and the same end. Both are
        // wider than the box, so both views have to match.
        const QString shortText =
            QStringLiteral("-0,") + QString(200, QLatin1Char('7')) + QStringLiteral("12");
        const QString longText =
            QStringLiteral("-0,") + QString(9000, QLatin1Char('7')) + QStringLiteral("12");

        QRect cursorRectangle;
        // Shows one end of the text with three characters selected there. At the end the negative
        // length selects backwards from the last character, which leaves the cursor before the
        // selection.
        const auto show = [box, &cursorRectangle](const QString& text, bool atEnd) {
            box->setText(text);
            box->setCursorPosition(atEnd ? static_cast<int>(text.size()) : 0);
            box->setSelection(atEnd ? static_cast<int>(text.size()) : 1, atEnd ? -3 : 3);
            QImage image = box->grab().toImage();
            // Asked after the grab, because painting is what scrolls the line, and the cursor's
            // place depends on that.
            cursorRectangle = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            return image;
        };
        // With the start shown both lines begin at the same character, so the images must agree
        // pixel for pixel.
        QCOMPARE(show(longText, false), show(shortText, false));
        const QImage longEnd = show(longText, true);
        // Kept aside, since the next call of show() overwrites the shared rectangle.
        const QRect longCursor = cursorRectangle;
        const QImage shortEnd = show(shortText, true);
        // Where input methods put their window: the cursor's place.
        QVERIFY2(std::abs(longCursor.x() - cursorRectangle.x()) <= 1 &&
                     longCursor.size() == cursorRectangle.size() && longCursor.y() == cursorRectangle.y(),
                 qPrintable(QStringLiteral("cursor at %1,%2, QLineEdit's at %3,%4")
                                .arg(longCursor.x())
                                .arg(longCursor.y())
                                .arg(cursorRectangle.x())
                                .arg(cursorRectangle.y())));
        QCOMPARE(longEnd.size(), shortEnd.size());
        // At the end each draws its line from a different first character,
        // so the line may stand a pixel apart (each rounds the cursor's
        // place from its own first character) and glyphs fall on other
        // fractions of a pixel: compared inside the frame, allowing a shift
        // of one pixel, through a three-pixel-wide average, which still
        // tells a glyph or the selection out of place.
        const auto smoothed = [](const QImage& image, int x, int y, int channel) {
            int sum = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                // Clamped, so that the average at the image's edge repeats the edge pixel and does
                // not read outside.
                const QRgb pixel = image.pixel(std::clamp(x + dx, 0, image.width() - 1), y);
                sum += channel == 0 ? qRed(pixel) : channel == 1 ? qGreen(pixel) : qBlue(pixel);
            }
            return sum / 3;
        };
        // Leaves out four logical pixels on each side, rounded up to whole device pixels. This
        // also keeps x plus shift inside the image.
        const int frame = static_cast<int>(std::ceil(4 * longEnd.devicePixelRatio()));
        // The largest difference a channel can have, so the first shift tried always replaces it
        // or equals it.
        int best = 255;
        // For each shift the worst pixel counts, and of the three shifts the best. One misplaced
        // glyph is therefore enough to fail, while an even shift of the line is not.
        for (int shift = -1; shift <= 1; ++shift) {
            int worst = 0;
            for (int y = frame; y < longEnd.height() - frame; ++y)
                for (int x = frame; x < longEnd.width() - frame; ++x)
                    for (int channel = 0; channel < 3; ++channel)
                        worst = std::max(worst, std::abs(smoothed(longEnd, x + shift, y, channel) -
                                                         smoothed(shortEnd, x, y, channel)));
            best = std::min(best, worst);
        }
        QVERIFY2(best <= 100, qPrintable(QStringLiteral("a smoothed channel differs by %1").arg(best)));

        // Clicks, a double click and a shift-click, with the start shown.
        const auto clicks = [box](const QString& text) {
            box->setText(text);
            box->setCursorPosition(0);
            box->repaint(); // QLineEdit scrolls when it paints
            QList<int> positions;
            for (int x = 0; x < box->width(); x += 7) {
                // A click every seven pixels across the box; the cursor's position afterwards
                // tells which character it hit.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
                positions << box->cursorPosition();
                box->repaint();
            }
            // Extends the selection from where the last click left the cursor, near the right end,
            // back to a quarter of the width.
            QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier,
                              QPoint(box->width() / 4, box->height() / 2));
            positions << box->selectionStart() << static_cast<int>(box->selectedText().size());
            QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
            // The two texts have different lengths, so the size of a selection of everything could
            // not be compared. -1 stands for "the whole text" in both.
            positions << box->selectionStart() << (box->selectedText() == text ? -1 : 0);
            return positions;
        };
        // One after the other, past the double-click time: a press soon
        // after the last one's double click would be a triple click.
        const QList<int> shortClicks = clicks(shortText);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QList<int> longClicks = clicks(longText);
        QCOMPARE(longClicks, shortClicks);

        const auto menu = [box](const QString& text) {
            box->setText(text);
            // With part of the text selected, entries that depend on a selection have to be in the
            // same state for both texts.
            box->setSelection(2, 3);
            QStringList entries;
            // Set up before the event is sent, so it fires whether the menu runs a loop of its own
            // or the event returns at once. The wait below gives it time in the second case.
            QTimer::singleShot(0, [&entries] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* shown = qobject_cast<QMenu*>(widget);
                    if (shown == nullptr || !shown->isVisible()) continue;
                    for (QAction* action : shown->actions())
                        entries << action->text() +
                                       (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
                    shown->close();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &event);
            QTest::qWait(50);
            return entries;
        };
        const QStringList longMenu = menu(longText);
        // Two empty lists would compare equal, so a menu that never appeared has to be ruled out
        // first.
        QVERIFY(!longMenu.isEmpty());
        QCOMPARE(longMenu, menu(shortText));
    }

    void applicationIdentity_data() { AddSkinRows(); }
    void applicationIdentity()
    {
        const ExpectedSkin& expected = CurrentSkin();
        // Acts on the one application object, so the second row also shows that a program's
        // settings replace those of the row before.
        calc::ConfigureApplication(expected.skin());
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00"));
        QCOMPARE(QGuiApplication::desktopFileName(), Q(expected.desktopFileName));
        QVERIFY(!QGuiApplication::windowIcon().isNull());
        // The icon's file is there: a missing one still makes a non-null icon.
        QVERIFY(!QGuiApplication::windowIcon().pixmap(64).isNull());
        // The toolkit's texts in the skin's language (Debian's Qt translations).
        const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
        // (Qt's Russian keeps "OK" as it is; "Cancel" shows the standard buttons' texts.)
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        if (expected.program == std::string_view("sunpad")) {
            QCOMPARE(undo, QStringLiteral("&Отменить действие"));
            QCOMPARE(cancel, QStringLiteral("Отмена"));
        } else {
            QCOMPARE(undo, QStringLiteral("&Undo"));
            QCOMPARE(cancel, QStringLiteral("Cancel"));
        }
    }

    // Last: they end the event loop, as they end the program. Each runs the
    // application's own loop, which the program runs too.
    void closeButtonEndsTheEventLoop_data() { AddSkinRows(); }
    void closeButtonEndsTheEventLoop()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        auto* close = Child<QPushButton>(window, expected.buttons.at(Role::Close));
        // exec() does not return until the loop ends, so the click is queued first and runs inside
        // the loop.
        QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        QTimer giveUp;
        // If nothing ends the loop within five seconds, exec() returns 99 and the comparison with
        // 0 fails, instead of the test hanging.
        giveUp.callOnTimeout([] { QCoreApplication::exit(99); });
        giveUp.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }

    void closingTheWindowEndsTheEventLoop_data() { AddSkinRows(); }
    void closingTheWindowEndsTheEventLoop()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        // Closes the window as its title bar would, without the Close button. The loop must end
        // all the same, with the ordinary exit code 0.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        QTimer giveUp;
        giveUp.callOnTimeout([] { QCoreApplication::exit(99); });
        giveUp.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

// One QApplication serves the whole run. qExec returns 0 only when no test failed, and that
// becomes the process's exit code.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"

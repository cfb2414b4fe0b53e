// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator windows in-process, on the offscreen platform. Every test
// runs once per program: a program joins by adding its row to kSkins.
#include "form1.h"
#include "nightpad/skin.h"
#include "sunpad/skin.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <map>
#include <optional>
#include <vector>

namespace {

struct ExpectedControl {
    const char* name;
    const char* kind; // Qt class
    QRect geometry;   // pixels
    const char* caption;
    const char* accessibleName;
    std::optional<std::pair<QStringList, double>>
        font; // faces in order of preference, points; none: default font
};

struct ExpectedSkin {
    const char* program;
    const calc::SkinLayout& (*skin)();
    const char* caption;
    QSize client;
    QColor back;
    QSize picture;
    bool darkPicture;
    std::vector<ExpectedControl> controls;
    std::vector<const char*> tabChain; // after Text1, back to Text1
    std::map<calc::Role, const char*> buttons;
    std::map<calc::ArithmeticError::Kind, const char*> errors;
    const char* desktopFileName;
};

using calc::Role;
using Kind = calc::ArithmeticError::Kind;

const std::pair<QStringList, double> kFontA{{"Jokerman LET", "Z003", "URW Chancery L", "serif"}, 14.25};
const std::pair<QStringList, double> kFontB{{"MS Sans Serif", "DejaVu Sans", "Liberation Sans", "sans-serif"},
                                            13.5};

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

QString Q(const char* text) { return QString::fromUtf8(text); }

template <typename T> T* Child(QWidget& window, const char* name)
{
    auto* child = window.findChild<T*>(Q(name));
    if (child == nullptr) qFatal("no control %s", name);
    return child;
}

QLineEdit* Box(QWidget& window, const char* name) { return Child<QLineEdit>(window, name); }

void SetBoxes(QWidget& window, const char* text1, const char* text2, const char* text3)
{
    Box(window, "Text1")->setText(Q(text1));
    Box(window, "Text2")->setText(Q(text2));
    Box(window, "Text3")->setText(Q(text3));
}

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
    bool seen = false;

    void Arm()
    {
        QTimer::singleShot(0, [this] { Poll(); });
    }
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(10, [this] { Poll(); });
            return;
        }
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

    static void AddSkinRows()
    {
        QTest::addColumn<int>("skin");
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            QTest::newRow(kSkins[i].program) << static_cast<int>(i);
    }
    static const ExpectedSkin& CurrentSkin()
    {
        QFETCH(int, skin);
        return kSkins.at(static_cast<std::size_t>(skin));
    }
    static void ShowAndActivate(QWidget& window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private Q_SLOTS:
    void controls_data() { AddSkinRows(); }
    void controls()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());

        QCOMPARE(window.objectName(), Q("Form1"));
        QCOMPARE(window.windowTitle(), Q(expected.caption));
        QCOMPARE(window.size(), expected.client);
        QCOMPARE(window.minimumSize(), expected.client);
        QCOMPARE(window.maximumSize(), expected.client);
        QVERIFY(window.findChild<QMenuBar*>() == nullptr);
        QVERIFY(window.findChild<QStatusBar*>() == nullptr);

        QStringList expectedNames;
        for (const ExpectedControl& control : expected.controls) {
            expectedNames << Q(control.name);
            QWidget* widget = Child<QWidget>(window, control.name);
            QVERIFY2(widget->inherits(control.kind), control.name);
            QCOMPARE(widget->geometry(), control.geometry);
            QCOMPARE(widget->accessibleName(), Q(control.accessibleName));
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QCOMPARE(button->text(), Q(control.caption));
                QCOMPARE(button->palette().color(QPalette::Button), expected.back);
                QVERIFY(!button->autoDefault());
                QVERIFY(!button->isDefault());
                QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
                QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
            } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
                QCOMPARE(box->palette().color(QPalette::Base), expected.back);
                QCOMPARE(box->maxLength(), INT_MAX);
                QVERIFY(box->alignment() & Qt::AlignLeft);
                QVERIFY(!box->isReadOnly());
                QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
            } else if (auto* image = qobject_cast<QLabel*>(widget)) {
                QCOMPARE(image->pixmap().size(), expected.picture);
                QCOMPARE(image->focusPolicy(), Qt::NoFocus);
            }
        }
        QStringList actualNames;
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            actualNames << child->objectName();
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
                QVERIFY2(!widget->testAttribute(Qt::WA_SetFont), control.name);
                QCOMPARE(widget->font(), QApplication::font(widget));
                continue;
            }
            // The skin's face, or else its first installed substitute.
            const QFont font = widget->font();
            const QStringList& chain = control.font->first;
            QCOMPARE(font.families().size(), 1);
            const qsizetype chosen = chain.indexOf(font.families().first());
            QVERIFY2(chosen >= 0, qPrintable(font.families().first()));
            for (qsizetype i = 0; i < chosen; ++i)
                QVERIFY2(!QFontDatabase::hasFamily(chain[i]),
                         qPrintable(chain[i] + QStringLiteral(" is installed")));
            QCOMPARE(font.pointSizeF(), control.font->second);
            QCOMPARE(font.weight(), QFont::Normal);
            // Whatever is installed, the face used is one the skin chose.
            const QString used = QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0); // no foundry
            QVERIFY2(font.families().contains(used) ||
                         QFontInfo(QFont(font.families().last())).family().startsWith(used),
                     qPrintable(QStringLiteral("%1 uses %2").arg(Q(control.name), used)));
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
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(Box(window, "Text1")->text(), QStringLiteral("12"));

        QStringList forward;
        for (std::size_t i = 0; i < expected.tabChain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << QApplication::focusWidget()->objectName();
        }
        QStringList expectedForward;
        for (const char* name : expected.tabChain)
            expectedForward << Q(name);
        QCOMPARE(forward, expectedForward);

        QStringList backward;
        for (std::size_t i = 0; i < expected.tabChain.size(); ++i) {
            backward.prepend(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QCOMPARE(backward, expectedForward);
        QCOMPARE(QApplication::focusWidget(), Box(window, "Text1"));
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
        QVERIFY(window.isVisible());
        QCOMPARE(Boxes(window), Texts("6", "3", "before"));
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
        const Case cases[] = {
            {Role::Add, "1,5", "2,25", "3,75"}, {Role::Subtract, "7", "10", "-3"},
            {Role::Multiply, "1,5", "2", "3"},  {Role::Divide, "1", "4", "0,25"},
            {Role::Add, "", "", "0"},           {Role::Clear, "1,5", "2", " "},
        };
        for (const Case& c : cases) {
            SetBoxes(window, c.text1, c.text2, "typed by the user");
            QTest::mouseClick(Child<QPushButton>(window, expected.buttons.at(c.role)), Qt::LeftButton);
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
        const Case cases[] = {
            {Role::Divide, "1", "0", Kind::DivisionByZero},
            {Role::Divide, "0", "0", Kind::InvalidOperation},
            {Role::Multiply, "1e300", "1e300", Kind::Overflow},
            {Role::Add, "1e400", "1", Kind::Overflow},
        };
        for (const Case& c : cases) {
            SetBoxes(window, c.text1, c.text2, "previous");
            auto* button = Child<QPushButton>(window, expected.buttons.at(c.role));
            MessageBoxCloser closer;
            closer.Arm();
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(closer.seen);
            QCOMPARE(closer.title, Q(expected.caption));
            QCOMPARE(closer.text, Q(expected.errors.at(c.kind)));
            QCOMPARE(closer.icon, QMessageBox::Warning);
            QCOMPARE(Boxes(window), Texts(c.text1, c.text2, "previous"));
            QCOMPARE(window.focusWidget(), button);
        }
    }

    void pictureIgnoresClicks_data() { AddSkinRows(); }
    void pictureIgnoresClicks()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        Box(window, "Text2")->setFocus();
        SetBoxes(window, "6", "3", "");
        auto* image = Child<QLabel>(window, "Image1");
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
        const auto pixel = [&](QPointF logical) { return QColor(shot.pixel((logical * scale).toPoint())); };

        QRegion covered;
        for (const ExpectedControl& control : expected.controls) {
            const QRectF r = control.geometry;
            if (QByteArray(control.kind) == "QLabel") continue;
            covered += control.geometry;
            const QPointF face = QByteArray(control.kind) == "QPushButton"
                                     ? r.topLeft() + QPointF(5.5, 5.5)
                                     : QPointF(r.right() - 5.5, r.center().y());
            QCOMPARE(pixel(face), expected.back);
        }
        if (scale == 1.0) {
            const QImage picture(Q(expected.skin().picture.resource.data()));
            QCOMPARE(picture.size(), expected.picture);
            int compared = 0;
            for (int y = 2; y < expected.client.height(); y += 37)
                for (int x = 2; x < expected.client.width(); x += 41) {
                    if (covered.intersects(QRect(x - 3, y - 3, 7, 7))) continue;
                    QCOMPARE(shot.pixel(x, y), picture.pixel(x, y));
                    ++compared;
                }
            QVERIFY(compared > 10);
        }
        if (expected.darkPicture) {
            qint64 sum = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    sum += qGray(shot.pixel(x, y));
            QVERIFY(sum / (shot.width() * shot.height()) < 70);
        }
        if (const QByteArray dir = qgetenv("WINDOW_TEST_SHOTS"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) +
                      QStringLiteral("/%1-%2.png").arg(Q(expected.program)).arg(scale));
    }

    // A clipped caption reaches the edge of the face: the strips just inside
    // the bevel must hold nothing but the back colour.
    void captionsFitTheirButtons_data() { AddSkinRows(); }
    void captionsFitTheirButtons()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        const QImage shot = window.grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const auto pixel = [&](qreal x, qreal y) {
            return QColor(shot.pixel(QPointF(x * scale, y * scale).toPoint()));
        };
        for (const ExpectedControl& control : expected.controls) {
            if (QByteArray(control.kind) != "QPushButton") continue;
            const QRectF r = control.geometry;
            const QFontMetricsF metrics(Child<QWidget>(window, control.name)->font());
            QVERIFY2(metrics.horizontalAdvance(Q(control.caption)) <= r.width() - 6, control.name);
            QVERIFY2(metrics.height() <= r.height() - 4, control.name);
            for (qreal y = r.top() + 2.5; y < r.bottom() - 2; y += 0.5) {
                QVERIFY2(pixel(r.left() + 2.5, y) == expected.back, control.name);
                QVERIFY2(pixel(r.right() - 2.5, y) == expected.back, control.name);
            }
            for (qreal x = r.left() + 2.5; x < r.right() - 2; x += 0.5) {
                QVERIFY2(pixel(x, r.top() + 2.5) == expected.back, control.name);
                QVERIFY2(pixel(x, r.bottom() - 2.5) == expected.back, control.name);
            }
        }
    }

    // A user tabbing must see which button has the focus.
    void focusedButtonShowsAFrame_data() { AddSkinRows(); }
    void focusedButtonShowsAFrame()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        ShowAndActivate(window);
        const auto frameColour = [&window](const QRect& button) {
            const QImage shot = window.grab().toImage();
            const QPointF onFrame = button.topLeft() + QPointF(4, button.height() / 2);
            return QColor(shot.pixel((onFrame * shot.devicePixelRatio()).toPoint()));
        };
        for (const ExpectedControl& control : expected.controls) {
            if (QByteArray(control.kind) != "QPushButton") continue;
            QCOMPARE(frameColour(control.geometry), expected.back);
            Child<QWidget>(window, control.name)->setFocus();
            QVERIFY2(frameColour(control.geometry) != expected.back, control.name);
        }
    }

    void boxesHoldLongTexts_data() { AddSkinRows(); }
    void boxesHoldLongTexts()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::Form1 window(expected.skin());
        const std::string longText = "1" + std::string(100000, '0') + "e-100000";
        window.Replace(calc::Box::Text1, longText);
        QCOMPARE(window.Read(calc::Box::Text1), longText);
        window.Replace(calc::Box::Text2, "абв ½");
        QCOMPARE(Box(window, "Text2")->text(), QStringLiteral("абв ½"));
        QCOMPARE(window.Read(calc::Box::Text2), std::string("абв ½"));
    }

    void applicationIdentity_data() { AddSkinRows(); }
    void applicationIdentity()
    {
        const ExpectedSkin& expected = CurrentSkin();
        calc::ConfigureApplication(expected.skin());
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00"));
        QCOMPARE(QGuiApplication::desktopFileName(), Q(expected.desktopFileName));
        QVERIFY(!QGuiApplication::windowIcon().isNull());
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
        QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        QTimer giveUp;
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
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        QTimer giveUp;
        giveUp.callOnTimeout([] { QCoreApplication::exit(99); });
        giveUp.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"

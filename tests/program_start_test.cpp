// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start and end around the window: what it says when no
// window can be opened, the icon files it decodes, where it skips Qt's
// teardown.
#include "nightpad/skin.h"
#include "program_start.h"
#include "skin_resources.h"

#include <QApplication>
#include <QtTest>

// Checks what the program says and loads around its window by calling free functions in calc
// directly, without opening a window. Qt Test pairs a slot with the one of the same name plus
// _data, calls the test once for each row, and QFETCH reads the row's columns by name and type, so
// a renamed slot or column must change in both places. The picture test has no table and loops
// over its scales itself. The slots share no state, so each can run alone.
class ProgramStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pluginPackage_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("package");
        QTest::newRow("wayland") << QStringLiteral("wayland") << QStringLiteral("qt6-wayland");
        QTest::newRow("wayland-egl") << QStringLiteral("wayland-egl") << QStringLiteral("qt6-wayland");
        QTest::newRow("xcb") << QStringLiteral("xcb") << QStringLiteral("libqt6gui6");
        QTest::newRow("offscreen") << QStringLiteral("offscreen") << QStringLiteral("libqt6gui6");
        QTest::newRow("eglfs") << QStringLiteral("eglfs") << QStringLiteral("libqt6gui6");
        QTest::newRow("unknown") << QStringLiteral("nosuch") << QString();
        // The name must match in full: a lookup by prefix would take "xc" for "xcb" and answer
        // libqt6gui6.
        QTest::newRow("xcb's prefix is no plugin") << QStringLiteral("xc") << QString();
    }
    void pluginPackage()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, package);
        // The result is read as pointer and length, so it needs no closing null. These come from
        // two separate calls, which fit together because the same name gives the same package;
        // fromUtf8 copies the bytes before the temporary strings end.
        QCOMPARE(QString::fromUtf8(calc::PluginPackage(plugin.toStdString()).data(),
                                   static_cast<qsizetype>(calc::PluginPackage(plugin.toStdString()).size())),
                 package);
    }

    // One line, naming the display and each platform plugin that is missing.
    void noDisplayMessage_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("message");
        // With nothing missing the line ends at the bracket, without a colon or a hint to install
        // anything.
        QTest::newRow("no plugin missing")
            << QStringLiteral("DISPLAY=:97") << QStringList{}
            << QStringLiteral("nightpad: cannot open a window on the display (DISPLAY=:97)");
        QTest::newRow("wayland missing")
            << QStringLiteral("WAYLAND_DISPLAY=wayland-0") << QStringList{QStringLiteral("wayland")}
            << QStringLiteral(
                   "nightpad: cannot open a window on the display (WAYLAND_DISPLAY=wayland-0): Qt's "
                   "platform plugin \"wayland\" is not installed (Debian package qt6-wayland)");
        // Plugins appear in list order, joined by "; ", and only the one with a known package gets
        // the bracket naming it. The semicolon inside the display text is passed through
        // unchanged.
        QTest::newRow("two missing, one unknown")
            << QStringLiteral("DISPLAY=:1, QT_QPA_PLATFORM=nosuch;xcb")
            << QStringList{QStringLiteral("nosuch"), QStringLiteral("xcb")}
            << QStringLiteral(
                   "nightpad: cannot open a window on the display (DISPLAY=:1, QT_QPA_PLATFORM=nosuch;xcb): "
                   "Qt's platform plugin \"nosuch\" is not installed; Qt's platform plugin \"xcb\" is not "
                   "installed (Debian package libqt6gui6)");
    }
    void noDisplayMessage()
    {
        QFETCH(QString, display);
        QFETCH(QStringList, missing);
        QFETCH(QString, message);
        std::vector<std::string> plugins;
        for (const QString& plugin : missing)
            plugins.push_back(plugin.toStdString());
        QCOMPARE(QString::fromStdString(calc::NoDisplayMessage("nightpad", display.toStdString(), plugins)),
                 message);
    }

    // Only Wayland's client hangs in its teardown.
    void endsWithoutTeardown_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("skipsTeardown");
        QTest::newRow("wayland") << QStringLiteral("wayland") << true;
        QTest::newRow("xcb") << QStringLiteral("xcb") << false;
        QTest::newRow("offscreen") << QStringLiteral("offscreen") << false;
        // Guards against a prefix test, which would skip the teardown here too.
        QTest::newRow("wayland-egl's name is never the platform's") << QStringLiteral("wayland-egl") << false;
    }
    void endsWithoutTeardown()
    {
        QFETCH(QString, platform);
        QFETCH(bool, skipsTeardown);
        QCOMPARE(calc::EndsWithoutTeardown(platform), skipsTeardown);
    }

    // The icon files from 64 pixels up to the first as large as the icon
    // is drawn: at scale 1 the 64-pixel file alone.
    void iconFilesForTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("1") << 1.0 << QList<int>{64};
        // At 1.5 the icon outgrows 64 pixels, yet at 2 it still fits 128, so its size at scale 1
        // lies above 42 and at most at 64 pixels.
        QTest::newRow("1.5") << 1.5 << QList<int>{64, 128};
        QTest::newRow("2") << 2.0 << QList<int>{64, 128};
        QTest::newRow("3") << 3.0 << QList<int>{64, 128, 256};
        // The list stops at 256 however far the scale rises from 3 to 5.
        QTest::newRow("5") << 5.0 << QList<int>{64, 128, 256};
    }
    void iconFilesForTheScale()
    {
        QFETCH(double, scale);
        QFETCH(QList<int>, sizes);
        QList<int> decoded;
        for (const QSize& size : calc::SkinIcon(nightpad::Skin(), scale).availableSizes())
            decoded << size.width();
        // Sorted because the comparison of lists depends on order, while the test only cares which
        // sizes were decoded.
        std::ranges::sort(decoded);
        QCOMPARE(decoded, sizes);
    }

    // The picture of twice the size above scale 1, covering the same place.
    void pictureForTheScale()
    {
        const calc::PictureLayout& picture = nightpad::Skin().picture;
        // 1.25 stands for the fractional scales, which take the doubled picture just as 2 does.
        for (const qreal scale : {1.0, 1.25, 2.0}) {
            const QImage image = calc::SkinPicture(picture, scale);
            // The device-independent size is the pixel size divided by the ratio, so a picture of
            // 2w by 2h pixels at ratio 2 still covers w by h.
            QCOMPARE(image.deviceIndependentSize().toSize(),
                     QSize(picture.widthPixels, picture.heightPixels));
            // The ratio describes the picture, not the screen: at scale 1.25 it is 2.0, not 1.25.
            QCOMPARE(image.devicePixelRatio(), scale > 1 ? 2.0 : 1.0);
        }
    }
};

// Creates the application object before the slots run, which Qt's pixmaps need. The moc include
// has to follow the class, as Q_OBJECT is used in a source file here.
QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"

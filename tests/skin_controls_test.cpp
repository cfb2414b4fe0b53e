// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The skin's controls on their own: the contrast rule and the palettes it
// makes, fitted font sizes, the button's focus frame. Without a window or
// a calculator.
#include "skin_controls.h"

#include <QApplication>
#include <QStyle>
#include <QtTest>

#include <cmath>

namespace {

// A grey whose contrast with white is as near `ratio` as a grey can be,
// found from WCAG's formula written out here.
QColor GreyOnWhite(double ratio)
{
    QColor best;
    double bestDistance = 1e9;
    for (int level = 0; level < 256; ++level) {
        const double c = level / 255.0;
        const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        const double contrast = 1.05 / (linear + 0.05);
        if (std::abs(contrast - ratio) < bestDistance) {
            bestDistance = std::abs(contrast - ratio);
            best = QColor(level, level, level);
        }
    }
    return best;
}

} // namespace

class SkinControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Known values of WCAG 2's contrast ratio: a curve of gamma 2.2, or
    // other channel weights, give other figures.
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
        QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.4784;
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.5422;
        QTest::newRow("red on black") << QColor(Qt::red) << QColor(Qt::black) << 5.252;
        QTest::newRow("green on black") << QColor(Qt::green) << QColor(Qt::black) << 15.304;
        QTest::newRow("blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.444;
        QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.4784;
        // Below the curve's knee (0.04045) a channel is divided by 12.92:
        // the power curve there would give 1.023.
        QTest::newRow("#020202 on black") << QColor(2, 2, 2) << QColor(Qt::black) << 1.0121;
        // Either side of the focus frame's 3:1.
        QTest::newRow("#595959 on black") << QColor(0x59, 0x59, 0x59) << QColor(Qt::black) << 2.9990;
        QTest::newRow("#5a5a5a on black") << QColor(0x5a, 0x5a, 0x5a) << QColor(Qt::black) << 3.0448;
    }
    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(calc::ContrastRatio(a, b) - ratio) < 0.002,
                 qPrintable(QString::number(calc::ContrastRatio(a, b), 'f', 4)));
    }

    // The platform's text is kept from a contrast of 2:1 with the back
    // colour up, and replaced below it, in each colour group on its own;
    // replaced, text, caret and selection are the ink that contrasts most,
    // and selected text is the back colour on it.
    void skinPalette_data()
    {
        QTest::addColumn<double>("contrast");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("replaced");
        for (const auto& [name, group] :
             {std::pair("active", QPalette::Active), std::pair("inactive", QPalette::Inactive),
              std::pair("disabled", QPalette::Disabled)}) {
            for (const double contrast : {1.0, 1.5, 1.8, 1.95, 2.05, 2.2, 4.5, 21.0})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(contrast)))
                    << contrast << static_cast<int>(group) << (contrast < 2.0);
        }
    }
    void skinPalette()
    {
        QFETCH(double, contrast);
        QFETCH(int, group);
        QFETCH(bool, replaced);
        const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
        const QColor back(Qt::white);
        const QColor text = GreyOnWhite(contrast);
        QVERIFY(replaced == (calc::ContrastRatio(text, back) < 2.0)); // the grey is on the wanted side
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText}) {
            QPalette platform; // legible everywhere but in `group`
            for (const QPalette::ColorGroup each : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                platform.setColor(each, role, Qt::black);
            platform.setColor(colourGroup, role, text);
            const QPalette own = calc::SkinPalette(platform, role, back);
            QCOMPARE(own.color(QPalette::Base), back);
            QCOMPARE(own.color(QPalette::Button), back);
            for (const QPalette::ColorGroup each :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const bool mended = replaced && each == colourGroup;
                for (const QPalette::ColorRole set :
                     {QPalette::Text, QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText}) {
                    QVERIFY2(own.isBrushSet(each, set) == mended,
                             qPrintable(QStringLiteral("group %1 role %2").arg(each).arg(set)));
                }
                if (!mended) continue;
                for (const QPalette::ColorRole ink :
                     {QPalette::Text, QPalette::ButtonText, QPalette::Highlight})
                    QCOMPARE(own.color(each, ink), QColor(Qt::black));
                QCOMPARE(own.color(each, QPalette::HighlightedText), back);
            }
        }
    }

    // Black or white, whichever contrasts more with the back colour.
    void inkFollowsTheBackColour_data()
    {
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("pale yellow") << QColor(255, 255, 192) << QColor(Qt::black);
        QTest::newRow("dark red") << QColor(128, 64, 64) << QColor(Qt::white);
        QTest::newRow("mid grey, black nearer") << QColor(0x76, 0x76, 0x76) << QColor(Qt::black);
        QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
    }
    void inkFollowsTheBackColour()
    {
        QFETCH(QColor, back);
        QFETCH(QColor, ink);
        QPalette platform;
        platform.setColor(QPalette::Text, back); // illegible in every group
        const QPalette own = calc::SkinPalette(platform, QPalette::Text, back);
        QCOMPARE(own.color(QPalette::Active, QPalette::Text), ink);
        QCOMPARE(own.color(QPalette::Disabled, QPalette::Text), ink);
    }

    // The highlight where it has 3:1 against the face, else black or white.
    void focusFrameColour_data()
    {
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("frame");
        const QColor nightpad(128, 64, 64);
        const QColor sunpad(255, 255, 192);
        QTest::newRow("Fusion's blue on nightpad, 2.1:1")
            << QColor(0x30, 0x8c, 0xc6) << nightpad << QColor(Qt::white);
        QTest::newRow("red accent on nightpad, 1.3:1")
            << QColor(0xc0, 0x1c, 0x28) << nightpad << QColor(Qt::white);
        QTest::newRow("white on nightpad, 6.4:1") << QColor(Qt::white) << nightpad << QColor(Qt::white);
        QTest::newRow("blue on sunpad, 3.7:1")
            << QColor(0x30, 0x8c, 0xc6) << sunpad << QColor(0x30, 0x8c, 0xc6);
        QTest::newRow("yellow accent on sunpad") << QColor(0xf6, 0xd3, 0x2d) << sunpad << QColor(Qt::black);
        QTest::newRow("grey of 2.9:1 on white") << GreyOnWhite(2.9) << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("grey of 3.1:1 on white") << GreyOnWhite(3.1) << QColor(Qt::white) << GreyOnWhite(3.1);
    }
    void focusFrameColour()
    {
        QFETCH(QColor, highlight);
        QFETCH(QColor, face);
        QFETCH(QColor, frame);
        QCOMPARE(calc::FocusFrameColour(highlight, face), frame);
        QVERIFY(calc::ContrastRatio(frame, face) >= calc::kFocusFrameContrast);
    }

    // The largest size in quarter points, down to the 6-point floor.
    void largestFitting_data()
    {
        QTest::addColumn<double>("wanted");
        QTest::addColumn<double>("limit"); // the largest size whose line height fits
        QTest::addColumn<double>("expected");
        QTest::newRow("fits as it is") << 12.25 << 12.25 << 12.25;
        QTest::newRow("a quarter point down") << 11.75 << 11.5 << 11.5;
        QTest::newRow("several steps down") << 14.25 << 9.25 << 9.25;
        QTest::newRow("just above the floor") << 10.0 << 6.25 << 6.25;
        QTest::newRow("nothing fits: the floor") << 12.0 << 1.0 << 6.0;
        QTest::newRow("nothing fits, from a quarter size") << 12.1 << 1.0 << 6.0;
        QTest::newRow("below the floor already") << 5.0 << 1.0 << 5.0;
    }
    void largestFitting()
    {
        QFETCH(double, wanted);
        QFETCH(double, limit);
        QFETCH(double, expected);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(wanted);
        // Told by the size's own metrics: QFontMetricsF says nothing of
        // points. Line heights come in whole pixel sizes, so the limits are
        // the largest sizes of their height.
        QFont limitFont = font;
        limitFont.setPointSizeF(limit);
        const qreal limitHeight = QFontMetricsF(limitFont).height();
        QFont above = font;
        above.setPointSizeF(limit + calc::kFontStepPoints);
        QVERIFY(QFontMetricsF(above).height() > limitHeight); // a quarter point shows in the metrics
        const QFont fitted = calc::LargestFitting(
            font, [limitHeight](const QFontMetricsF& metrics) { return metrics.height() <= limitHeight; });
        QCOMPARE(fitted.pointSizeF(), expected);
    }

    // A text box takes the largest size whose line fits inside its frame
    // and the one-pixel margin above and below; a quarter point more does
    // not fit.
    void textBoxFontFillsItsLine_data()
    {
        QTest::addColumn<int>("height");
        for (const int height : {17, 25, 33, 41})
            QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(height))) << height;
    }
    void textBoxFontFillsItsLine()
    {
        QFETCH(int, height);
        QFont wanted(QStringLiteral("DejaVu Sans"));
        wanted.setPointSizeF(40);
        calc::SkinTextBox box(Qt::white, wanted, nullptr);
        box.setGeometry(0, 0, 150, height);
        box.ApplySkin();
        const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
        const qreal line = height - 2 * frame - 2;
        const QFont fitted = box.font();
        QVERIFY2(QFontMetricsF(fitted).height() <= line, qPrintable(QString::number(fitted.pointSizeF())));
        QFont larger = fitted;
        larger.setPointSizeF(fitted.pointSizeF() + calc::kFontStepPoints);
        QVERIFY2(QFontMetricsF(larger).height() > line, qPrintable(QString::number(fitted.pointSizeF())));
    }

    // With no font of the skin's, a box follows the application's font, and
    // fits it again when that changes while the program runs.
    void textBoxRefitsWhenTheApplicationFontChanges()
    {
        const QFont original = QApplication::font();
        calc::SkinTextBox box(Qt::white, std::nullopt, nullptr);
        box.setGeometry(0, 0, 150, 25);
        box.ApplySkin();
        const qreal line = 25 - 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) - 2;
        QFont large = original;
        large.setPointSizeF(30);
        QApplication::setFont(large);
        QCoreApplication::processEvents();
        QVERIFY(box.font().pointSizeF() < 30);
        QVERIFY(QFontMetricsF(box.font()).height() <= line);
        QApplication::setFont(original);
        QCoreApplication::processEvents();
        QCOMPARE(box.font(), original);
        QVERIFY(!box.testAttribute(Qt::WA_SetFont)); // followed, not set
    }

    // Buttons of one group take the size of the tightest caption's own
    // fit, whichever of them is fitted last.
    void buttonsOfAGroupTakeTheTightestFit_data()
    {
        QTest::addColumn<bool>("tightFirst");
        QTest::newRow("tight caption fitted first") << true;
        QTest::newRow("tight caption fitted last") << false;
    }
    void buttonsOfAGroupTakeTheTightestFit()
    {
        QFETCH(bool, tightFirst);
        QFont wanted(QStringLiteral("DejaVu Sans"));
        wanted.setPointSizeF(20);
        const QString tightCaption = QStringLiteral("Очистить");
        QWidget window;
        const auto button = [&](const QString& caption) {
            auto* made = new calc::SkinButton(QColor(255, 255, 192), wanted, &window);
            made->setText(caption);
            made->setGeometry(0, 0, 89, 25);
            return made;
        };
        calc::SkinButton* alone = button(tightCaption);
        alone->ApplySkin();
        const qreal tightSize = alone->font().pointSizeF();
        QVERIFY(tightSize < 20);

        const auto group = std::make_shared<calc::ButtonFontGroup>();
        calc::SkinButton* tight = button(tightCaption);
        calc::SkinButton* loose = button(QStringLiteral("+"));
        tight->JoinFontGroup(group);
        loose->JoinFontGroup(group);
        (tightFirst ? tight : loose)->ApplySkin();
        (tightFirst ? loose : tight)->ApplySkin();
        QCOMPARE(tight->font().pointSizeF(), tightSize);
        QCOMPARE(loose->font().pointSizeF(), tightSize);
    }

    // A focused button's frame is drawn in the highlight colour, two
    // pixels wide, four pixels in from its edge; without focus it is not.
    void buttonFocusFrame()
    {
        QWidget window;
        window.resize(100, 60);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        palette.setColor(QPalette::ButtonText, Qt::black);
        window.setPalette(palette);
        auto* other =
            new calc::SkinButton(QColor(255, 255, 192), std::nullopt, &window); // has the focus first
        other->setGeometry(0, 0, 5, 5);
        auto* button = new calc::SkinButton(QColor(255, 255, 192), std::nullopt, &window);
        button->setGeometry(10, 10, 80, 40);
        button->ApplySkin();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        const auto frameAt = [button](int x) {
            const QImage shot = button->grab().toImage();
            return QColor(shot.pixel(QPoint(x, 20) * shot.devicePixelRatio()));
        };
        QCOMPARE(frameAt(4), QColor(255, 255, 192));
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QCOMPARE(frameAt(4), QColor(0x2a, 0x82, 0xda));
        QCOMPARE(frameAt(3), QColor(0x2a, 0x82, 0xda));
        QCOMPARE(frameAt(6), QColor(255, 255, 192));
    }

    // A pressed button's caption moves a pixel right and down with its bevel.
    void pressedCaptionMoves()
    {
        QWidget window;
        window.resize(100, 60);
        auto* button = new calc::SkinButton(QColor(255, 255, 192), std::nullopt, &window);
        button->setGeometry(10, 10, 80, 40);
        button->setText(QStringLiteral("Sum"));
        button->ApplySkin();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto ink = [button] {
            const QImage shot = button->grab().toImage();
            const qreal scale = shot.devicePixelRatio();
            QRect found;
            for (int y = 6; y < 34; ++y) // inside the bevel and the focus frame
                for (int x = 6; x < 74; ++x)
                    if (QColor(shot.pixel((QPointF(x, y) * scale).toPoint())) != QColor(255, 255, 192))
                        found |= QRect(x, y, 1, 1);
            return found;
        };
        const QRect up = ink();
        QVERIFY(!up.isEmpty());
        button->setDown(true);
        QCOMPARE(ink(), up.translated(1, 1));
    }
};

QTEST_MAIN(SkinControlsTest)
#include "skin_controls_test.moc"

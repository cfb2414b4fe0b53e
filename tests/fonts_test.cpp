// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The skin's fonts as found installed: face, substitutes, and the foundry
// fontconfig prefers where several make the face. Needs fonts-urw-base35
// and fonts-dejavu-core, which the build installs.
#include "fonts.h"

#include <QApplication>
#include <QtTest>

class FontsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void skinFont_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QStringList>("substitutes");
        QTest::addColumn<QString>("family");
        // fonts-urw-base35 installs Z003 twice: as Type 1 (foundry "urw")
        // and as OpenType (none, "UKWN" to Qt); fontconfig prefers the
        // OpenType file, and the font names it.
        QTest::newRow("two foundries: fontconfig's")
            << QStringLiteral("Z003") << QStringList{} << QStringLiteral("Z003 [UKWN]");
        QTest::newRow("missing face, first installed substitute")
            << QStringLiteral("Jokerman LET") << QStringList{QStringLiteral("Z003"), QStringLiteral("serif")}
            << QStringLiteral("Z003 [UKWN]");
        QTest::newRow("one foundry: the family alone")
            << QStringLiteral("MS Sans Serif")
            << QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")}
            << QStringLiteral("DejaVu Sans");
        QTest::newRow("nothing installed: the generic last")
            << QStringLiteral("No Such Face")
            << QStringList{QStringLiteral("Nor This"), QStringLiteral("sans-serif")}
            << QStringLiteral("sans-serif");
    }
    void skinFont()
    {
        QFETCH(QString, face);
        QFETCH(QStringList, substitutes);
        QFETCH(QString, family);
        // The spec holds views: the texts live here.
        const std::string faceText = face.toStdString();
        std::vector<std::string> substituteTexts;
        for (const QString& substitute : substitutes)
            substituteTexts.push_back(substitute.toStdString());
        calc::FontSpec spec{faceText, 14.25, 0, 700, {}};
        for (const std::string& substitute : substituteTexts)
            spec.substitutes.emplace_back(substitute);
        const QFont font = calc::ToQFont(spec, calc::InstalledFamilies::Read());
        QCOMPARE(font.families(), QStringList{family});
        QCOMPARE(font.pointSizeF(), 14.25);
        QCOMPARE(font.weight(), QFont::Bold);
    }

    void fontconfigFoundry()
    {
        QCOMPARE(calc::FontconfigFoundry(QStringLiteral("Z003")),
                 std::optional<QString>(QStringLiteral("UKWN")));
        QCOMPARE(calc::FontconfigFoundry(QStringLiteral("z003")),
                 std::optional<QString>(QStringLiteral("UKWN")));
        QCOMPARE(calc::FontconfigFoundry(QStringLiteral("No Such Face")),
                 std::nullopt); // fontconfig gives another
    }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"

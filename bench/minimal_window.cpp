// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor for the start-up benchmark: a bare Qt window with the
// calculator's nine widgets (three line edits, six push buttons) and nothing else.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(638, 480);
    for (const QRect& r : {QRect(8, 8, 153, 33), QRect(184, 8, 153, 33), QRect(360, 8, 257, 33)})
        (new QLineEdit(&window))->setGeometry(r);
    const char* captions[] = {"Close", "Delete all", "+", "-", "x", ":"};
    const QRect places[] = {{504, 432, 129, 41}, {504, 376, 129, 41}, {16, 72, 33, 33},
                            {16, 120, 33, 33},   {16, 168, 33, 33},   {16, 216, 33, 33}};
    for (int i = 0; i < 6; ++i)
        (new QPushButton(QString::fromLatin1(captions[i]), &window))->setGeometry(places[i]);
    window.show();
    return QApplication::exec();
}

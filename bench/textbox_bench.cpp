// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the window answers with a very long number in a box: the time keys,
// clicks, pastes and a command take to be handled and drawn, and the CPU
// the idle window uses while the cursor blinks in that box. Each figure is
// also given as a ratio to the same step with a five-character number,
// measured in the same run. Runs on the offscreen platform unless told
// otherwise (there, with no PRIMARY selection, without the middle-click
// paste; ./dev bench runs it under Xvfb).
//
//   textbox_bench [MiB...]      (default: 1 16)
#include "form1.h"
#include "nightpad/skin.h"
#include "program_start.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Milliseconds `step` takes, with the drawing it asks for done before the
// clock stops; the median of `rounds`, each after `prepare` (not timed).
template <typename Step, typename Prepare>
double MedianMilliseconds(QWidget& window, int rounds, Step step, Prepare prepare)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        QCoreApplication::processEvents();
        window.repaint();
        QElapsedTimer clock;
        clock.start();
        step();
        QCoreApplication::processEvents();
        window.repaint();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}
template <typename Step> double MedianMilliseconds(QWidget& window, int rounds, Step step)
{
    return MedianMilliseconds(window, rounds, step, [] {});
}

// The context menu's Paste, as a user picks it.
void PasteFromMenu(QLineEdit* box)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, box->rect().center(),
                            box->mapToGlobal(box->rect().center()));
    QCoreApplication::sendEvent(box, &event);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (menu == nullptr || !menu->isVisible()) continue;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) action->trigger();
        menu->close();
    }
}

// A text dragged from another program and dropped in the box's middle.
void Drop(QLineEdit* box, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at = box->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
}

struct Figures {
    double paste;       // ms: Ctrl+V of the number into the empty box
    double paint;       // ms: the focused box drawn again
    double keyMove;     // ms: Left arrow
    double keyType;     // ms: a digit typed at the cursor
    double wordKey;     // ms: Ctrl+Left
    double undo;        // ms: Ctrl+Z after a digit typed
    double redo;        // ms: redo (Ctrl+Shift+Z) after that
    double doubleClick; // ms: a double click on a word
    double tripleClick; // ms: the press after it, which selects all
    double menuPaste;   // ms: the context menu's Paste into the empty box
    double drop;        // ms: the number dropped into the empty box
    double middlePaste; // ms: X11's middle-click paste into the empty box; -1 without PRIMARY
    double click;       // ms: a click in the middle of the box
    double selectAll;   // ms: Ctrl+A
    double compute;     // ms: "Add" pressed, the result written
    double idleCpu;     // per cent of one core over the idle seconds
    double rssMiB;      // resident memory after all the above
};

double ResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Figures Measure(const QString& number, int rounds, int idleMilliseconds)
{
    calc::Form1 window(nightpad::Skin());
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "textbox_bench: the window did not become active\n");
    auto* first = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* second = window.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* add = window.findChild<QPushButton*>(QStringLiteral("Command3"));
    if (first == nullptr || second == nullptr || add == nullptr) {
        std::fprintf(stderr, "textbox_bench: the window has no Text1, Text2 or Command3 (Add)\n");
        std::exit(1);
    }
    second->setText(QStringLiteral("1"));
    window.activateWindow();
    first->setFocus();

    Figures figures{};
    QGuiApplication::clipboard()->setText(number);
    figures.paste =
        MedianMilliseconds(window, 1, [&] { QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier); });
    figures.paint = MedianMilliseconds(window, rounds, [&] { first->update(); });
    figures.keyMove = MedianMilliseconds(window, rounds, [&] { QTest::keyClick(first, Qt::Key_Left); });
    figures.keyType = MedianMilliseconds(window, rounds, [&] { QTest::keyClick(first, Qt::Key_5); });
    figures.wordKey = MedianMilliseconds(window, rounds,
                                         [&] { QTest::keyClick(first, Qt::Key_Left, Qt::ControlModifier); });
    figures.undo = MedianMilliseconds(
        window, rounds, [&] { QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier); },
        [&] { QTest::keyClick(first, Qt::Key_5); });
    figures.redo = MedianMilliseconds(
        window, rounds, [&] { QTest::keySequence(first, QKeySequence(QKeySequence::Redo)); },
        [&] {
            QTest::keyClick(first, Qt::Key_5);
            QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier);
        });
    const QPoint middle = first->rect().center();
    figures.doubleClick = MedianMilliseconds(
        window, rounds, [&] { QTest::mouseDClick(first, Qt::LeftButton, {}, middle); },
        [&] { QTest::qWait(QApplication::doubleClickInterval() + 10); });
    figures.tripleClick = MedianMilliseconds(
        window, rounds, [&] { QTest::mouseClick(first, Qt::LeftButton, {}, middle); },
        [&] {
            QTest::qWait(QApplication::doubleClickInterval() + 10);
            QTest::mouseDClick(first, Qt::LeftButton, {}, middle);
        });
    const QString pasted = first->text();
    // Emptied by setText: QLineEdit's clear() records 20 bytes a character
    // of history (320 MB for 16 MiB), which no user step of the box does.
    figures.menuPaste = MedianMilliseconds(
        window, 1, [&] { PasteFromMenu(first); }, [&] { first->setText(QString()); });
    figures.drop = MedianMilliseconds(
        window, 1, [&] { Drop(first, pasted); }, [&] { first->setText(QString()); });
    figures.middlePaste = -1;
    if (QGuiApplication::clipboard()->supportsSelection()) {
        figures.middlePaste = MedianMilliseconds(
            window, 1, [&] { QTest::mouseClick(first, Qt::MiddleButton, {}, middle); },
            [&] {
                first->setText(QString());
                QGuiApplication::clipboard()->setText(pasted, QClipboard::Selection);
            });
    }
    QGuiApplication::clipboard()->setText(pasted);
    first->setText(pasted);
    figures.click = MedianMilliseconds(
        window, rounds, [&] { QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center()); });
    figures.selectAll =
        MedianMilliseconds(window, rounds, [&] { QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier); });
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    figures.compute = MedianMilliseconds(window, rounds, [&] { add->click(); });

    // The cursor blinks in the focused box while nothing else happens.
    first->setFocus();
    QCoreApplication::processEvents();
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(idleMilliseconds);
    figures.idleCpu = 100.0 * (ProcessCpuSeconds() - cpuBefore) / (static_cast<double>(wall.elapsed()) / 1e3);
    figures.rssMiB = ResidentMiB();
    return figures;
}

void Print(const char* label, const Figures& figures, const Figures& reference)
{
    const auto row = [&](const char* step, double value, double base) {
        std::printf("  %-28s %10.2f ms  %8.1f×\n", step, value, base > 0 ? value / base : 0.0);
    };
    std::printf("%s\n", label);
    row("Ctrl+V into the empty box", figures.paste, reference.paste);
    row("box drawn again", figures.paint, reference.paint);
    row("Left arrow", figures.keyMove, reference.keyMove);
    row("digit typed", figures.keyType, reference.keyType);
    row("Ctrl+Left", figures.wordKey, reference.wordKey);
    row("Ctrl+Z after a digit", figures.undo, reference.undo);
    row("redo after that", figures.redo, reference.redo);
    row("double click", figures.doubleClick, reference.doubleClick);
    row("triple click", figures.tripleClick, reference.tripleClick);
    row("menu Paste into the empty box", figures.menuPaste, reference.menuPaste);
    row("dropped into the empty box", figures.drop, reference.drop);
    if (figures.middlePaste >= 0)
        row("middle-click paste, empty box", figures.middlePaste, reference.middlePaste);
    else
        std::printf("  %-28s (no PRIMARY on this platform)\n", "middle-click paste");
    row("click in the box", figures.click, reference.click);
    row("Ctrl+A", figures.selectAll, reference.selectAll);
    row("Add pressed, result written", figures.compute, reference.compute);
    std::printf("  %-28s %10.1f %%   (five characters: %.1f %%)\n", "idle CPU, cursor blinking",
                figures.idleCpu, reference.idleCpu);
    std::printf("  %-28s %10.0f MiB (largest so far)\n", "peak resident memory", figures.rssMiB);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    calc::ConfigureApplication(nightpad::Skin());
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 16};

    constexpr int kRounds = 5;
    constexpr int kIdleMilliseconds = 3000;
    const Figures reference = Measure(QStringLiteral("0,777"), kRounds, kIdleMilliseconds);
    for (const int mebibytes : sizes) {
        // A number the sum of which is finite: "0,777…".
        const QString number = QStringLiteral("0,") + QString(mebibytes * 1024 * 1024 - 2, QLatin1Char('7'));
        const Figures figures = Measure(number, kRounds, kIdleMilliseconds);
        char label[64];
        std::snprintf(label, sizeof label,
                      "%d MiB of digits in Text1 (ratio to five characters):", mebibytes);
        Print(label, figures, reference);
        std::printf("  %-28s %10.1f×\n", "peak memory / text in UTF-16", figures.rssMiB / (2.0 * mebibytes));
    }
    // An Arabic number ("٠٫٧٧٧…", as ar_EG writes it): its digits run left
    // to right in the order they are kept, and the box lays out only the
    // part it shows.
    const QString arabic = QStringLiteral("\u0660\u066b") + QString(1024 * 1024 - 2, QChar(0x0667));
    Print("1 MiB of Arabic digits in Text1 (ratio to five characters):",
          Measure(arabic, kRounds, kIdleMilliseconds), reference);
    // One Hebrew letter in the middle of the digits: the line runs right to
    // left and its halves change places; the box lays it out condensed far
    // from the cursor.
    QString hebrew = QStringLiteral("0,") + QString(1024 * 1024 - 2, QLatin1Char('7'));
    hebrew[hebrew.size() / 2] = QChar(0x05d0);
    Print("1 MiB of digits with one Hebrew letter (ratio to five characters):",
          Measure(hebrew, kRounds, kIdleMilliseconds), reference);
    // Arabic words between the numbers: their letters join and their
    // classes change every few characters, so the box condenses the
    // stretches far from the cursor as a whole, from their words' widths.
    const QString words = QStringLiteral("\u0627\u0644 12 ").repeated(1024 * 1024 / 6);
    Print("1 MiB of Arabic words and numbers (ratio to five characters):",
          Measure(words, kRounds, kIdleMilliseconds), reference);
    return 0;
}

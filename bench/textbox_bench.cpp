// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the window answers with a very long number in a box: the time a key,
// a click and a command take to be handled and drawn, and the CPU the idle
// window uses while the cursor blinks in that box. Each figure is also
// given as a ratio to the same step with a five-character number, measured in
// the same run. Runs on the offscreen platform unless told otherwise.
//
//   textbox_bench [MiB...]      (default: 1 16)
#include "form1.h"
#include "program_start.h"
#include "nightpad/skin.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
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
// clock stops; the median of `rounds`.
template <typename Step> double MedianMilliseconds(QWidget& window, int rounds, Step step)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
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

struct Figures {
    double paste;      // ms: Ctrl+V of the number into the empty box
    double paint;      // ms: the focused box drawn again
    double keyMove;    // ms: Left arrow
    double keyType;    // ms: a digit typed at the cursor
    double click;      // ms: a click in the middle of the box
    double selectAll;  // ms: Ctrl+A
    double compute;    // ms: "Add" pressed, the result written
    double idleCpu;    // per cent of one core over the idle seconds
    double rssMiB;     // resident memory after all the above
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
    if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "textbox_bench: the window did not become active\n");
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
    figures.paste = MedianMilliseconds(window, 1, [&] { QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier); });
    figures.paint = MedianMilliseconds(window, rounds, [&] { first->update(); });
    figures.keyMove = MedianMilliseconds(window, rounds, [&] { QTest::keyClick(first, Qt::Key_Left); });
    figures.keyType = MedianMilliseconds(window, rounds, [&] { QTest::keyClick(first, Qt::Key_5); });
    figures.click = MedianMilliseconds(window, rounds,
                                       [&] { QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center()); });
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
    row("click in the box", figures.click, reference.click);
    row("Ctrl+A", figures.selectAll, reference.selectAll);
    row("Add pressed, result written", figures.compute, reference.compute);
    std::printf("  %-28s %10.1f %%   (five characters: %.1f %%)\n", "idle CPU, cursor blinking", figures.idleCpu,
                reference.idleCpu);
    std::printf("  %-28s %10.0f MiB (largest so far)\n", "resident memory", figures.rssMiB);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    calc::ConfigureApplication(nightpad::Skin());
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 16};

    constexpr int kRounds = 5;
    constexpr int kIdleMilliseconds = 3000;
    const Figures reference = Measure(QStringLiteral("0,777"), kRounds, kIdleMilliseconds);
    for (const int mebibytes : sizes) {
        // A number the sum of which is finite: "0,777…".
        const QString number = QStringLiteral("0,") + QString(mebibytes * 1024 * 1024 - 2, QLatin1Char('7'));
        const Figures figures = Measure(number, kRounds, kIdleMilliseconds);
        char label[64];
        std::snprintf(label, sizeof label, "%d MiB of digits in Text1 (ratio to five characters):", mebibytes);
        Print(label, figures, reference);
    }
    return 0;
}

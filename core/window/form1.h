// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator window: its controls built from a SkinLayout, the texts
// the commands read and write, the commands its buttons run, the error box,
// and its close. How the controls look, fonts, screen readers and the
// program's start are other files' concern.
#pragma once

#include "calculator.h"
#include "skin_layout.h"

#include <QImage>
#include <QWidget>

class QLabel;

#include <array>
#include <future>
#include <string>
#include <vector>

namespace calc {

class SkinTextBox;
class ScreenReaderAnnouncer;

class Form1 : public QWidget, public CalculatorTexts {
public:
    explicit Form1(const SkinLayout& skin, QWidget* parent = nullptr);
    // With the skin's picture decoded elsewhere, begun earlier.
    Form1(const SkinLayout& skin, std::future<QImage> picture, QWidget* parent = nullptr);

    [[nodiscard]] std::string Read(Box box) const override;
    void Replace(Box box, std::string_view text) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RunCommand(Role role);
    void ShowError(const ArithmeticError& error);
    void SetControlsEnabled(bool enabled);
    void FitPictureToScreen();
    void KeepSizeOnScreen();

    const SkinLayout& skin_;
    std::string decimalSeparator_;
    std::array<SkinTextBox*, 3> boxes_{};
    std::vector<QWidget*> controls_;
    ScreenReaderAnnouncer* announcer_ = nullptr;
    QLabel* picture_ = nullptr;
    qreal pictureRatio_ = 1.0; // that of the picture shown
    bool showingError_ = false;
};

// Ends the event loop at once; the program then exits with status 0.
void CloseProgram();

} // namespace calc

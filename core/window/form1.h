// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator window, built from a SkinLayout. It is the view the
// commands read and write.
#pragma once

#include "calculator.h"
#include "skin_layout.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <future>
#include <string>
#include <vector>

class QLineEdit;

namespace calc {

class Form1 : public QWidget, public CalculatorTexts {
public:
    explicit Form1(const SkinLayout& skin, QWidget* parent = nullptr);
    // With the skin's picture as DecodePicture gives it, begun earlier.
    Form1(const SkinLayout& skin, std::future<QImage> picture, QWidget* parent = nullptr);

    [[nodiscard]] std::string Read(Box box) const override;
    void Replace(Box box, std::string_view text) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RunCommand(Role role);
    void ShowError(const ArithmeticError& error);
    void SetControlsEnabled(bool enabled);

    const SkinLayout& skin_;
    std::string decimalSeparator_;
    std::array<QLineEdit*, 3> boxes_{};
    std::vector<QWidget*> controls_;
    bool showingError_ = false;
};

// The skin's picture for the primary screen's scale (the one of twice the
// size above 1), decoded on a thread.
std::future<QImage> DecodePicture(const SkinLayout& skin);

// Ends the event loop at once; the program then exits with status 0.
void CloseProgram();

// Name, version, desktop entry, icon, and the toolkit's own texts (standard
// buttons, context menus) in the skin's language.
void ConfigureApplication(const SkinLayout& skin);

// The whole program: builds the window, shows it and runs the event loop.
int RunCalculator(int argc, char** argv, const SkinLayout& skin);

} // namespace calc

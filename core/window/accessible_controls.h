// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers see of the window and its text boxes, beyond what
// Qt's own interfaces give. Knows the long-text line edit and Qt's
// accessibility framework, not the skin or the calculator.
#pragma once

namespace calc {

// Installs, once, the interfaces for every LongLineEdit and for a
// top-level plain QWidget.
void InstallAccessibleControls();

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers see of the window and its text boxes, beyond what
// Qt's own interfaces give. Knows the long-text line edit and Qt's
// accessibility framework, not the skin or the calculator.
#pragma once

#include <QWidget>

namespace calc {

// Tells screen readers a message once, without moving the focus. With Qt
// 6.8, an announcement event, which Orca 48 speaks. Qt 6.4 has none, and
// the description or name change of the focused control that Orca would
// speak reaches it with an object where it wants the text: there the
// announcer is a notification, which Orca 43 speaks the moment it is shown
// (tests/atspi_check.py and tests/orca.sh hear both). The announcer itself
// is never drawn.
class ScreenReaderAnnouncer final : public QWidget {
public:
    explicit ScreenReaderAnnouncer(QWidget* parent);
    void Announce(const QString& message);
};

// Installs, once, the interfaces for every LongLineEdit, every
// ScreenReaderAnnouncer and a top-level plain QWidget. Call it after
// QApplication is made (Qt asks the factory installed last first, and
// QApplication installs the widgets' own) and before any of these objects
// is made: Qt keeps the first interface made for an object, and Qt 6.8
// makes a window's as soon as its title is set.
void InstallAccessibleControls();

} // namespace calc

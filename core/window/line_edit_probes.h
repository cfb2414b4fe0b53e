// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Asks live QLineEdits what the running Qt does where the long-text edit
// stands in for it: what it draws as blanks, where its arrows and word
// deletions go with a selection, and what a key types. Needs the
// application; each answer but the typed text is asked once.
#pragma once

#include "long_line/line_edit_behaviour.h"

#include <QString>

class QKeyEvent;

namespace calc {

// The running QLineEdit's behaviour, asked once.
[[nodiscard]] const LineEditBehaviour& RunningLineEditBehaviour();

// What a key types, as QLineEdit would type it: asked of an empty
// QLineEdit, so that which keys type stays the toolkit's.
[[nodiscard]] QString TextTypedBy(const QKeyEvent& event);

} // namespace calc

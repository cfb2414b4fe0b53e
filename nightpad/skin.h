// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin_layout.h"

namespace nightpad {

// The large dark calculator window.
const calc::SkinLayout& Skin();

} // namespace nightpad

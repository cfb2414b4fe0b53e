// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin_layout.h"

namespace sunpad {

// The small pale-yellow calculator window.
const calc::SkinLayout& Skin();

} // namespace sunpad

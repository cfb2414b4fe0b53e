#pragma once

#include "skin_layout.h"

namespace sunpad {

// The small pale-yellow calculator window.
const calc::SkinLayout& Skin();

} // namespace sunpad

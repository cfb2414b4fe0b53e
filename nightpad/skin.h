#pragma once

#include "skin_layout.h"

namespace nightpad {

// The large dark calculator window.
const calc::SkinLayout& Skin();

} // namespace nightpad

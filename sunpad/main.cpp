// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_start.h"
#include "skin.h"

int main(int argc, char** argv) { return calc::RunCalculator(argc, argv, sunpad::Skin()); }

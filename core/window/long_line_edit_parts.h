// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the long-text line edit that measure and lay out its text,
// as the widget makes and wires them (long_line_edit.cpp and
// long_line_edit_commands.cpp only).
#pragma once

#include "line_edit_probes.h"
#include "long_line/font_measures.h"
#include "long_line/line_edit_behaviour.h"
#include "long_line/line_geometry.h"
#include "long_line/line_layouter.h"
#include "long_line/text_facts.h"
#include "long_line_edit.h"

class QFont;
class QPaintDevice;

namespace calc {

struct LongLineEdit::Parts {
    Parts(const QFont& font, const QPaintDevice* device)
        : behaviour(RunningLineEditBehaviour()), measures(font, behaviour, device), facts(behaviour),
          layouter(measures, facts, behaviour), geometry(layouter)
    {
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    LineEditBehaviour behaviour;
    FontMeasures measures;
    TextFacts facts;
    LineLayouter layouter;
    LineGeometry geometry;
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the long-text line edit that measure and lay out its text,
// as the widget (LongLineEdit) makes and wires them, for its font and with
// what the running QLineEdit does.
#pragma once

#include "line_edit_probes.h"
#include "long_line/font_measures.h"
#include "long_line/line_edit_behaviour.h"
#include "long_line/line_geometry.h"
#include "long_line/line_layouter.h"
#include "long_line/text_facts.h"

class QFont;
class QPaintDevice;

namespace calc {

struct LongLineParts {
    LongLineParts(const QFont& font, const QPaintDevice* device)
        : behaviour(RunningLineEditBehaviour()), measures(font, behaviour, device), facts(behaviour),
          layouter(measures, facts, behaviour), geometry(layouter)
    {
    }
    LongLineParts(const LongLineParts&) = delete;
    LongLineParts& operator=(const LongLineParts&) = delete;

    LineEditBehaviour behaviour;
    FontMeasures measures;
    TextFacts facts;
    LineLayouter layouter;
    LineGeometry geometry;
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the running QLineEdit does where the long-text edit stands in for it
// and Qt's versions differ: asked of a live QLineEdit once (the widget's
// line_edit_probes.cpp) and handed to the edit's parts as a plain value, so
// that they need no widget.
#pragma once

#include <QChar>

#include <array>
#include <cstddef>

namespace calc {

struct LineEditBehaviour {
    // The characters QLineEdit may draw as blanks: the controls but tab, the
    // line and paragraph separators and the object replacement character.
    static constexpr std::size_t kMayBeShownAsBlank = 34;
    static constexpr std::array<char16_t, kMayBeShownAsBlank> kMayBeShownAsBlankCharacters = [] {
        std::array<char16_t, kMayBeShownAsBlank> characters{};
        std::size_t i = 0;
        for (char16_t control = 0; control < 0x20; ++control)
            if (control != u'\t') characters[i++] = control;
        for (const char16_t c : {u'\u2028', u'\u2029', u'\uFFFC'})
            characters[i++] = c;
        return characters;
    }();

    // Which of them QLineEdit draws as a blank (Qt 6.4 all; Qt 6.8 lays
    // U+FFFC out as itself, of no width and inside a word).
    std::array<bool, kMayBeShownAsBlank> shownAsBlank{};
    // Whether an arrow key with a selection moves the cursor to the
    // selection's edge (the X11 keyboard scheme) rather than a character on.
    bool arrowGoesToSelectionEdge = false;
    // Whether a word deletion with a selection deletes the selection alone
    // (Qt 6.8) rather than growing it to the word's edge first (Qt 6.4):
    // [0] backward (Ctrl+Backspace), [1] forward (Ctrl+Delete).
    std::array<bool, 2> wordDeleteTakesTheSelection{};

    // Whether QLineEdit draws `c` as a blank.
    [[nodiscard]] bool IsShownAsBlank(QChar c) const
    {
        const char16_t code = c.unicode();
        if (code < 0x20) return code != u'\t' && shownAsBlank[code < u'\t' ? code : code - 1U];
        if (code == 0x2028) return shownAsBlank[kMayBeShownAsBlank - 3];
        if (code == 0x2029) return shownAsBlank[kMayBeShownAsBlank - 2];
        if (code == 0xFFFC) return shownAsBlank[kMayBeShownAsBlank - 1];
        return false;
    }
    [[nodiscard]] bool IsBlank(QChar c) const { return IsShownAsBlank(c) || c.isSpace(); }
};

} // namespace calc

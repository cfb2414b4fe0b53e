// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Holding back what one control tells screen readers: for a control that
// makes one change out of several of Qt's own, and tells of it as Qt tells
// of one. Knows Qt's accessibility events, not the control.
#pragma once

#include <QString>

#include <vector>

class QObject;

namespace calc {

// Holds back every accessibility event `object` (if any) sends, from its
// making to Release (or its end). Only while accessibility is on: else Qt's
// AT-SPI bridge sends nothing on, and there is nothing to hold. Holds nest:
// the innermost one for an object holds its events.
class HeldAccessibilityEvents {
public:
    explicit HeldAccessibilityEvents(QObject* object);
    ~HeldAccessibilityEvents();
    HeldAccessibilityEvents(const HeldAccessibilityEvents&) = delete;
    HeldAccessibilityEvents& operator=(const HeldAccessibilityEvents&) = delete;

    // Ends the hold. The changes of the text held (insertions, removals and
    // updates) are sent on in their order if `sendTextChanges`; the other
    // events held are dropped.
    void Release(bool sendTextChanges);

    // A change of the text held back, and its keeping: public for the
    // handler in the .cpp only.
    struct TextChange {
        int type; // QAccessible::Event
        int position;
        QString removed;
        QString inserted;
    };
    void Hold(TextChange change) { textChanges_.push_back(std::move(change)); }
    [[nodiscard]] QObject* Object() const { return object_; }

private:
    QObject* object_;
    bool holding_ = false;
    std::vector<TextChange> textChanges_;
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Holding back what one control tells screen readers: for a control that
// makes one change out of several of Qt's own, and tells of it as Qt tells
// of one; and where each change of its text stands, in characters, as it
// was made. Knows Qt's accessibility events, not the control.
#pragma once

#include <QString>

#include <vector>

class QAccessibleEvent;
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
        int characters; // before the position, as the change was made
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

// The characters (code points) before the place where `change`, a change
// of its object's text (an insertion, a removal or an update), starts: of
// the text as its accessible interface gives it (its value) when the
// change was made. Qt's events count UTF-16 units. A change held back is
// sent on by Release after the text has changed again: its place was
// counted as it was held.
int CharactersBeforeChange(const QAccessibleEvent& change);

} // namespace calc

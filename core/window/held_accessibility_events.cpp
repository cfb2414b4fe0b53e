// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "held_accessibility_events.h"

#include <QAccessible>

#include <unicode/ustring.h>

#include <algorithm>
#include <utility>

namespace calc {
namespace {

// Where a change of a text starts, in UTF-16 units, as Qt's event says.
int UnitPosition(const QAccessibleEvent& change)
{
    switch (change.type()) {
    case QAccessible::TextInserted:
        return static_cast<const QAccessibleTextInsertEvent&>(change).changePosition();
    case QAccessible::TextRemoved:
        return static_cast<const QAccessibleTextRemoveEvent&>(change).changePosition();
    case QAccessible::TextUpdated:
        return static_cast<const QAccessibleTextUpdateEvent&>(change).changePosition();
    default: return 0;
    }
}

// CharactersBeforeChange, counted now.
int CharactersBeforeNow(const QAccessibleEvent& change)
{
    const int position = UnitPosition(change);
    QAccessibleInterface* interface = change.accessibleInterface();
    // Without a text to count in, the position in UTF-16 units stands in for the count.
    if (interface == nullptr || interface->textInterface() == nullptr) return position;
    const QString text = interface->text(QAccessible::Value);
    // ICU takes a length of -1 as text ended by a null, and a position past the end would read
    // beyond the text, so the position is kept within it. For "a", an emoji of two units and "b",
    // position 3 counts as 2 characters.
    return u_countChar32(QStringView(text).utf16(), std::clamp(position, 0, static_cast<int>(text.size())));
}

// The change Release is sending on, and its count.
const QAccessibleEvent* released = nullptr;
int releasedCharacters = 0;

// The holds in force, innermost last, and the handler that was installed
// before the first (Qt's own delivery to the platform when none).
std::vector<HeldAccessibilityEvents*>& Holds()
{
    static std::vector<HeldAccessibilityEvents*> holds;
    return holds;
}
QAccessible::UpdateHandler previousHandler = nullptr;

// Installed while a hold is in force: stores the text changes of a held object, drops its other
// events, and passes the events of other objects on to where they went before.
void HoldOrPassOn(QAccessibleEvent* event)
{
    const auto& holds = Holds();
    // Searched from the back so that the innermost hold on the object is found first. No hold is
    // registered for a null object, so an event without an object matches none.
    const auto hold = std::find_if(holds.rbegin(), holds.rend(), [event](const HeldAccessibilityEvents* h) {
        return h->Object() == event->object();
    });
    if (hold == holds.rend()) {
        if (previousHandler != nullptr) {
            previousHandler(event);
            return;
        }
        // Qt delivers to the platform when no handler is installed: for
        // the moment of this event, none is.
        QAccessible::installUpdateHandler(nullptr);
        // Were HoldOrPassOn still installed, this call would come back here and recurse without
        // end.
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(HoldOrPassOn);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto& insertion = static_cast<const QAccessibleTextInsertEvent&>(*event);
        (*hold)->Hold({event->type(),
                       insertion.changePosition(),
                       CharactersBeforeChange(*event),
                       {},
                       insertion.textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        const auto& removal = static_cast<const QAccessibleTextRemoveEvent&>(*event);
        (*hold)->Hold({event->type(),
                       removal.changePosition(),
                       CharactersBeforeChange(*event),
                       removal.textRemoved(),
                       {}});
        break;
    }
    case QAccessible::TextUpdated: {
        const auto& update = static_cast<const QAccessibleTextUpdateEvent&>(*event);
        (*hold)->Hold({event->type(), update.changePosition(), CharactersBeforeChange(*event),
                       update.textRemoved(), update.textInserted()});
        break;
    }
    default: break; // dropped
    }
}

// Sends `change` on, as counted in `held`.
void SendOn(QAccessibleEvent& change, const HeldAccessibilityEvents::TextChange& held)
{
    // The earlier values are put back afterwards: a handler may release another hold while this
    // event is on its way, and a later event made at the same address must not be given this
    // count.
    const QAccessibleEvent* outer = std::exchange(released, &change);
    const int outerCharacters = std::exchange(releasedCharacters, held.characters);
    QAccessible::updateAccessibility(&change);
    released = outer;
    releasedCharacters = outerCharacters;
}

} // namespace

// Recognises by its address the event Release is sending on. Where an outer hold on the same
// object takes that event up again, HoldOrPassOn thus stores the first count instead of counting
// in a text that has since changed.
int CharactersBeforeChange(const QAccessibleEvent& change)
{
    return &change == released ? releasedCharacters : CharactersBeforeNow(change);
}

HeldAccessibilityEvents::HeldAccessibilityEvents(QObject* object) : object_(object)
{
    // The hold then never starts, even if accessibility comes on later, and Release does nothing.
    if (object == nullptr || !QAccessible::isActive()) return;
    holding_ = true;
    // Only the first hold installs the handler: a second installation would return HoldOrPassOn
    // itself as the previous one, and passing an event on would then never end.
    if (Holds().empty()) previousHandler = QAccessible::installUpdateHandler(HoldOrPassOn);
    Holds().push_back(this);
}

HeldAccessibilityEvents::~HeldAccessibilityEvents() { Release(false); }

void HeldAccessibilityEvents::Release(bool sendTextChanges)
{
    if (!holding_) return;
    holding_ = false;
    // Removed by identity, not popped, so holds may end in any order. It has to be gone before the
    // sending below, or this hold would take its own changes back.
    std::erase(Holds(), this);
    if (Holds().empty()) QAccessible::installUpdateHandler(previousHandler);
    if (!sendTextChanges) return;
    for (const TextChange& change : std::exchange(textChanges_, {})) {
        if (change.type == QAccessible::TextInserted) {
            QAccessibleTextInsertEvent insertion(object_, change.position, change.inserted);
            SendOn(insertion, change);
        } else if (change.type == QAccessible::TextRemoved) {
            QAccessibleTextRemoveEvent removal(object_, change.position, change.removed);
            SendOn(removal, change);
        } else {
            QAccessibleTextUpdateEvent update(object_, change.position, change.removed, change.inserted);
            SendOn(update, change);
        }
    }
}

} // namespace calc

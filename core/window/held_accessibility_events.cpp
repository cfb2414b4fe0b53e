// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "held_accessibility_events.h"

#include <QAccessible>

#include <algorithm>
#include <utility>

namespace calc {
namespace {

// The holds in force, innermost last, and the handler that was installed
// before the first (Qt's own delivery to the platform when none).
std::vector<HeldAccessibilityEvents*>& Holds()
{
    static std::vector<HeldAccessibilityEvents*> holds;
    return holds;
}
QAccessible::UpdateHandler previousHandler = nullptr;

// Finds the innermost hold on the event's object by searching from the back. With an outer and an
// inner hold on one control, the inner one gets the event. An event of an object nobody holds goes
// on as if this handler were not there.
void HoldOrPassOn(QAccessibleEvent* event)
{
    const auto& holds = Holds();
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
        // With HoldOrPassOn still installed, this call would come straight back here and recurse
        // without end.
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(HoldOrPassOn);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        // The event's type tells which subclass it is, so the cast holds.
        const auto& insertion = static_cast<const QAccessibleTextInsertEvent&>(*event);
        (*hold)->Hold({event->type(), insertion.changePosition(), {}, insertion.textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        const auto& removal = static_cast<const QAccessibleTextRemoveEvent&>(*event);
        (*hold)->Hold({event->type(), removal.changePosition(), removal.textRemoved(), {}});
        break;
    }
    case QAccessible::TextUpdated: {
        const auto& update = static_cast<const QAccessibleTextUpdateEvent&>(*event);
        (*hold)->Hold({event->type(), update.changePosition(), update.textRemoved(), update.textInserted()});
        break;
    }
    // Cursor moves and selection changes, for example, are not kept even for Release(true).
    default: break; // dropped
    }
}

} // namespace

HeldAccessibilityEvents::HeldAccessibilityEvents(QObject* object) : object_(object)
{
    // holding_ stays false here, so Release and the destructor then do nothing.
    if (object == nullptr || !QAccessible::isActive()) return;
    holding_ = true;
    // Only the first hold installs the handler: a second installation would return HoldOrPassOn
    // itself as the previous handler, and passing an event on would then call itself forever.
    if (Holds().empty()) previousHandler = QAccessible::installUpdateHandler(HoldOrPassOn);
    Holds().push_back(this);
}

HeldAccessibilityEvents::~HeldAccessibilityEvents() { Release(false); }

void HeldAccessibilityEvents::Release(bool sendTextChanges)
{
    if (!holding_) return;
    holding_ = false;
    // Erased by its address, so holds may end in any order, not just innermost first.
    std::erase(Holds(), this);
    // Before the changes are sent: they then reach the earlier handler, or, while other holds
    // remain, HoldOrPassOn, which gives them to an outer hold on the same object if there is one.
    if (Holds().empty()) QAccessible::installUpdateHandler(previousHandler);
    if (!sendTextChanges) return;
    for (const TextChange& change : std::exchange(textChanges_, {})) {
        if (change.type == QAccessible::TextInserted) {
            QAccessibleTextInsertEvent insertion(object_, change.position, change.inserted);
            QAccessible::updateAccessibility(&insertion);
        } else if (change.type == QAccessible::TextRemoved) {
            QAccessibleTextRemoveEvent removal(object_, change.position, change.removed);
            QAccessible::updateAccessibility(&removal);
        } else {
            QAccessibleTextUpdateEvent update(object_, change.position, change.removed, change.inserted);
            QAccessible::updateAccessibility(&update);
        }
    }
}

} // namespace calc

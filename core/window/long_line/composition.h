// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What an input method is composing, which QLineEdit does not keep in
// NoEcho mode: the text, its formats counted from its start, the cursor in
// it, and where it stands in the text.
#pragma once

#include <QInputMethodEvent>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

namespace calc {

struct Composition {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    int cursor = 0;
    // The place in the text it stands at: the cursor's when the input
    // method last composed. QLineEdit leaves it there when an edit (a key
    // typed, Backspace, undo) moves the cursor while it composes.
    int at = 0;

    [[nodiscard]] bool IsEmpty() const { return text.isEmpty(); }
    [[nodiscard]] int Length() const { return static_cast<int>(text.size()); }

    // What `event` leaves being composed.
    static Composition Of(const QInputMethodEvent& event)
    {
        Composition composed;
        composed.text = event.preeditString();
        composed.cursor = composed.Length();
        for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor) {
                composed.cursor = attribute.start;
            } else if (attribute.type == QInputMethodEvent::TextFormat) {
                const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
                if (format.isValid()) composed.formats.append({attribute.start, attribute.length, format});
            }
        }
        return composed;
    }
};

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_edit_probes.h"
#include "long_line/line_edit_behaviour.h"

#include <QChar>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>

namespace calc {

namespace {

// Whether QLineEdit draws each character it may draw as a blank so: Qt 6.4
// shows all of them so, Qt 6.8 lays U+FFFC out as itself, of no width and
// inside a word. QLineEdit lays out and steps through the text as shown, so
// a blank ends a word: the word step from the start of "ab", c, "cd" stops
// after it.
std::array<bool, LineEditBehaviour::kMayBeShownAsBlank> ShownAsBlank()
{
    std::array<bool, LineEditBehaviour::kMayBeShownAsBlank> blank{};
    QLineEdit probe;
    for (std::size_t i = 0; i < blank.size(); ++i) {
        probe.setText(QStringLiteral("ab") + QChar(LineEditBehaviour::kMayBeShownAsBlankCharacters[i]) +
                      QStringLiteral("cd"));
        probe.setCursorPosition(0);
        probe.cursorWordForward(false);
        blank[i] = probe.cursorPosition() == 3;
    }
    return blank;
}

// Whether an arrow key with a selection moves the cursor to the
// selection's edge: the platform theme that tells is not public.
bool ArrowGoesToSelectionEdge()
{
    QLineEdit probe(QStringLiteral("ab"));
    probe.setSelection(0, 1); // the cursor after "a"
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&probe, &right);
    return probe.cursorPosition() == 1;
}

// Whether Ctrl+Backspace (backward) or Ctrl+Delete with a selection deletes
// the selection alone, as Qt 6.8's QLineEdit does, rather than first
// growing it from its anchor to the word's edge, as Qt 6.4's does: on "ab
// cd ef" with "cd" selected towards the word the key deletes into.
std::array<bool, 2> WordDeleteTakesTheSelection()
{
    std::array<bool, 2> only{};
    for (const bool ahead : {false, true}) {
        QLineEdit probe(QStringLiteral("ab cd ef"));
        if (ahead)
            probe.setSelection(3, 2); // the cursor after "cd"
        else
            probe.setSelection(5, -2); // the cursor before "cd"
        QKeyEvent press(QEvent::KeyPress, ahead ? Qt::Key_Delete : Qt::Key_Backspace, Qt::ControlModifier);
        QCoreApplication::sendEvent(&probe, &press);
        only[ahead] = probe.text() == QLatin1String("ab  ef");
    }
    return only;
}

} // namespace

const LineEditBehaviour& RunningLineEditBehaviour()
{
    static const LineEditBehaviour behaviour = [] {
        LineEditBehaviour asked;
        asked.shownAsBlank = ShownAsBlank();
        asked.arrowGoesToSelectionEdge = ArrowGoesToSelectionEdge();
        asked.wordDeleteTakesTheSelection = WordDeleteTakesTheSelection();
        return asked;
    }();
    return behaviour;
}

QString TextTypedBy(const QKeyEvent& event)
{
    if (event.text().isEmpty()) return {};
    // Kept while the application runs (asked on every key typed), and gone
    // with it, before the toolkit's fonts.
    static QLineEdit* probe = nullptr;
    if (probe == nullptr) {
        probe = new QLineEdit;
        probe->setMaxLength(std::numeric_limits<int>::max());
        qAddPostRoutine([] {
            delete probe;
            probe = nullptr;
        });
    }
    probe->clear();
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey(),
                   event.nativeModifiers(), event.text(), event.isAutoRepeat(), event.count());
    QCoreApplication::sendEvent(probe, &copy);
    return probe->text();
}

} // namespace calc

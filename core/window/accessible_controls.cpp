// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_controls.h"

#include "long_line_edit.h"

#include <QAccessibleWidget>

namespace calc {

namespace {

// What screen readers see of a text box. Qt's own interface for a line
// edit (Qt 6.4) hands a word or sentence query at the end of the text, or
// at -1, to QAccessibleTextInterface's general code, which never returns
// there: the program would spin until killed. This one answers such a
// query with the last word or sentence, and one for an offset outside the
// text with nothing, and otherwise does what Qt's does.
class AccessibleTextBox final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextBox(LongLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? Box()->text() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind == QAccessible::Value && !Box()->isReadOnly()) Box()->SetText(text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Box()->isReadOnly();
        state.readOnly = Box()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The text.
    int characterCount() const override { return static_cast<int>(Box()->text().size()); }
    QString text(int start, int end) const override { return Box()->text().mid(start, end - start); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override
    {
        if (offset == -2) offset = cursorPosition();
        const int length = characterCount();
        const bool wordOrSentence =
            boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary;
        if (wordOrSentence && length > 0 && offset == length) offset = length - 1;
        if (offset < 0 || offset > length) {
            *start = *end = -1;
            return {};
        }
        return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override
    {
        if (offset == -2) offset = cursorPosition();
        return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override
    {
        if (offset == -2) offset = cursorPosition();
        return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
    }

    // Cursor, selection and geometry.
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !Box()->hasSelectedText()) return;
        *start = Box()->selectionStart();
        *end = *start + static_cast<int>(Box()->selectedText().size());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0) Box()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0) Box()->setSelection(start, end - start);
    }
    QRect characterRect(int offset) const override
    {
        const QRect rect = Box()->CharacterRect(offset);
        return rect.isNull() ? QRect() : QRect(Box()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Box()->PositionAt(Box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { Box()->setCursorPosition(start); }

    // Editing, as typing would.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        if (Box()->isReadOnly()) return;
        Box()->SetText(Box()->text().replace(start, end - start, text));
        Box()->setCursorPosition(start + static_cast<int>(text.size()));
    }

private:
    [[nodiscard]] LongLineEdit* Box() const { return static_cast<LongLineEdit*>(widget()); }
};

// The text boxes' interface above, and the window's: Qt gives a top-level
// plain QWidget (a class of no meta-object of its own, as the window's)
// the accessible role of a client area ("filler" to AT-SPI); screen
// readers look for a window ("frame"), named by its caption, which
// QAccessibleWidget takes from the window title. Anything else is Qt's.
QAccessibleInterface* AccessibleControl(const QString&, QObject* object)
{
    if (auto* box = dynamic_cast<LongLineEdit*>(object)) return new AccessibleTextBox(box);
    auto* window = dynamic_cast<QWidget*>(object);
    if (window == nullptr || !window->isWindow() || window->metaObject() != &QWidget::staticMetaObject)
        return nullptr;
    return new QAccessibleWidget(window, QAccessible::Window);
}

} // namespace

void InstallAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleControl);
        return true;
    }();
    (void)installed;
}

} // namespace calc

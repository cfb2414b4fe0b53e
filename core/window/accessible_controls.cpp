// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_controls.h"

#include "accessibility_bus.h"
#include "long_line_edit.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>
#include <vector>

namespace calc {

namespace {

// A range of a text of `length` characters as a client on the
// accessibility bus may ask for it, made one inside the text, as GTK reads
// such requests: an end below 0 or past the text is the text's end, a
// start is clamped to the text, and a start past the end gives the empty
// range at the end.
struct TextRange {
    int start = 0;
    int end = 0;

    static TextRange Checked(int start, int end, int length)
    {
        if (end < 0 || end > length) end = length;
        start = std::clamp(start, 0, length);
        return {std::min(start, end), end};
    }
};

// The unit of `boundary` that holds `offset` (0 <= offset < text's length):
// a character with its combining marks or surrogate pair, a word or the
// blanks and marks between words, a sentence, or the whole line.
TextRange UnitAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int length = static_cast<int>(text.size());
    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    switch (boundary) {
    case QAccessible::CharBoundary: type = QTextBoundaryFinder::Grapheme; break;
    case QAccessible::WordBoundary: type = QTextBoundaryFinder::Word; break;
    case QAccessible::SentenceBoundary: type = QTextBoundaryFinder::Sentence; break;
    default: return {0, length}; // lines and paragraphs: a line edit has one
    }
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset + 1); // the boundary at or before the offset
    qsizetype start = finder.toPreviousBoundary();
    if (start < 0) start = 0;
    finder.setPosition(offset);
    qsizetype end = finder.toNextBoundary();
    if (end < 0) end = length;
    return {static_cast<int>(start), static_cast<int>(end)};
}

// A box's text as a screen reader hears it, counted in characters (code
// points), as AT-SPI counts them and Qt's bridge passes them on: the box
// counts UTF-16 units, in which "a😀b" is 4 long. A box that holds only
// the blank a clear leaves in it is heard as empty.
class HeardText {
public:
    explicit HeardText(const QString& box) : isBlank_(box == QLatin1String(" ")), units_(isBlank_ ? QString() : box)
    {
    }

    [[nodiscard]] const QString& Units() const { return units_; }
    [[nodiscard]] bool IsBlank() const { return isBlank_; }
    [[nodiscard]] int Count() const { return Characters(units_.size()); }
    // The characters before the unit `unit` (clamped to the text); the
    // low half of a pair counts with its high half.
    [[nodiscard]] int Characters(qsizetype unit) const
    {
        unit = std::clamp<qsizetype>(unit, 0, units_.size());
        qsizetype pairs = 0;
        for (qsizetype i = 1; i < unit; ++i)
            if (units_.at(i).isLowSurrogate() && units_.at(i - 1).isHighSurrogate()) ++pairs;
        return static_cast<int>(unit - pairs);
    }
    // The unit where character `character` starts; the text's end for a
    // character at or past it, 0 for one before it.
    [[nodiscard]] int Unit(int character) const
    {
        qsizetype unit = 0;
        for (int seen = 0; seen < character && unit < units_.size(); ++seen)
            unit = NextUnit(unit);
        return static_cast<int>(unit);
    }
    // Where the character after the one that starts at `unit` starts.
    [[nodiscard]] qsizetype NextUnit(qsizetype unit) const { return unit + (IsPairAt(unit) ? 2 : 1); }
    // Whether a character starts at `unit`: not the low half of a pair.
    [[nodiscard]] bool StartsCharacter(qsizetype unit) const { return unit == 0 || !IsPairAt(unit - 1); }
    // The units of the character with its combining marks that holds
    // `unit` (below the text's length), found among the kClusterReach
    // units on either side: a longer one is cut there.
    [[nodiscard]] TextRange ClusterAt(qsizetype unit) const
    {
        constexpr qsizetype kClusterReach = 64;
        const qsizetype from = std::max<qsizetype>(unit - kClusterReach, 0);
        const QString near = units_.mid(from, 2 * kClusterReach);
        const TextRange cluster = UnitAt(near, static_cast<int>(unit - from), QAccessible::CharBoundary);
        return {static_cast<int>(from) + cluster.start, static_cast<int>(from) + cluster.end};
    }

private:
    [[nodiscard]] bool IsPairAt(qsizetype unit) const
    {
        return unit + 1 < units_.size() && units_.at(unit).isHighSurrogate() && units_.at(unit + 1).isLowSurrogate();
    }

    bool isBlank_;
    QString units_;
};

// What screen readers see of a text box, answered here for every request,
// in characters (HeardText): Qt 6.4's own interface for a line edit reads
// outside the text for a range a client sends (DeleteText(3, -1000) wrote
// garbage, and under AddressSanitizer overflowed the heap), hands boundary
// queries to QAccessibleTextInterface's general code, which never returns
// for a word at a non-word character ("-12" at 0, tests/atspi_check.py),
// and reports each character as a run of attributes of its own, from which
// Orca 43 says a selected number without its last character.
class AccessibleTextBox final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface,
                                public TextRangeExtents,
                                public TextInCharacters {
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
        return kind == QAccessible::Value ? Heard().Units() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind == QAccessible::Value && !Box()->isReadOnly()) Box()->setText(text);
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
    int characterCount() const override { return Heard().Count(); }
    QString text(int start, int end) const override
    {
        const HeardText heard = Heard();
        const TextRange range = InUnits(heard, TextRange::Checked(start, end, heard.Count()));
        return heard.Units().mid(range.start, range.end - range.start);
    }
    // The text has no attributes: one run, the whole text.
    QString attributes(int offset, int* start, int* end) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset >= length) {
            *start = *end = -1;
        } else {
            *start = 0;
            *end = length;
        }
        return {};
    }
    // Offsets as AT-SPI sends them: -2 the caret, -1 the end. At the end, a
    // word or a sentence is the last one; nothing is outside the text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override
    {
        const HeardText heard = Heard();
        const int length = heard.Count();
        offset = Resolved(offset);
        if (boundary == QAccessible::NoBoundary) return Answer(heard, {0, length}, start, end);
        if (offset == length && boundary != QAccessible::CharBoundary) --offset;
        if (offset < 0 || offset >= length) return Nothing(start, end);
        return Answer(heard, UnitAt(heard, offset, boundary), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override
    {
        const HeardText heard = Heard();
        const int length = heard.Count();
        offset = Resolved(offset);
        if (offset <= 0 || offset > length || boundary == QAccessible::NoBoundary) return Nothing(start, end);
        const TextRange here = offset == length ? TextRange{length, length} : UnitAt(heard, offset, boundary);
        if (here.start == 0) return Nothing(start, end);
        return Answer(heard, UnitAt(heard, here.start - 1, boundary), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override
    {
        const HeardText heard = Heard();
        const int length = heard.Count();
        offset = Resolved(offset);
        if (offset < 0 || offset >= length || boundary == QAccessible::NoBoundary) return Nothing(start, end);
        const TextRange here = UnitAt(heard, offset, boundary);
        if (here.end >= length) return Nothing(start, end);
        return Answer(heard, UnitAt(heard, here.end, boundary), start, end);
    }

    // Cursor, selection and geometry.
    int cursorPosition() const override { return Heard().Characters(Box()->cursorPosition()); }
    void setCursorPosition(int position) override
    {
        Box()->setCursorPosition(Heard().Unit(std::clamp(position, 0, characterCount())));
    }
    // The blank a clear leaves is never heard as selected.
    int selectionCount() const override { return Box()->hasSelectedText() && !Heard().IsBlank() ? 1 : 0; }
    // Nothing selected: -1, -1, as Qt's own line edit says.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = -1;
        if (index != 0 || selectionCount() == 0) return;
        const HeardText heard = Heard();
        *start = heard.Characters(Box()->selectionStart());
        *end = heard.Characters(Box()->selectionStart() + Box()->selectedText().size());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0) Box()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0) return;
        // A start after the end selects the range the other way round, the
        // cursor at its start, as Qt's own line edit does.
        const HeardText heard = Heard();
        const int length = heard.Count();
        const int from = heard.Unit(std::clamp(start, 0, length));
        const int to = heard.Unit(end < 0 || end > length ? length : end);
        Box()->setSelection(from, to - from);
    }
    QRect characterRect(int offset) const override
    {
        const HeardText heard = Heard();
        if (offset < 0 || offset >= heard.Count()) return {};
        const QRect rect = Box()->CharacterRect(heard.Unit(offset));
        return rect.isNull() ? QRect() : QRect(Box()->mapToGlobal(rect.topLeft()), rect.size());
    }
    QRect RangeRect(int start, int end) const override
    {
        const HeardText heard = Heard();
        const QRect rect = Box()->RangeRect(heard.Unit(start), heard.Unit(end));
        return rect.isNull() ? QRect() : QRect(Box()->mapToGlobal(rect.topLeft()), rect.size());
    }
    // Found from the box's left edge on: the character under a column,
    // then the one under the column after its rectangle. A column can pass
    // between characters narrower than a pixel (the edit draws none
    // narrower than a quarter of one) and over combining marks, so each
    // one's marks and the characters next to them are asked too. Each
    // place costs the edit a layout of what it shows, or a walk through
    // its whole line: no other character is asked.
    std::vector<CharacterExtents> ShownCharacters() const override
    {
        constexpr int kNeighbours = 4;
        const HeardText heard = Heard();
        const qsizetype units = heard.Units().size();
        const QRect box = Box()->rect();
        std::map<qsizetype, QRect> asked; // by the unit each character starts at
        const auto ask = [&](qsizetype unit) -> const QRect& {
            const auto [at, isNew] = asked.try_emplace(unit);
            if (isNew) at->second = Box()->CharacterRect(static_cast<int>(unit));
            return at->second;
        };
        std::vector<qsizetype> found;
        for (int x = box.left(); x <= box.right() && units > 0;) {
            const qsizetype under = Box()->CharacterAt(QPoint(x, box.center().y()));
            if (under >= units) { // past the text's end
                ++x;
                continue;
            }
            found.push_back(under);
            const QRect& rect = ask(under);
            x = rect.left() <= x && x <= rect.right() ? rect.right() + 1 : x + 1;
        }
        for (const qsizetype unit : found) {
            const TextRange cluster = heard.ClusterAt(unit);
            for (qsizetype next = std::max<qsizetype>(cluster.start - kNeighbours, 0);
                 next < std::min<qsizetype>(cluster.end + kNeighbours, units); ++next)
                if (heard.StartsCharacter(next)) ask(next);
        }
        const QPoint onScreen = Box()->mapToGlobal(QPoint(0, 0));
        std::vector<CharacterExtents> shown;
        int character = 0;
        for (qsizetype unit = 0; unit < units; unit = heard.NextUnit(unit), ++character) {
            const auto measured = asked.find(unit);
            if (measured != asked.end() && measured->second.intersects(box))
                shown.push_back({character, measured->second.translated(onScreen)});
        }
        return shown;
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Heard().Characters(Box()->CharacterAt(Box()->mapFromGlobal(point)));
    }
    // As Qt's own line edit: the cursor to the end, then to the start, so
    // that the end comes into view as well as it can.
    void scrollToSubstring(int start, int end) override
    {
        setCursorPosition(end);
        setCursorPosition(start);
    }

    // Editing: the ranges checked, an offset outside the text taken as its
    // end (AT-SPI's -1); the caret then at the end, as Qt's own line edit
    // leaves it. An edit of the blank a clear leaves replaces it.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override
    {
        const int length = characterCount();
        if (offset < 0 || offset > length) offset = length;
        replaceText(offset, offset, text);
    }
    void replaceText(int start, int end, const QString& text) override
    {
        if (Box()->isReadOnly()) return;
        const HeardText heard = Heard();
        const TextRange range = InUnits(heard, TextRange::Checked(start, end, heard.Count()));
        Box()->setText(QString(heard.Units()).replace(range.start, range.end - range.start, text));
    }

private:
    [[nodiscard]] LongLineEdit* Box() const { return static_cast<LongLineEdit*>(widget()); }
    [[nodiscard]] HeardText Heard() const { return HeardText(Box()->text()); }
    [[nodiscard]] int Resolved(int offset) const
    {
        if (offset == -2) return cursorPosition();
        if (offset == -1) return characterCount();
        return offset;
    }
    static TextRange InUnits(const HeardText& heard, TextRange characters)
    {
        return {heard.Unit(characters.start), heard.Unit(characters.end)};
    }
    static TextRange InCharacters(const HeardText& heard, TextRange units)
    {
        return {heard.Characters(units.start), heard.Characters(units.end)};
    }
    // The unit of `boundary` at character `offset`, in characters.
    static TextRange UnitAt(const HeardText& heard, int offset, QAccessible::TextBoundaryType boundary)
    {
        return InCharacters(heard, calc::UnitAt(heard.Units(), heard.Unit(offset), boundary));
    }
    static QString Answer(const HeardText& heard, TextRange range, int* start, int* end)
    {
        *start = range.start;
        *end = range.end;
        const TextRange units = InUnits(heard, range);
        return heard.Units().mid(units.start, units.end - units.start);
    }
    static QString Nothing(int* start, int* end)
    {
        *start = *end = -1;
        return {};
    }
};

// A window whose hit test finds the topmost child under the point: Qt 6.4's
// gives the first child that holds it, and the window's first child is its
// picture, which lies beneath every control (tests/atspi_check.py, "what
// lies at the centre of").
class AccessibleWindow final : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint point = widget()->mapFromGlobal(QPoint(x, y));
        const QList<QWidget*> children = widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (auto child = children.rbegin(); child != children.rend(); ++child) // the last made lies on top
            if ((*child)->isVisible() && !(*child)->isWindow() && (*child)->geometry().contains(point))
                return QAccessible::queryAccessibleInterface(*child);
        return nullptr;
    }
};

// A notification whose name is the message.
class AccessibleAnnouncer final : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncer(ScreenReaderAnnouncer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }
};

// The interfaces above. The window's role: Qt gives a top-level
// plain QWidget (a class of no meta-object of its own, as the window's)
// the accessible role of a client area ("filler" to AT-SPI); screen
// readers look for a window ("frame"), named by its caption, which
// QAccessibleWidget takes from the window title. Anything else is Qt's.
QAccessibleInterface* AccessibleControl(const QString&, QObject* object)
{
    if (auto* box = dynamic_cast<LongLineEdit*>(object)) return new AccessibleTextBox(box);
    if (auto* announcer = dynamic_cast<ScreenReaderAnnouncer*>(object))
        return new AccessibleAnnouncer(announcer);
    auto* window = dynamic_cast<QWidget*>(object);
    if (window == nullptr || !window->isWindow() || window->metaObject() != &QWidget::staticMetaObject)
        return nullptr;
    return new AccessibleWindow(window);
}

} // namespace

ScreenReaderAnnouncer::ScreenReaderAnnouncer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ScreenReaderAnnouncer::Announce(const QString& message)
{
    if (!QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8's announcement event: AT-SPI's Announcement signal, which
    // Orca speaks as it comes, from the window, without a control of its own.
    QAccessibleAnnouncementEvent announcement(parentWidget(), message);
    QAccessible::updateAccessibility(&announcement);
#else
    // Qt 6.4 has none: a notification shown, named by the message.
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

void InstallAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleControl);
        return true;
    }();
    (void)installed;
}

} // namespace calc

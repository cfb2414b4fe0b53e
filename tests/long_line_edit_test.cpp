// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit against QLineEdit: the same seeded random keys,
// mouse steps, input-method commits and focus changes on both, each
// holding the same text (around the length where the edit starts drawing
// the text itself, crossing it both ways), and after every step the text,
// cursor, selection, clipboard, X11 PRIMARY, whether undo and redo are
// open, and the picture of the edit compared. A failing seed is shrunk to
// the fewest steps that still differ and printed.
// Runs under X11 (tests/with_xvfb.sh), which has a PRIMARY selection.
#include "accessible_controls.h"
#include "held_accessibility_events.h"
#include "long_line_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMenu>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextLayout>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text; // typed text, for character keys
    const char* name;
};

// The keys the edit must do as QLineEdit does (X11 key scheme).
const std::vector<Key> kKeys = {
    {Qt::Key_Left, Qt::NoModifier, {}, "Left"},
    {Qt::Key_Right, Qt::NoModifier, {}, "Right"},
    {Qt::Key_Home, Qt::NoModifier, {}, "Home"},
    {Qt::Key_End, Qt::NoModifier, {}, "End"},
    {Qt::Key_Left, Qt::ShiftModifier, {}, "Shift+Left"},
    {Qt::Key_Right, Qt::ShiftModifier, {}, "Shift+Right"},
    {Qt::Key_Home, Qt::ShiftModifier, {}, "Shift+Home"},
    {Qt::Key_End, Qt::ShiftModifier, {}, "Shift+End"},
    {Qt::Key_Left, Qt::ControlModifier, {}, "Ctrl+Left"},
    {Qt::Key_Right, Qt::ControlModifier, {}, "Ctrl+Right"},
    {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {}, "Ctrl+Shift+Left"},
    {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, {}, "Ctrl+Shift+Right"},
    {Qt::Key_Backspace, Qt::NoModifier, {}, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, {}, "Delete"},
    {Qt::Key_Backspace, Qt::ControlModifier, {}, "Ctrl+Backspace"},
    {Qt::Key_Delete, Qt::ControlModifier, {}, "Ctrl+Delete"},
    {Qt::Key_K, Qt::ControlModifier, {}, "Ctrl+K"},
    {Qt::Key_A, Qt::ControlModifier, {}, "Ctrl+A"},
    {Qt::Key_C, Qt::ControlModifier, {}, "Ctrl+C"},
    {Qt::Key_X, Qt::ControlModifier, {}, "Ctrl+X"},
    {Qt::Key_V, Qt::ControlModifier, {}, "Ctrl+V"},
    {Qt::Key_Insert, Qt::ShiftModifier, {}, "Shift+Insert"},
    {Qt::Key_Delete, Qt::ShiftModifier, {}, "Shift+Delete"},
    {Qt::Key_Insert, Qt::ControlModifier, {}, "Ctrl+Insert"},
    {Qt::Key_Z, Qt::ControlModifier, {}, "Ctrl+Z"},
    {Qt::Key_Y, Qt::ControlModifier, {}, "Ctrl+Y"},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {}, "Ctrl+Shift+Z"},
    // Named cases only, past kRandomKeys: the seeds' sequences stay.
    {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, {}, "Ctrl+Shift+Backspace"},
};
// The keys a seeded sequence draws from: the first of kKeys.
constexpr std::size_t kRandomKeys = 27;

// A key of kKeys by its name.
int KeyNamed(const char* name)
{
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (qstrcmp(kKeys[i].name, name) == 0) return static_cast<int>(i);
    qFatal("no key %s", name);
}

// What is typed: digits, marks, blanks, a no-break space, a surrogate pair.
const QStringList kTyped = {QStringLiteral("1"),         QStringLiteral("7"), QStringLiteral("0"),
                            QStringLiteral(","),         QStringLiteral("."), QStringLiteral("-"),
                            QStringLiteral(" "),         QStringLiteral("e"), QStringLiteral("\u00a0"),
                            QStringLiteral("\U0001F600")};
// Right-to-left letters, Arabic digits and an Arabic number (its mark
// first), in the texts of some sequences and typed in others.
const QStringList kRightToLeft = {QStringLiteral("\u05d0\u05d1 \u05d2"), QStringLiteral("\u0628\u0629"),
                                  QStringLiteral("\u061c-\u0661\u0662\u066b\u0663 ")};

struct Step {
    enum class Kind {
        Key,
        Type,
        Click,
        ShiftClick,
        DoubleClick,
        MiddleClick,
        Drop,
        DragOver,
        DragOut,      // below the box
        DragOutLeft,  // out of the box on its left, at its height
        DragOutRight, // and on its right
        Compose, // an input method's text being composed
        Commit,  // and committed
        FocusIn,
        FocusOut,
        // Settings another program may change at any time:
        Align,        // x: 0 left, 1 right, 2 centre
        SetText,      // typed, or the text the edit holds when empty
        SetMaxLength, // to no limit again
        ReadOnly,     // x: 1 read-only, 0 not
        Resize,       // x: the new width
        // Named cases only:
        Clear,           // the edit's clear()
        ContextMenu,     // asked for with the keyboard, and closed if it opens
        ScrollSubstring  // a screen reader's scrollToSubstring, from x to x + span
    };
    Kind kind = Kind::Key;
    int key = 0;       // into kKeys
    QString typed;     // for typing, and what is composed or committed
    int x = 0;         // for the mouse, from the edit's left; the cursor in what is composed
    // What a commit replaces: span characters from x on, counted from the
    // cursor (QInputMethodEvent::setCommitString); with SetMaxLength, x is the
    // limit (none for 0).
    int span = 0;
    Qt::FocusReason reason = Qt::OtherFocusReason;
    QString clipboard; // what the clipboard holds before the step
};

// The property of an edit that keeps the entries of the context menu a step
// opened, for its state.
constexpr const char* kMenuShown = "menuShown";

struct State {
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    QString selected;
    QString clipboard;
    QString primary;
    bool canUndo = false;
    bool canRedo = false;
    QImage picture; // of the edit, as drawn
    QStringList signalsSent; // during the step: names and arguments, in order
    QStringList menu;        // the entries of a context menu the step opened
    bool operator==(const State&) const = default;
};

// The signals an edit sends, with their arguments, and the accessibility
// events it sends a screen reader, in the order they come.
class SignalLog {
public:
    explicit SignalLog(QLineEdit& edit) : edit_(edit)
    {
        QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                         [this](const QString& text) { sent_ << QStringLiteral("textChanged(%1)").arg(text.size()); });
        QObject::connect(&edit, &QLineEdit::textEdited, &edit,
                         [this](const QString& text) { sent_ << QStringLiteral("textEdited(%1)").arg(text.size()); });
        QObject::connect(&edit, &QLineEdit::cursorPositionChanged, &edit, [this](int from, int to) {
            sent_ << QStringLiteral("cursorPositionChanged(%1, %2)").arg(from).arg(to);
        });
        QObject::connect(&edit, &QLineEdit::selectionChanged, &edit,
                         [this] { sent_ << QStringLiteral("selectionChanged"); });
        QObject::connect(&edit, &QLineEdit::inputRejected, &edit,
                         [this] { sent_ << QStringLiteral("inputRejected"); });
        Logs().push_back(this);
    }
    ~SignalLog() { std::erase(Logs(), this); }
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;
    QStringList Take() { return std::exchange(sent_, {}); }

    // Accessibility on, every event going to the log of its edit.
    static void ListenToAccessibility()
    {
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY2(platform != nullptr, "this platform has no accessibility");
        platform->setActive(true);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            for (SignalLog* log : Logs())
                if (event->object() == &log->edit_) log->Hear(*event);
        });
    }

private:
    // Each as it comes: QLineEdit's del takes a character of several code
    // units (a surrogate pair, a letter and its marks) out a unit at a
    // time, and tells screen readers of each unit, broken halves too, as
    // the edit does.
    void Hear(QAccessibleEvent& event) { sent_ << Describe(event); }

    static std::vector<SignalLog*>& Logs()
    {
        static std::vector<SignalLog*> logs;
        return logs;
    }
    // A text as an event carries it: its length, start and a hash of all.
    static QString Brief(const QString& text)
    {
        return QStringLiteral("%1 '%2' #%3").arg(text.size()).arg(text.left(8)).arg(qHash(text), 0, 16);
    }
    static QString Describe(QAccessibleEvent& event)
    {
        switch (event.type()) {
        case QAccessible::TextCaretMoved:
            return QStringLiteral("a11y caret(%1)").arg(static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition());
        case QAccessible::TextSelectionChanged: {
            auto& selection = static_cast<QAccessibleTextSelectionEvent&>(event);
            return QStringLiteral("a11y selection(%1, %2, caret %3)")
                .arg(selection.selectionStart())
                .arg(selection.selectionEnd())
                .arg(selection.cursorPosition());
        }
        case QAccessible::TextInserted: {
            auto& insertion = static_cast<QAccessibleTextInsertEvent&>(event);
            return QStringLiteral("a11y inserted(%1, %2, caret %3)")
                .arg(insertion.changePosition())
                .arg(Brief(insertion.textInserted()))
                .arg(insertion.cursorPosition());
        }
        case QAccessible::TextRemoved: {
            auto& removal = static_cast<QAccessibleTextRemoveEvent&>(event);
            return QStringLiteral("a11y removed(%1, %2, caret %3)")
                .arg(removal.changePosition())
                .arg(Brief(removal.textRemoved()))
                .arg(removal.cursorPosition());
        }
        case QAccessible::TextUpdated: {
            auto& update = static_cast<QAccessibleTextUpdateEvent&>(event);
            return QStringLiteral("a11y updated(%1, %2 for %3, caret %4)")
                .arg(update.changePosition())
                .arg(Brief(update.textRemoved()), Brief(update.textInserted()))
                .arg(update.cursorPosition());
        }
        case QAccessible::StateChanged: {
            const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent&>(event).changedStates();
            return QStringLiteral("a11y state(readOnly %1, focused %2)").arg(changed.readOnly).arg(changed.focused);
        }
        default: return QStringLiteral("a11y event 0x%1").arg(event.type(), 0, 16);
        }
    }

    QLineEdit& edit_;
    QStringList sent_;
};

QString Describe(const State& state)
{
    return QStringLiteral(
               "length %1, cursor %2 in '%7', selection %3 '%4', clipboard '%5', primary '%6', undo %8, redo %9")
        .arg(state.text.size())
        .arg(state.cursor)
        .arg(state.selectionStart)
        .arg(state.selected.left(40), state.clipboard.left(40), state.primary.left(40),
             state.text.mid(std::max(state.cursor - 12, 0), 24))
        .arg(state.canUndo)
        .arg(state.canRedo) +
           (state.signalsSent.isEmpty() ? QString()
                                        : QStringLiteral(", sent ") + state.signalsSent.join(QStringLiteral(" "))) +
           (state.menu.isEmpty() ? QString()
                                 : QStringLiteral(", menu ") + state.menu.join(QStringLiteral(", ")));
}

QString Describe(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::Key: return QString::fromLatin1(kKeys.at(static_cast<std::size_t>(step.key)).name);
    case Step::Kind::Type: return QStringLiteral("type '%1'").arg(step.typed);
    case Step::Kind::Click: return QStringLiteral("click at %1").arg(step.x);
    case Step::Kind::ShiftClick: return QStringLiteral("Shift+click at %1").arg(step.x);
    case Step::Kind::DoubleClick: return QStringLiteral("double-click at %1").arg(step.x);
    case Step::Kind::MiddleClick: return QStringLiteral("middle-click at %1").arg(step.x);
    case Step::Kind::Drop: return QStringLiteral("drop '%1' at %2").arg(step.typed).arg(step.x);
    case Step::Kind::DragOver:
        return QStringLiteral("drag '%1' over %2 and away").arg(step.typed).arg(step.x);
    case Step::Kind::DragOut: return QStringLiteral("press at %1, drag below the box").arg(step.x);
    case Step::Kind::DragOutLeft: return QStringLiteral("press at %1, drag out on the left").arg(step.x);
    case Step::Kind::DragOutRight: return QStringLiteral("press at %1, drag out on the right").arg(step.x);
    case Step::Kind::Compose: return QStringLiteral("compose '%1', cursor %2 in it").arg(step.typed).arg(step.x);
    case Step::Kind::Commit:
        if (step.x == 0 && step.span == 0) return QStringLiteral("commit '%1'").arg(step.typed);
        return QStringLiteral("commit '%1' over %2 from %3").arg(step.typed).arg(step.span).arg(step.x);
    case Step::Kind::FocusIn: return QStringLiteral("focus in, reason %1").arg(step.reason);
    case Step::Kind::FocusOut: return QStringLiteral("focus out, reason %1").arg(step.reason);
    case Step::Kind::Align: return QStringLiteral("align %1").arg(QStringList{"left", "right", "centre"}.at(step.x));
    case Step::Kind::SetText:
        return step.typed.isEmpty() ? QStringLiteral("setText of the same text")
                                    : QStringLiteral("setText of %1 characters").arg(step.typed.size());
    case Step::Kind::SetMaxLength:
        return step.x > 0 ? QStringLiteral("setMaxLength(%1)").arg(step.x) : QStringLiteral("setMaxLength");
    case Step::Kind::ReadOnly: return step.x != 0 ? QStringLiteral("read-only") : QStringLiteral("not read-only");
    case Step::Kind::Resize: return QStringLiteral("resize to %1").arg(step.x);
    case Step::Kind::Clear: return QStringLiteral("clear()");
    case Step::Kind::ContextMenu: return QStringLiteral("context menu");
    case Step::Kind::ScrollSubstring:
        return QStringLiteral("scrollToSubstring(%1, %2)").arg(step.x).arg(step.x + step.span);
    }
    return {};
}

// The edit as drawn once its view has settled, the picture of it. QLineEdit
// moves its scroll only when it paints, and its rules can move it once more
// at the paint after some changes (a cursor brought in from the left near
// the text's end, then the end aligned right), as its next blink shows; the
// long-text edit's view goes where they settle at once.
QImage Settled(QLineEdit& edit)
{
    // (QLineEdit's own cursor rectangle tells where its scroll stands.)
    const auto scrolled = [&edit] { return edit.QLineEdit::inputMethodQuery(Qt::ImCursorRectangle); };
    QImage picture;
    for (int round = 0; round < 4; ++round) {
        const QVariant before = scrolled();
        picture = edit.grab().toImage();
        if (scrolled() == before) break;
    }
    return picture;
}

// The edit as drawn, without its cursor: QLineEdit draws it without the
// focus when a selection comes (Fusion blinks it with a selection), the
// edit only with the focus, and the edits here have none. It is covered
// from top to bottom: next to Arabic digits QLineEdit draws it a pixel
// above the rectangle it gives for it.
QImage PictureOf(QLineEdit& edit)
{
    QImage picture = Settled(edit);
    QPainter painter(&picture);
    QRect cursor = static_cast<QWidget&>(edit).inputMethodQuery(Qt::ImCursorRectangle).toRect();
    cursor.setTop(0);
    cursor.setBottom(edit.height());
    painter.fillRect(cursor, Qt::magenta);
    return picture;
}

// The picture of the QLineEdit a sequence runs on, drawn again only where
// the step can have changed it. QLineEdit draws itself from its text,
// cursor, selection, settings and focus, its scroll (which moves only as
// it draws, and which its cursor's rectangle shows) and what an input
// method composes (which it does not tell): with all the others as they
// were when it was last drawn, and nothing composed since, it draws the
// same picture and keeps its scroll.
class ReferencePicture {
public:
    QImage After(QLineEdit& edit, const Step& step)
    {
        const bool composes =
            mayCompose_ || step.kind == Step::Kind::Compose || step.kind == Step::Kind::Commit;
        mayCompose_ = step.kind == Step::Kind::Compose || (mayCompose_ && step.kind != Step::Kind::Commit);
        DrawnFrom drawnFrom = {edit.text(),
                               edit.cursorPosition(),
                               edit.selectionStart(),
                               edit.selectedText().size(),
                               edit.inputMethodQuery(Qt::ImCursorRectangle).toRect(),
                               edit.size(),
                               edit.alignment(),
                               edit.layoutDirection(),
                               edit.isReadOnly(),
                               edit.hasFocus(),
                               edit.isEnabled(),
                               edit.font(),
                               edit.palette().cacheKey()};
        if (composes || picture_.isNull() || !(drawnFrom == drawnFrom_)) {
            picture_ = PictureOf(edit);
            drawnFrom_ = std::move(drawnFrom);
        }
        return picture_;
    }

private:
    struct DrawnFrom {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        qsizetype selectionLength = 0;
        QRect cursorRectangle;
        QSize size;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool readOnly = false;
        bool focus = false;
        bool enabled = true;
        QFont font;
        qint64 palette = 0;
        bool operator==(const DrawnFrom&) const = default;
    };
    DrawnFrom drawnFrom_;
    QImage picture_;
    bool mayCompose_ = false; // from a step that composes to the commit that ends it
};

State StateOf(QLineEdit& edit, bool canUndo, bool canRedo, QImage picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QStringList menu = edit.property(kMenuShown).toStringList();
    edit.setProperty(kMenuShown, QVariant());
    return {edit.text(),
            edit.cursorPosition(),
            edit.selectionStart(),
            edit.selectedText(),
            clipboard->text(QClipboard::Clipboard),
            clipboard->text(QClipboard::Selection),
            canUndo,
            canRedo,
            std::move(picture),
            {},
            menu};
}

// The first text: digits in groups with marks and blanks, as pasted numbers
// are, and the line breaks, controls, object replacement characters, tabs,
// combining marks and emoji a paste can bring; and right-to-left text, if
// asked.
QString StartText(std::mt19937& random, int length, bool rightToLeft = false, bool longRuns = false,
                  bool words = false)
{
    // Long runs of digits and of Hebrew letters, if asked, which the edit
    // lays out condensed where they lie far from the cursor.
    const QStringList runs = {QString(300, QLatin1Char('7')), QStringLiteral("\u05d0\u05d1\u05d2").repeated(40),
                              QString(100, QChar(0x0661))};
    QStringList pieces = {QStringLiteral("1234567890"), QStringLiteral(" "),
                          QStringLiteral(","),          QStringLiteral("-12,5 34.5 "),
                          QStringLiteral("\u00a0000"),  QStringLiteral("12\n34"),
                          QStringLiteral("5\u0001\ufffc6"),   QStringLiteral("7\u20288"),
                          QStringLiteral("1,5\t2"),     QStringLiteral("e\u0301"),
                          QStringLiteral("\U0001F600")};
    if (rightToLeft) pieces += kRightToLeft;
    if (longRuns) {
        // (A text with tabs is laid out whole.)
        pieces.removeAll(QStringLiteral("1,5\t2"));
        pieces += runs + runs + runs;
    }
    if (words) {
        // Long stretches of words of either direction among numbers and
        // brackets, which the edit condenses as a whole where they lie far
        // from the cursor.
        const QStringList stretches = {
            QStringLiteral("\u0643\u062a\u0627\u0628 12 ").repeated(60),
            QStringLiteral("\u05e9\u05dc\u05d5\u05dd 3,5 ").repeated(60),
            QStringLiteral("word 42% ").repeated(60),
            QStringLiteral("(\u0645\u0646 \u0661\u0662) ").repeated(40),
            QStringLiteral("abc\u0661\u0662").repeated(20) + QStringLiteral("abc ")};
        pieces += stretches + stretches;
    }
    QString text;
    while (text.size() < length)
        text += pieces.at(static_cast<qsizetype>(random() % pieces.size()));
    text.truncate(length);
    if (text.at(text.size() - 1).isHighSurrogate()) text.chop(1);
    return text;
}

// A QLineEdit as a user's event loop leaves it before the mouse comes: drawn
// as it stands, for it places its text by its scroll, which it moves only
// when it paints. The long-text edit places the text from the box as it
// stands without being drawn.
void DrawnIfQLineEdit(QLineEdit& edit)
{
    if (dynamic_cast<calc::LongLineEdit*>(&edit) == nullptr) Settled(edit);
}

// A click, with the QLineEdit drawn between the press and the release.
void Click(QLineEdit& edit, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at)
{
    QTest::mousePress(&edit, button, modifiers, at);
    DrawnIfQLineEdit(edit);
    QTest::mouseRelease(&edit, button, modifiers, at);
}

void Apply(QLineEdit& edit, const Step& step, const QString& primaryBefore)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(step.clipboard, QClipboard::Clipboard);
    clipboard->setText(primaryBefore, QClipboard::Selection);
    const QPoint at(step.x, edit.height() / 2);
    switch (step.kind) {
    case Step::Kind::Click:
    case Step::Kind::ShiftClick:
    case Step::Kind::DoubleClick:
    case Step::Kind::MiddleClick:
    case Step::Kind::Drop:
    case Step::Kind::DragOver:
    case Step::Kind::DragOut:
    case Step::Kind::DragOutLeft:
    case Step::Kind::DragOutRight: DrawnIfQLineEdit(edit); break;
    default: break;
    }
    switch (step.kind) {
    case Step::Kind::Type: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, step.typed);
        QCoreApplication::sendEvent(&edit, &press);
        break;
    }
    case Step::Kind::Key: {
        const Key& key = kKeys.at(static_cast<std::size_t>(step.key));
        QTest::keyClick(&edit, key.key, key.modifiers);
        break;
    }
    case Step::Kind::Click: Click(edit, Qt::LeftButton, Qt::NoModifier, at); break;
    case Step::Kind::ShiftClick: Click(edit, Qt::LeftButton, Qt::ShiftModifier, at); break;
    case Step::Kind::DoubleClick: {
        // As the toolkit hands on an X11 double-click: press, release, then
        // a press followed by the double-click, and the release.
        Click(edit, Qt::LeftButton, Qt::NoModifier, at);
        const QPointF global = edit.mapToGlobal(QPointF(at));
        for (const QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent mouse(type, QPointF(at), global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&edit, &mouse);
            DrawnIfQLineEdit(edit);
        }
        break;
    }
    case Step::Kind::MiddleClick: Click(edit, Qt::MiddleButton, Qt::NoModifier, at); break;
    case Step::Kind::Drop:
    case Step::Kind::DragOver: {
        // A text dragged in and over `at`, then dropped there or taken away.
        QMimeData data;
        data.setText(step.typed);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &enter);
        DrawnIfQLineEdit(edit);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &move);
        DrawnIfQLineEdit(edit);
        if (step.kind == Step::Kind::Drop) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&edit, &drop);
        } else {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(&edit, &leave);
        }
        break;
    }
    case Step::Kind::DragOut:
    case Step::Kind::DragOutLeft:
    case Step::Kind::DragOutRight: {
        QPoint to(at.x(), edit.height() + 40);
        if (step.kind == Step::Kind::DragOutLeft) to = QPoint(-60, at.y());
        if (step.kind == Step::Kind::DragOutRight) to = QPoint(edit.width() + 60, at.y());
        QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, at);
        DrawnIfQLineEdit(edit);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), edit.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &move);
        DrawnIfQLineEdit(edit);
        QTest::mouseRelease(&edit, Qt::LeftButton, Qt::NoModifier, to);
        break;
    }
    case Step::Kind::Compose: {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        const auto length = static_cast<int>(step.typed.size());
        QInputMethodEvent compose(step.typed,
                                  {{QInputMethodEvent::TextFormat, 0, length, underlined},
                                   {QInputMethodEvent::Cursor, step.x, 1, QVariant()}});
        QCoreApplication::sendEvent(&edit, &compose);
        break;
    }
    case Step::Kind::Commit: {
        QInputMethodEvent commit;
        commit.setCommitString(step.typed, step.x, step.span);
        QCoreApplication::sendEvent(&edit, &commit);
        break;
    }
    case Step::Kind::FocusIn:
    case Step::Kind::FocusOut: {
        QFocusEvent focus(step.kind == Step::Kind::FocusIn ? QEvent::FocusIn : QEvent::FocusOut, step.reason);
        QCoreApplication::sendEvent(&edit, &focus);
        break;
    }
    case Step::Kind::Align: {
        constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        edit.setAlignment(kAlignments[step.x] | Qt::AlignVCenter);
        break;
    }
    // The edit's own setText and setMaxLength, as a program holding it
    // calls them (through a pointer to QLineEdit they are QLineEdit's).
    case Step::Kind::SetText: {
        const QString text = step.typed.isEmpty() ? edit.text() : step.typed;
        if (auto* own = dynamic_cast<calc::LongLineEdit*>(&edit))
            own->setText(text);
        else
            edit.setText(text);
        break;
    }
    case Step::Kind::SetMaxLength: {
        const int limit = step.x > 0 ? step.x : std::numeric_limits<int>::max();
        if (auto* own = dynamic_cast<calc::LongLineEdit*>(&edit))
            own->setMaxLength(limit);
        else
            edit.setMaxLength(limit);
        break;
    }
    case Step::Kind::ReadOnly: edit.setReadOnly(step.x != 0); break;
    case Step::Kind::Resize: edit.resize(step.x, edit.height()); break;
    case Step::Kind::Clear:
        if (auto* own = dynamic_cast<calc::LongLineEdit*>(&edit))
            own->clear();
        else
            edit.clear();
        break;
    case Step::Kind::ContextMenu: {
        // The entries of the menu that opens, if one does, kept on the edit
        // for its state.
        QStringList entries;
        const auto read = [&entries] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* menu = qobject_cast<QMenu*>(widget);
                if (menu == nullptr || !menu->isVisible()) continue;
                for (const QAction* action : menu->actions())
                    if (!action->isSeparator())
                        entries << action->text() +
                                       (action->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
                menu->close();
            }
        };
        QTimer closing; // in case the menu runs its own event loop
        closing.setSingleShot(true);
        QObject::connect(&closing, &QTimer::timeout, read);
        closing.start(0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(10, 10), edit.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(&edit, &menu);
        read();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the menu closed
        edit.setProperty(kMenuShown, entries);
        break;
    }
    case Step::Kind::ScrollSubstring:
        QAccessible::queryAccessibleInterface(&edit)->textInterface()->scrollToSubstring(step.x,
                                                                                         step.x + step.span);
        break;
    }
}

// QLineEdit's redo of a removed one-character selection (with the cursor
// at its start) leaves the first character of the text selected from
// index -1 (Qt 6.4); the edit leaves nothing selected.
bool HasStraySelection(const QLineEdit& edit) { return edit.hasSelectedText() && edit.selectionStart() < 0; }

// QLineEdit's redo of a step that a later typed step followed, undone
// first, leaves its cursor where that step had left it: past the text's
// end when the later step typed at the end (Qt 6.4). The edit's cursor
// stays in the text, at its end.
bool CursorPastTheEnd(const QLineEdit& edit) { return edit.cursorPosition() > edit.text().size(); }

// Its redo can also tell of a cursor past the text's end last, and then
// keep the cursor at the end without telling again (Qt 6.4). The signals
// and events `sent`, with such a last cursor (and the screen reader's
// cursor events after it) at the end.
QStringList WithLastCursorAtTheEnd(QStringList sent, qsizetype length)
{
    static const QRegularExpression kMoved(QStringLiteral("^(cursorPositionChanged\\(-?\\d+, )(\\d+)\\)$"));
    static const QRegularExpression kCaret(QStringLiteral("^(a11y caret\\()(\\d+)\\)$"));
    const auto atTheEnd = [length](QString& told, const QRegularExpressionMatch& found) {
        if (found.hasMatch() && found.captured(2).toLongLong() > length)
            told = found.captured(1) + QString::number(length) + QLatin1Char(')');
    };
    for (qsizetype last = sent.size() - 1; last >= 0; --last) {
        const QRegularExpressionMatch moved = kMoved.match(sent.at(last));
        if (!moved.hasMatch()) continue;
        if (moved.captured(2).toLongLong() <= length) break;
        atTheEnd(sent[last], moved);
        for (qsizetype after = last + 1; after < sent.size(); ++after)
            atTheEnd(sent[after], kCaret.match(sent.at(after)));
        break;
    }
    return sent;
}

// The same redo can leave QLineEdit's cursor one place after the step's
// own, inside a surrogate pair, where the two draw the view apart; the edit
// keeps the place, as what follows depends on it.
bool CursorInsideAPair(const QLineEdit& edit)
{
    const QString text = edit.text();
    const int cursor = edit.cursorPosition();
    return cursor > 0 && cursor < text.size() && text.at(cursor).isLowSurrogate() &&
           text.at(cursor - 1).isHighSurrogate();
}

// Whether QLineEdit draws a surrogate pair of its text as two broken
// halves: Qt 6.4 shapes a run of one script between blanks in pieces of
// 4096 code units, and a pair across a piece's end falls apart (asked of a
// layout of the whole text, as QLineEdit lays it out). The edit lays out
// less at a time.
bool SplitsAPair(const QLineEdit& edit)
{
    QString text = edit.text();
    if (text.size() <= 4096) return false;
    // Most steps leave the text as it was, and most long texts hold no pair
    // past the first piece: the whole text is laid out again only for a
    // text not asked of before that has one.
    static QString askedText;
    static QFont askedFont;
    static bool askedSplits = false;
    if (text == askedText && edit.font() == askedFont) return askedSplits;
    askedText = text;
    askedFont = edit.font();
    askedSplits = false;
    bool pairPastAPiece = false;
    for (qsizetype at = 4095; at + 1 < text.size() && !pairPastAPiece; ++at)
        pairPastAPiece = text.at(at).isHighSurrogate();
    if (!pairPastAPiece) return false;
    for (QChar& c : text) // as QLineEdit shows them
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = QLatin1Char(' ');
    QTextLayout whole(text, edit.font());
    whole.beginLayout();
    whole.createLine();
    whole.endLayout();
    for (int at = 4095; at + 1 < text.size(); ++at) {
        if (!text.at(at).isHighSurrogate()) continue;
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : whole.lineAt(0).glyphRuns(at, 2))
            glyphs += run.glyphIndexes().size();
        if (glyphs > 1) return askedSplits = true;
    }
    return false;
}

// Whether QLineEdit shows a long text's end with the cursor out of view:
// after a change before the shown part it keeps its scroll in pixels, and
// when the text then ends left of it, it shows the end (Qt 6.4). The edit
// shows the cursor. (Drawn again, QLineEdit scrolls to the cursor.)
bool LostItsCursor(const QLineEdit& edit)
{
    const QRect cursor = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return cursor.center().x() < 0 || cursor.center().x() >= edit.width();
}

// A run of 7s, minus signs and e's that, after `before` pixels, ends just
// before a tab stop: QTextLayout rounds a line's place to 1/64 of the tab
// stop distance when it finds the next stop, so a tab that starts less than
// 80/128 pixels before one goes on to the stop after it. Empty if the
// application's font has none.
QString RunEndingJustBeforeAStop(qreal before)
{
    const QFontMetricsF metrics(QApplication::font());
    for (int digits = 1; digits < 40; ++digits)
        for (int minuses = 0; minuses < 20; ++minuses)
            for (int es = 0; es < 20; ++es) {
                const QString piece = QString(digits, QLatin1Char('7')) + QString(minuses, QLatin1Char('-')) +
                                      QString(es, QLatin1Char('e'));
                if (std::fmod(before + metrics.horizontalAdvance(piece), 80) >= 80 - 80.0 / 128) return piece;
            }
    return {};
}

Step KeyStep(const char* name)
{
    Step step;
    step.key = KeyNamed(name);
    return step;
}

Step TypeStep(const QString& typed)
{
    Step step;
    step.kind = Step::Kind::Type;
    step.typed = typed;
    return step;
}

// A short and a long text, for cases that hold at either length.
void AddLengthRows()
{
    QTest::addColumn<int>("length");
    QTest::newRow("short") << 20;
    QTest::newRow("long") << 6000;
}

// Runs `steps` on the two, each holding `length` digits with the cursor in
// the middle.
void RunOnBoth(calc::LongLineEdit& subject, QLineEdit& reference, int length, const std::vector<Step>& steps)
{
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setText(QString(length, QLatin1Char('7')));
        edit->setCursorPosition(length / 2);
        for (const Step& step : steps)
            Apply(*edit, step, QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
}

// The index of the first step after which the two differ, or -1; the
// states then in `subjectState` and `referenceState`. The edits are laid out
// in `direction`, as in a program in a right-to-left language.
int FirstDifference(const QString& start, int cursor, const std::vector<Step>& steps, State& subjectState,
                    State& referenceState, bool pictures = true, Qt::LayoutDirection direction = Qt::LeftToRight,
                    bool compareSignals = false)
{
    calc::LongLineEdit subject;
    QLineEdit reference;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->resize(300, 30);
        edit->setLayoutDirection(direction);
    }
    subject.setText(start);
    reference.setText(start);
    subject.setCursorPosition(cursor);
    reference.setCursorPosition(cursor);
    // As the user is shown them.
    Settled(subject);
    Settled(reference);
    SignalLog subjectSignals(subject);
    SignalLog referenceSignals(reference);
    QString primary;
    ReferencePicture referencePicture;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Apply(subject, steps[i], primary);
        subjectState = StateOf(subject, subject.CanUndoFromEditHistory(), subject.CanRedoFromEditHistory(),
                               PictureOf(subject));
        subjectState.signalsSent = subjectSignals.Take();
        Apply(reference, steps[i], primary);
        referenceState = StateOf(reference, reference.isUndoAvailable(), reference.isRedoAvailable(),
                                 referencePicture.After(reference, steps[i]));
        referenceState.signalsSent = referenceSignals.Take();
        if (!compareSignals) subjectState.signalsSent = referenceState.signalsSent = QStringList();
        if (!pictures) subjectState.picture = referenceState.picture = QImage();
        if (SplitsAPair(reference) || LostItsCursor(reference) || CursorInsideAPair(reference)) {
            // None is copied: compared without the pictures (the edit
            // shows its cursor, and its pairs whole), and the sequence ends
            // here, as where QLineEdit then puts what depends on it. (A
            // short text is QLineEdit's to draw: QLineEdit loses the cursor
            // of a right-to-left one at its end, which lies left.)
            referenceState.picture = subjectState.picture;
            const bool lostItsCursor = LostItsCursor(subject) && subject.DrawsTextItself();
            return subjectState == referenceState && !lostItsCursor ? -1 : static_cast<int>(i);
        }
        const qsizetype length = referenceState.text.size();
        if (CursorPastTheEnd(reference) || WithLastCursorAtTheEnd(referenceState.signalsSent, length) !=
                                               referenceState.signalsSent) {
            // Not copied: compared with the cursor at the end, and the
            // sequence ends here.
            referenceState.cursor = static_cast<int>(length);
            referenceState.signalsSent = WithLastCursorAtTheEnd(referenceState.signalsSent, length);
            referenceState.picture = subjectState.picture;
            return subjectState == referenceState ? -1 : static_cast<int>(i);
        }
        if (HasStraySelection(reference)) {
            // Not copied: compared without the selection, and the sequence
            // ends here, as what QLineEdit does next depends on it.
            referenceState.selectionStart = -1;
            referenceState.selected.clear();
            referenceState.primary = subjectState.primary; // QLineEdit's holds the stray selection
            referenceState.picture = subjectState.picture;
            // QLineEdit tells screen readers of the stray selection too.
            for (State* state : {&subjectState, &referenceState})
                state->signalsSent.removeIf([](const QString& sent) { return sent.startsWith(QStringLiteral("a11y")); });
            return subjectState == referenceState ? -1 : static_cast<int>(i);
        }
        if (!(subjectState == referenceState)) return static_cast<int>(i);
        primary = referenceState.primary;
    }
    return -1;
}

// The seeded rows one run takes: every row, or with CALC_SEEDED_SHARE=K/N
// (as the test's CTest entries set it) the K-th of every N in their order,
// so that N runs side by side share them out, each of the same length.
class SeededShare {
public:
    SeededShare()
    {
        const QString share = qEnvironmentVariable("CALC_SEEDED_SHARE");
        if (share.isEmpty()) return;
        const QStringList parts = share.split(QLatin1Char('/'));
        bool numbers = parts.size() == 2;
        if (numbers) share_ = parts.at(0).toInt(&numbers);
        if (numbers) shares_ = parts.at(1).toInt(&numbers);
        if (!numbers || shares_ < 1 || share_ < 1 || share_ > shares_)
            qFatal("CALC_SEEDED_SHARE is '%s', not K/N with 1 <= K <= N", qPrintable(share));
    }
    // Whether the next row is this run's.
    bool TakesNext() { return row_++ % shares_ == share_ - 1; }

private:
    int share_ = 1;
    int shares_ = 1;
    int row_ = 0;
};

// What a named case prints when the two differ after step `failed`.
QString DifferenceAfter(int failed, const State& subject, const State& reference)
{
    return QStringLiteral("after step %1:\n  long-text edit: %2\n  QLineEdit:      %3%4")
        .arg(failed + 1)
        .arg(Describe(subject), Describe(reference),
             subject.picture == reference.picture ? QString() : QStringLiteral("\n  drawn differently"));
}

} // namespace

class LongLineEditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("needs a platform with a PRIMARY selection (X11)");
        // A press after a double click is a triple click for the whole of a
        // sequence, however slowly the machine runs it: both edits then
        // always agree on whether it is one.
        QApplication::setDoubleClickInterval(3600 * 1000);
        // The edit's accessible interface, as the program has it.
        calc::InstallAccessibleControls();
        SignalLog::ListenToAccessibility();
    }

    // The same seeded steps on the edit and on a QLineEdit: after each, the
    // text, cursor, selection, clipboard, PRIMARY, undo and redo, the
    // signals sent (names, arguments, order) and the picture agree.
    void sameAsQLineEdit_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<bool>("longRuns");
        QTest::addColumn<bool>("words");
        SeededShare share;
        const auto row = [&share](const char* name, unsigned seed, bool mouse, bool longRuns, bool words) {
            if (share.TakesNext())
                QTest::newRow(qPrintable(QStringLiteral("%1, seed %2").arg(QLatin1String(name)).arg(seed)))
                    << seed << mouse << longRuns << words;
        };
        for (unsigned seed = 1; seed <= 100; ++seed)
            row("keys", seed, false, false, false);
        for (unsigned seed = 1; seed <= 100; ++seed)
            row("keys and mouse", seed, true, false, false);
        // Seeds of longer local runs that found a difference, since mended.
        for (const unsigned seed : {137U, 234U, 496U, 850U})
            row("keys", seed, false, false, false);
        for (const unsigned seed : {103U, 142U, 283U, 325U, 593U, 616U, 728U, 780U, 830U, 1280U})
            row("keys and mouse", seed, true, false, false);
        // Texts of 30,000 characters with long runs of digits and of Hebrew
        // letters, right to left in two of three.
        // (23 on: seeds of longer local runs that found a difference, since mended.)
        for (const unsigned seed : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 8U, 23U, 38U, 47U, 78U})
            row("long runs, keys and mouse", seed, true, true, false);
        // The same with long stretches of words among them.
        for (unsigned seed = 1; seed <= 8; ++seed)
            row("long words, keys and mouse", seed, true, true, true);
    }
    void sameAsQLineEdit()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, mouse);
        QFETCH(bool, longRuns);
        QFETCH(bool, words);
        std::mt19937 random(seed);
        const int length =
            (longRuns ? 30000 : calc::LongLineEdit::kLongText) - 12 + static_cast<int>(random() % 24);
        // One sequence in three starts with right-to-left text in it,
        // another in three types some.
        QString start = StartText(random, length, seed % 3 == 0, longRuns, words);
        if (longRuns && seed % 3 != 2) start.prepend(QChar(0x05d0));
        const QStringList typedTexts = seed % 3 == 1 ? kTyped + kRightToLeft : kTyped;
        int cursor = static_cast<int>(random() % static_cast<unsigned>(start.size() + 1));
        if (cursor < start.size() && start.at(cursor).isLowSurrogate()) --cursor; // as a user can place it
        std::vector<Step> steps;
        bool composing = false;
        std::mt19937 settingsRandom(seed * 7919U + 1U);
        bool readOnly = false;
        for (int i = 0; i < 80; ++i) {
            Step step;
            const unsigned kind = random() % 14;
            if (composing || kind == 12) {
                // An input method: what it composes, and its commit (of
                // nothing, when it gives up). While it composes, the keys
                // go to it. (Clicks while composing are named cases: with
                // no input method running, QLineEdit counts the place
                // clicked with the composed text and then drops that text,
                // which can leave its cursor past the end and pad a paste
                // with blanks.)
                step.kind = random() % 2 == 0 ? Step::Kind::Compose : Step::Kind::Commit;
                const QString typed = typedTexts.at(static_cast<qsizetype>(random() % typedTexts.size()));
                if (step.kind == Step::Kind::Compose) {
                    step.typed = typed + QStringLiteral("42");
                    step.x = static_cast<int>(random() % static_cast<unsigned>(step.typed.size() + 1));
                } else if (random() % 4 != 0) {
                    step.typed = typed + QStringLiteral("5");
                }
            } else if (kind == 13) {
                constexpr Qt::FocusReason kReasons[] = {Qt::MouseFocusReason, Qt::TabFocusReason,
                                                        Qt::ActiveWindowFocusReason, Qt::PopupFocusReason,
                                                        Qt::OtherFocusReason};
                step.kind = random() % 2 == 0 ? Step::Kind::FocusIn : Step::Kind::FocusOut;
                step.reason = kReasons[random() % std::size(kReasons)];
            } else if (kind < 3) {
                step.kind = Step::Kind::Type;
                step.typed = typedTexts.at(static_cast<qsizetype>(random() % typedTexts.size()));
            } else if (kind < 9 || !mouse) {
                step.key = static_cast<int>(random() % kRandomKeys);
            } else {
                constexpr Step::Kind kMouse[] = {Step::Kind::Click,       Step::Kind::ShiftClick,
                                                 Step::Kind::DoubleClick, Step::Kind::MiddleClick,
                                                 Step::Kind::Drop,        Step::Kind::DragOver};
                step.kind = kMouse[random() % std::size(kMouse)];
                step.x = static_cast<int>(random() % 300);
                step.typed = QStringLiteral("42");
            }
            step.clipboard = random() % 4 == 0 ? StartText(random, 30 + static_cast<int>(random() % 20))
                                               : QStringLiteral("5,25");
            // No input method talks to a read-only edit: Qt turns input
            // methods off for it (QLineEdit would take their text anyway).
            if (readOnly && (step.kind == Step::Kind::Compose || step.kind == Step::Kind::Commit)) continue;
            composing = step.kind == Step::Kind::Compose;
            steps.push_back(step);
            // Now and then a setting changes (or, with the mouse, a drag
            // leaves the box sideways), drawn from a stream of its own so
            // that the other steps stay those of the seed. Not while
            // an input method composes (QLineEdit then drops what it
            // composes in ways of its own).
            if (composing || settingsRandom() % 12 != 0) continue;
            Step setting;
            setting.clipboard = step.clipboard;
            switch (settingsRandom() % (mouse ? 7 : 5)) {
            case 0:
                setting.kind = Step::Kind::Align;
                setting.x = static_cast<int>(settingsRandom() % 3);
                break;
            case 1:
                setting.kind = Step::Kind::SetText;
                if (settingsRandom() % 2 == 0)
                    setting.typed = StartText(settingsRandom, settingsRandom() % 2 == 0
                                                                  ? 10
                                                                  : calc::LongLineEdit::kLongText + 50);
                break;
            case 2: setting.kind = Step::Kind::SetMaxLength; break;
            case 3:
                setting.kind = Step::Kind::ReadOnly;
                readOnly = !readOnly;
                setting.x = readOnly ? 1 : 0;
                break;
            case 4:
                setting.kind = Step::Kind::Resize;
                setting.x = 150 + static_cast<int>(settingsRandom() % 250);
                break;
            default: // a drag that leaves the box sideways
                setting.kind = settingsRandom() % 2 == 0 ? Step::Kind::DragOutLeft : Step::Kind::DragOutRight;
                setting.x = static_cast<int>(settingsRandom() % 300);
                break;
            }
            steps.push_back(setting);
        }
        // One sequence in four in a program laid out right to left.
        const Qt::LayoutDirection direction = seed % 4 == 0 ? Qt::RightToLeft : Qt::LeftToRight;
        State subject;
        State reference;
        int failed = FirstDifference(start, cursor, steps, subject, reference, true, direction, true);
        if (failed < 0) return;

        // Shrunk: the steps after the first difference go, then each step
        // that the difference does without.
        steps.resize(static_cast<std::size_t>(failed) + 1);
        for (std::size_t i = 0; i + 1 < steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            State s;
            State r;
            const int at = FirstDifference(start, cursor, fewer, s, r, true, direction, true);
            if (at >= 0) {
                fewer.resize(static_cast<std::size_t>(at) + 1);
                steps = fewer;
            } else {
                ++i;
            }
        }
        FirstDifference(start, cursor, steps, subject, reference, true, direction, true);
        QStringList described;
        for (const Step& step : steps)
            described << Describe(step);
        QVERIFY2(false, qPrintable(
            QStringLiteral("seed %1: a text of %2 characters, cursor at %3%8, then %4:\n"
                           "  long-text edit: %5\n  QLineEdit:      %6%7")
                .arg(seed)
                .arg(start.size())
                .arg(cursor)
                .arg(described.join(QStringLiteral(", ")), Describe(subject), Describe(reference),
                     subject.picture == reference.picture ? QString() : QStringLiteral("\n  drawn differently"),
                     direction == Qt::RightToLeft ? QStringLiteral(", laid out right to left") : QString())));
    }

    // The shown part is drawn as QLineEdit draws it, tabs and all, to the
    // pixel, also far from the text's start.
    void drawnAsQLineEdit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("family"); // the edit's font's; the application's if empty
        const QString digits(6000, QLatin1Char('7'));
        QTest::newRow("digits, at the end") << digits << 6000 << QString();
        QTest::newRow("digits, in the middle") << digits << 3000 << QString();
        QString tabbed;
        while (tabbed.size() < 6000)
            tabbed += QStringLiteral("1234,5\t-7\t");
        QTest::newRow("tabs, at the end") << tabbed << static_cast<int>(tabbed.size()) << QString();
        QTest::newRow("tabs, in the middle") << tabbed << 3001 << QString();
        QString kerned; // pairs that this font kerns, which move all that follows
        while (kerned.size() < 6000)
            kerned += QStringLiteral("Te VA Ty 1,5 T. ");
        QTest::newRow("kerned pairs, in the middle") << kerned << 3001 << QString();
        QTest::newRow("a kerned pair at the cursor") << kerned << 2993 << QString(); // T|e
        const QString beforeStop = RunEndingJustBeforeAStop(0);
        QVERIFY2(!beforeStop.isEmpty(), "no run of digits, minus signs and e ends just before a tab stop in this font");
        QString justBefore;
        while (justBefore.size() < 6000)
            justBefore += beforeStop + QStringLiteral("\t1\t");
        QTest::newRow("tabs just before a stop, in the middle") << justBefore << 3001 << QString();
        QTest::newRow("one tab far back") << QStringLiteral("12\t") + digits + QStringLiteral("\t5\t6") << 6005 << QString();
        // Fonts that kern pairs of letters and digits, and join letters in
        // ligatures.
        QString words;
        while (words.size() < 6000)
            words += QStringLiteral("office fiction Te VA Ty 1,5 T. 17,4 ");
        for (const QString& family : {QStringLiteral("DejaVu Serif"), QStringLiteral("Nimbus Roman"),
                                      QStringLiteral("URW Bookman"), QStringLiteral("P052")}) {
            QTest::addRow("words in %s, in the middle", qPrintable(family)) << words << 3001 << family;
            QTest::addRow("words in %s, at the end", qPrintable(family))
                << words << static_cast<int>(words.size()) << family;
        }
        // Characters of no width, or very narrow ones, between digits: the
        // edit lays out enough of them to fill the box.
        for (const auto& [name, piece] :
             {std::pair{"zero-width spaces", QString(40, QChar(0x200b)) + QStringLiteral("7")},
              std::pair{"combining marks", QStringLiteral("7") + QString(30, QChar(0x0301))},
              std::pair{"hair spaces", QString(20, QChar(0x200a)) + QStringLiteral("7")}}) {
            const QString narrow = piece.repeated(6000 / static_cast<int>(piece.size()) + 1);
            QTest::addRow("%s, in the middle", name) << narrow << static_cast<int>(narrow.size() / 2) << QString();
            QTest::addRow("%s, at the end", name) << narrow << static_cast<int>(narrow.size()) << QString();
        }
        // Characters a line shows with no width, whose glyph alone has
        // one, between digits and tabs: the tabs stand where the line puts
        // them.
        QString softHyphens;
        while (softHyphens.size() < 6000)
            softHyphens += QStringLiteral("1\u00ad2\u00ad3\u00ad4\u00ad5\t");
        QTest::newRow("soft hyphens and tabs, in the middle") << softHyphens << 3005 << QString();
        // DejaVu Serif's "office" is 0.34 px wider laid out than its
        // advances and pairs (its "ffi" is one glyph), URW Bookman's with
        // Qt 6.8 1/64 px (its "ff" kerns, its "fi" does not), and a part
        // laid out from inside it shapes it otherwise. (P052's "y" reaches
        // lower than the font's lines, which makes QLineEdit's line a pixel
        // higher.)
    }
    void drawnAsQLineEdit()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, family);
        // (./dev installs them.)
        QVERIFY2(family.isEmpty() || QFontDatabase::hasFamily(family),
                 qPrintable(QStringLiteral("no font %1 here").arg(family)));
        calc::LongLineEdit subject;
        QLineEdit reference;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            if (!family.isEmpty()) edit->setFont(QFont(family, 11));
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->resize(300, 30);
            edit->setText(text);
            edit->setCursorPosition(0);
            edit->grab(); // scrolled as shown
            edit->setCursorPosition(cursor);
        }
        const QImage drawn = subject.grab().toImage();
        const QImage expected = reference.grab().toImage();
        QCOMPARE(drawn, expected);
    }

    // Drawn as QLineEdit draws it also after what moves every place after
    // it: a character typed at the start of a text longer than the edit's
    // kept places, or another font.
    void drawnAsQLineEditAfterAChange_data()
    {
        QTest::addColumn<bool>("fontChanged");
        QTest::newRow("a digit typed at the start of 70,000") << false;
        QTest::newRow("another font") << true;
    }
    void drawnAsQLineEditAfterAChange()
    {
        QFETCH(bool, fontChanged);
        QString text(70000, QLatin1Char('7'));
        for (int at = 100; at < text.size(); at += 1000)
            text[at] = QLatin1Char('e'); // advances of other fractions
        calc::LongLineEdit subject;
        QLineEdit reference;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->resize(300, 30);
            edit->setText(text);
            edit->grab(); // the places kept for this text and font
            if (fontChanged) {
                QFont font = edit->font();
                font.setPointSizeF(font.pointSizeF() * 1.37);
                edit->setFont(font);
            } else {
                edit->setCursorPosition(0);
                QTest::keyClicks(edit, QStringLiteral("e"));
            }
            edit->setCursorPosition(0);
            edit->grab();
            edit->setCursorPosition(69000);
        }
        QCOMPARE(subject.grab().toImage(), reference.grab().toImage());
    }

    // A text set by setText starts the history again, as in QLineEdit.
    void setTextStartsTheHistoryAgain_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("then"); // "other text", "same text", "max length"
        for (const int length : {20, 5000})
            for (const char* then : {"other text", "same text", "max length"})
                QTest::addRow("%d, %s", length, then) << length << QString::fromLatin1(then);
    }
    void setTextStartsTheHistoryAgain()
    {
        QFETCH(int, length);
        QFETCH(QString, then);
        calc::LongLineEdit subject;
        QLineEdit reference;
        subject.setMaxLength(std::numeric_limits<int>::max());
        reference.setMaxLength(std::numeric_limits<int>::max());
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            edit->setText(QString(length, QLatin1Char('7')));
            QTest::keyClick(edit, Qt::Key_1);
        }
        if (then == QLatin1String("other text")) {
            subject.setText(QStringLiteral("12"));
            reference.setText(QStringLiteral("12"));
        } else if (then == QLatin1String("same text")) {
            subject.setText(subject.text());
            reference.setText(reference.text());
        } else {
            subject.setMaxLength(100000);
            reference.setMaxLength(100000);
        }
        QVERIFY(!reference.isUndoAvailable());
        QVERIFY(!subject.CanUndoFromEditHistory());
    }

    // A right- or centre-aligned edit that held a long text, or was aligned
    // while it did, draws a short text where QLineEdit draws it, and a click
    // puts the cursor where QLineEdit's does.
    void alignmentAfterALongText_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("alignedWhileLong");
        QTest::addColumn<bool>("typedShort"); // else set short by setText
        for (const auto& [name, alignment] :
             {std::pair("right", Qt::AlignRight), std::pair("centre", Qt::AlignHCenter)})
            for (const bool whileLong : {false, true})
                for (const bool typed : {false, true})
                    QTest::addRow("%s%s, %s", name, whileLong ? ", aligned while long" : "",
                                  typed ? "deleted to short" : "set short")
                        << static_cast<int>(alignment) << whileLong << typed;
    }
    void alignmentAfterALongText()
    {
        QFETCH(int, alignment);
        QFETCH(bool, alignedWhileLong);
        QFETCH(bool, typedShort);
        calc::LongLineEdit subject;
        QLineEdit reference;
        QList<QImage> pictures;
        QList<int> clicked;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->resize(300, 30);
            if (!alignedWhileLong) edit->setAlignment(Qt::Alignment(alignment));
            edit->setText(QString(6000, QLatin1Char('7')));
            if (alignedWhileLong) edit->setAlignment(Qt::Alignment(alignment));
            if (typedShort) {
                edit->setCursorPosition(6000);
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ShiftModifier | Qt::ControlModifier);
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("12"));
            } else {
                edit->setText(QStringLiteral("12"));
            }
            pictures << PictureOf(*edit);
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(280, 15));
            clicked << edit->cursorPosition();
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, 15));
            clicked << edit->cursorPosition();
        }
        QCOMPARE(subject.text(), reference.text());
        QVERIFY(pictures.at(0) == pictures.at(1));
        QCOMPARE(clicked.mid(0, 2), clicked.mid(2, 2));
    }

    // An input method's commit that replaces text from before the text's
    // start or past its end does what QLineEdit's does, and undo brings
    // back the text that stood before, at either length.
    void commitReplacingOutsideTheTextAsQLineEdit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("start"); // of the replacement, from the cursor
        QTest::addColumn<int>("replaced");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<bool>("atTheEnd"); // not as QLineEdit: see below
        for (const int length : {20, 6000}) {
            const QString at = length == 20 ? QStringLiteral("short") : QStringLiteral("long");
            QTest::addRow("%s, from before the start", qPrintable(at)) << length << 3 << -10 << 4 << "5" << false;
            QTest::addRow("%s, from before the start, nothing committed", qPrintable(at))
                << length << 3 << -10 << 4 << "" << false;
            QTest::addRow("%s, before the cursor", qPrintable(at)) << length << 3 << -2 << 2 << "5" << false;
            QTest::addRow("%s, past the end", qPrintable(at)) << length << length - 2 << 0 << 5 << "5" << false;
            // QLineEdit puts blanks between the text and the commit.
            QTest::addRow("%s, from past the end", qPrintable(at))
                << length << length - 2 << 4 << 1 << "5" << true;
        }
    }
    void commitReplacingOutsideTheTextAsQLineEdit()
    {
        QFETCH(int, length);
        QFETCH(int, cursor);
        QFETCH(int, start);
        QFETCH(int, replaced);
        QFETCH(QString, commit);
        QFETCH(bool, atTheEnd);
        QString start0;
        for (int i = 0; i < length; ++i)
            start0 += QChar(u'0' + i % 10);
        calc::LongLineEdit subject;
        QLineEdit reference;
        QList<QStringList> states;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->setText(start0);
            edit->setCursorPosition(cursor);
            QInputMethodEvent event;
            event.setCommitString(commit, start, replaced);
            QCoreApplication::sendEvent(edit, &event);
            QStringList seen{edit->text(), QString::number(edit->cursorPosition())};
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            seen << edit->text() << QString::number(edit->cursorPosition());
            states << seen;
        }
        if (atTheEnd)
            QCOMPARE(states.at(0).at(0), start0 + commit);
        else
            QCOMPARE(states.at(0), states.at(1));
        QCOMPARE(states.at(0).at(2), start0); // undone
    }

    // A paste of a long text sends the signals QLineEdit's sends and marks
    // the text as modified; Ctrl+Shift+Insert pastes X11's PRIMARY.
    void pasteAsQLineEdit_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+V") << static_cast<int>(Qt::ControlModifier) << static_cast<int>(Qt::Key_V);
        QTest::newRow("Ctrl+Shift+Insert")
            << static_cast<int>(Qt::ControlModifier | Qt::ShiftModifier) << static_cast<int>(Qt::Key_Insert);
    }
    void pasteAsQLineEdit()
    {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QGuiApplication::clipboard()->setText(QString(5000, QLatin1Char('5')), QClipboard::Clipboard);
        QGuiApplication::clipboard()->setText(QString(5000, QLatin1Char('6')), QClipboard::Selection);
        const auto pasted = [&](QLineEdit& edit) {
            edit.setMaxLength(std::numeric_limits<int>::max());
            edit.setText(QStringLiteral("12"));
            QSignalSpy changed(&edit, &QLineEdit::textChanged);
            QSignalSpy edited(&edit, &QLineEdit::textEdited);
            QTest::keyClick(&edit, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
            return QVariantList{edit.text(), changed.size(), edited.size(), edit.isModified()};
        };
        calc::LongLineEdit subject;
        QLineEdit reference;
        QCOMPARE(pasted(subject), pasted(reference));
    }

    // Backspace and Delete send the signals QLineEdit's send: no
    // selection comes and goes on the way (screen readers hear of it).
    void deletionSignalsAsQLineEdit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("openBecause");
        QTest::newRow("Backspace, short") << 20 << static_cast<int>(Qt::Key_Backspace) << QString();
        QTest::newRow("Backspace, long") << 6000 << static_cast<int>(Qt::Key_Backspace) << QString();
        QTest::newRow("Delete, short") << 20 << static_cast<int>(Qt::Key_Delete) << QString();
        QTest::newRow("Delete, long") << 6000 << static_cast<int>(Qt::Key_Delete) << QString();
    }
    void deletionSignalsAsQLineEdit()
    {
        QFETCH(int, length);
        QFETCH(int, key);
        QFETCH(QString, openBecause);
        const auto signalsOf = [&](QLineEdit& edit) {
            edit.setMaxLength(std::numeric_limits<int>::max());
            edit.setText(QString(length, QLatin1Char('7')));
            edit.setCursorPosition(length / 2);
            QSignalSpy selection(&edit, &QLineEdit::selectionChanged);
            QSignalSpy cursor(&edit, &QLineEdit::cursorPositionChanged);
            QSignalSpy changed(&edit, &QLineEdit::textChanged);
            QSignalSpy edited(&edit, &QLineEdit::textEdited);
            QTest::keyClick(&edit, static_cast<Qt::Key>(key));
            return QList<qsizetype>{selection.size(), cursor.size(), changed.size(), edited.size()};
        };
        calc::LongLineEdit subject;
        QLineEdit reference;
        const QList<qsizetype> expected = signalsOf(reference);
        const QList<qsizetype> got = signalsOf(subject);
        if (!openBecause.isEmpty()) QEXPECT_FAIL("", qPrintable(openBecause), Continue);
        QCOMPARE(got, expected);
    }

    // Edits over a selection, word deletions, undo and redo and changes of
    // a long text as a whole send the signals QLineEdit sends, in its
    // order, with its arguments: one textChanged and textEdited for a
    // paste over a selection, no selection on the way for an undo.
    void signalsAsQLineEdit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("before"); // steps whose signals are not compared
        QTest::addColumn<QStringList>("keys");   // key names, or "type X"
        const auto row = [](const char* name, QStringList before, QStringList keys) {
            for (const int length : {20, 6000})
                QTest::addRow("%s, %s", name, length == 20 ? "short" : "long") << length << before << keys;
        };
        row("paste over a selection", {"Shift+Left", "Shift+Left"}, {"Ctrl+V"});
        row("type over a selection", {"Shift+Right"}, {"type 5"});
        row("Backspace on a selection", {"Shift+Left"}, {"Backspace"});
        row("Delete on a selection made backwards", {"Shift+Left", "Shift+Left"}, {"Delete"});
        row("Ctrl+Backspace", {}, {"Ctrl+Backspace"});
        row("undo of a typed character", {"type 5"}, {"Ctrl+Z"});
        row("redo of a typed character", {"type 5", "Ctrl+Z"}, {"Ctrl+Y"});
        row("undo of a paste over a selection", {"Shift+Left", "Ctrl+V"}, {"Ctrl+Z"});
        row("undo of a deleted selection", {"Shift+Left", "Shift+Left", "Delete"}, {"Ctrl+Z"});
        row("all typed over", {"Ctrl+A"}, {"type 5"});
        row("all pasted over", {"Ctrl+A"}, {"Ctrl+V"});
        row("all cut", {"Ctrl+A"}, {"Ctrl+X"});
        row("undo with a selection", {"type 5", "Shift+End"}, {"Ctrl+Z"});
        // At the text's edge QLineEdit tells of a selection that did not change.
        row("Ctrl+Delete at the end", {"End"}, {"Ctrl+Delete"});
        row("Ctrl+Backspace at the start", {"Home"}, {"Ctrl+Backspace"});
        row("Shift+Right at the end", {"End"}, {"Shift+Right"});
        row("Ctrl+Delete with all selected", {"Ctrl+A"}, {"Ctrl+Delete"});
        row("Ctrl+K at the end", {"End"}, {"Ctrl+K"});
        // Ctrl+Shift+Backspace selects to the word's start and deletes, the
        // character after the cursor when nothing got selected.
        row("Ctrl+Shift+Backspace", {}, {"Ctrl+Shift+Backspace"});
        row("Ctrl+Shift+Backspace at the start", {"Home"}, {"Ctrl+Shift+Backspace"});
        row("Ctrl+Shift+Backspace with a selection", {"Shift+Right"}, {"Ctrl+Shift+Backspace"});
        // An input method's commit over a selection is one change.
        row("commit over a selection", {"Shift+Left", "Shift+Left"}, {"commit 42"});
        row("commit over all", {"Ctrl+A"}, {"commit 4"});
    }
    void signalsAsQLineEdit()
    {
        QFETCH(int, length);
        QFETCH(QStringList, before);
        QFETCH(QStringList, keys);
        const auto press = [](QLineEdit& edit, const QString& name) {
            if (name.startsWith(QLatin1String("type "))) {
                QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, name.mid(5));
                QCoreApplication::sendEvent(&edit, &typed);
                return;
            }
            if (name.startsWith(QLatin1String("commit "))) {
                QInputMethodEvent commit;
                commit.setCommitString(name.mid(7));
                QCoreApplication::sendEvent(&edit, &commit);
                return;
            }
            const Key& key = kKeys.at(static_cast<std::size_t>(KeyNamed(qPrintable(name))));
            QTest::keyClick(&edit, key.key, key.modifiers);
        };
        const auto signalsOf = [&](QLineEdit& edit) {
            QGuiApplication::clipboard()->setText(QStringLiteral("5,25"));
            edit.setMaxLength(std::numeric_limits<int>::max());
            edit.setText(QString(length, QLatin1Char('7')));
            edit.setCursorPosition(length / 2);
            for (const QString& name : before)
                press(edit, name);
            SignalLog log(edit);
            for (const QString& name : keys)
                press(edit, name);
            return log.Take();
        };
        calc::LongLineEdit subject;
        QLineEdit reference;
        const QStringList expected = signalsOf(reference);
        QCOMPARE(signalsOf(subject), expected);
        QCOMPARE(subject.text(), reference.text());
    }

    // Edits by an input method, under a length limit, by the program and by
    // a screen reader, and keys while an input method composes, as
    // QLineEdit's: after each step the text, cursor, selection, clipboards,
    // undo and redo, the signals and what screen readers hear, the menu a
    // step opens and the picture agree, for a short text and a long one.
    void editsAsQLineEdit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<std::vector<Step>>("steps");
        const auto commit = [](const QString& typed, int from = 0, int span = 0) {
            Step step;
            step.kind = Step::Kind::Commit;
            step.typed = typed;
            step.x = from;
            step.span = span;
            return step;
        };
        const auto compose = [](const QString& typed, int cursor) {
            Step step;
            step.kind = Step::Kind::Compose;
            step.typed = typed;
            step.x = cursor;
            return step;
        };
        const auto of = [](Step::Kind kind, int x = 0, int span = 0) {
            Step step;
            step.kind = kind;
            step.x = x;
            step.span = span;
            return step;
        };
        Step doubleClick = of(Step::Kind::DoubleClick, 60);
        for (const int length : {20, 6000}) {
            QString start;
            while (start.size() < length)
                start += QStringLiteral("1234 ");
            start.truncate(length);
            const int middle = length / 2;
            const auto row = [&](const char* name, int cursor, const std::vector<Step>& steps,
                                 const QString& text = QString()) {
                QTest::addRow("%s, %s", name, length == 20 ? "short" : "long")
                    << (text.isEmpty() ? start : text) << cursor << steps;
            };
            // An input method's commits that replace what stands around the
            // cursor.
            row("a commit deleting the character before the cursor, with a selection", middle,
                {KeyStep("Shift+Left"), KeyStep("Shift+Left"), commit({}, -1, 1)});
            row("a commit deleting the character after the cursor, with a selection", middle,
                {KeyStep("Shift+Right"), commit({}, 0, 1)});
            row("a commit replacing the character before the cursor, with a selection", middle,
                {KeyStep("Shift+Left"), commit(QStringLiteral("5"), -1, 1)});
            // A replacement that runs past the text's end leaves QLineEdit
            // a selection that reaches past it: it is not removed, and a
            // commit after it tells of no change of the selection.
            row("two commits at the end, the first replacing past it", length,
                {commit({}, 0, 1), commit(QStringLiteral("42")), KeyStep("Shift+Left")});
            row("two commits at the end, the second replacing past it", length,
                {commit(QStringLiteral("5")), commit(QStringLiteral("6"), 0, 1), KeyStep("Shift+Left")});
            // Such a selection, made real by the commit, that the cursor
            // stands at neither end of: a move that selects starts from the
            // cursor.
            row("a commit over all replacing past the end, then Ctrl+Shift+Right", middle,
                {KeyStep("Ctrl+A"), commit(QStringLiteral("42"), 0, 1), KeyStep("Ctrl+Shift+Right"),
                 KeyStep("Ctrl+Shift+Left")});
            row("a commit at the end replacing past it, then Shift+Left", length,
                {commit(QStringLiteral("42"), 0, 1), KeyStep("Shift+Left"), KeyStep("Shift+Right")});
            // Under a length limit: what does not fit is refused, and
            // recorded as far as it went in.
            row("a key refused at the limit, then Ctrl+Z", middle,
                {TypeStep(QStringLiteral("5")), of(Step::Kind::SetMaxLength, length + 1),
                 TypeStep(QStringLiteral("6")), TypeStep(QStringLiteral("7")), KeyStep("Ctrl+Z"),
                 KeyStep("Ctrl+Z")});
            row("a key refused at the limit, as the first edit", middle,
                {of(Step::Kind::SetMaxLength, length), TypeStep(QStringLiteral("6")), KeyStep("Ctrl+Z")});
            Step paste = KeyStep("Ctrl+V");
            paste.clipboard = QStringLiteral("5,25");
            row("a paste cut at the limit", middle,
                {of(Step::Kind::SetMaxLength, length + 2), paste, KeyStep("Ctrl+Z"),
                 KeyStep("Ctrl+Shift+Z")});
            row("a paste over a selection cut at the limit", middle,
                {of(Step::Kind::SetMaxLength, length), KeyStep("Shift+Left"), paste, KeyStep("Ctrl+Z")});
            row("a commit cut at the limit", middle,
                {of(Step::Kind::SetMaxLength, length + 1), commit(QStringLiteral("56")), KeyStep("Ctrl+Z")});
            row("a commit over a selection cut at the limit", middle,
                {of(Step::Kind::SetMaxLength, length), KeyStep("Shift+Left"), commit(QStringLiteral("56")),
                 KeyStep("Ctrl+Z")});
            Step largePaste = paste;
            largePaste.clipboard = QStringLiteral("1234,5 ").repeated(800);
            row("a large paste cut at the limit", middle,
                {of(Step::Kind::SetMaxLength, length + 4500), largePaste, KeyStep("Ctrl+Z"),
                 KeyStep("Ctrl+Shift+Z")});
            // The program's clear(), which QLineEdit's undo takes back, with
            // all selected. (QLineEdit's puts its cursor back where it
            // stood, inside the selection, which only its own undo can: the
            // cases have it at an end.)
            row("clear, then Ctrl+Z", length,
                {of(Step::Kind::Clear), KeyStep("Ctrl+Z"), KeyStep("Ctrl+Shift+Z")});
            row("a digit typed, clear, and both undone", middle,
                {TypeStep(QStringLiteral("5")), KeyStep("End"), of(Step::Kind::Clear), KeyStep("Ctrl+Z"),
                 KeyStep("Ctrl+Z"), KeyStep("Ctrl+Shift+Z")});
            row("all selected, clear, then Ctrl+Z", middle,
                {KeyStep("Ctrl+A"), of(Step::Kind::Clear), KeyStep("Ctrl+Z"), KeyStep("Right")});
            row("clear at the start, typed on, then Ctrl+Z", 0,
                {of(Step::Kind::Clear), TypeStep(QStringLiteral("5")), KeyStep("Ctrl+Z"), KeyStep("Ctrl+Z"),
                 KeyStep("Shift+Right")});
            // Delete on a character of several code units: a digit and a
            // combining acute, a surrogate pair.
            QString cluster = start;
            cluster.insert(middle, QStringLiteral("2\u0301"));
            row("Delete on a digit and its mark", middle, {KeyStep("Delete"), KeyStep("Ctrl+Z")}, cluster);
            QString pair = start;
            pair.insert(middle, QStringLiteral("\U0001F600"));
            row("Delete on a surrogate pair", middle, {KeyStep("Delete"), KeyStep("Ctrl+Z")}, pair);
            // A screen reader scrolls to a part of the text.
            row("a screen reader scrolls to a part", middle,
                {of(Step::Kind::ScrollSubstring, 2, 5), of(Step::Kind::ScrollSubstring, length - 3, 3)});
            // Keys and the mouse while an input method composes (with no
            // input method to commit it).
            row("a double click while composing", middle, {compose(QStringLiteral("42"), 1), doubleClick});
            row("a double click on the composed text", middle,
                {compose(QStringLiteral("42"), 2), of(Step::Kind::DoubleClick, length == 20 ? 86 : 290)});
            row("a context menu while composing", middle,
                {compose(QStringLiteral("42"), 1), of(Step::Kind::ContextMenu)});
            row("Ctrl+Z while composing", middle,
                {TypeStep(QStringLiteral("5")), compose(QStringLiteral("42"), 1), KeyStep("Ctrl+Z"),
                 of(Step::Kind::ContextMenu), doubleClick});
            row("Backspace while composing", middle,
                {compose(QStringLiteral("42"), 1), KeyStep("Backspace"), KeyStep("Backspace"),
                 of(Step::Kind::ContextMenu), doubleClick});
            row("a digit typed while composing", middle,
                {compose(QStringLiteral("42"), 2), TypeStep(QStringLiteral("5")), KeyStep("Ctrl+Z"),
                 of(Step::Kind::ContextMenu)});
            row("Delete and a paste while composing", middle,
                {compose(QStringLiteral("42"), 0), KeyStep("Delete"), paste, KeyStep("Ctrl+Z"),
                 KeyStep("Ctrl+Shift+Z")});
            row("Ctrl+K while composing, then the context menu", middle,
                {compose(QStringLiteral("42"), 1), KeyStep("Ctrl+K"), of(Step::Kind::ContextMenu)});
            row("Ctrl+Backspace while composing", middle,
                {compose(QStringLiteral("42"), 1), KeyStep("Ctrl+Backspace"), of(Step::Kind::ContextMenu)});
            // Past the text's end, where Backspace leaves it, the composed
            // text stands after a blank.
            row("Backspace at the end while composing", length,
                {compose(QStringLiteral("42"), 2), KeyStep("Backspace"), of(Step::Kind::ContextMenu)});
            // (A long text's view does not yet follow a cursor that an undo
            // takes far from the composed text: QLineEdit scrolls to it.)
            if (length == 20)
                row("an undo far from the composed text", middle,
                    {KeyStep("Home"), TypeStep(QStringLiteral("5")), KeyStep("End"),
                     compose(QStringLiteral("42"), 1), KeyStep("Ctrl+Z"), KeyStep("Ctrl+Shift+Z"),
                     TypeStep(QStringLiteral("6"))});
        }
    }
    void editsAsQLineEdit()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(std::vector<Step>, steps);
        State subject;
        State reference;
        const int failed =
            FirstDifference(start, cursor, steps, subject, reference, true, Qt::LeftToRight, true);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // A paste over all of a text just short of kLongText, by a short text:
    // a change larger than kLongText, which leaves a text QLineEdit draws.
    void shortAfterALargePaste()
    {
        Step paste = KeyStep("Ctrl+V");
        paste.clipboard = QStringLiteral("1234,5 ").repeated(15).left(100);
        State subject;
        State reference;
        const int failed = FirstDifference(QString(4000, QLatin1Char('7')), 2000,
                                           {KeyStep("Ctrl+A"), paste, KeyStep("Home")}, subject, reference,
                                           true, Qt::LeftToRight, true);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
        calc::LongLineEdit edit;
        edit.setMaxLength(std::numeric_limits<int>::max());
        edit.setText(QString(4000, QLatin1Char('7')));
        QGuiApplication::clipboard()->setText(paste.clipboard);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), paste.clipboard);
        QVERIFY(!edit.DrawsTextItself());
    }

    // A text replaced from outside has tab stops of its own: the places
    // kept for the old one (every TextFacts::kPhaseStride characters) go.
    void tabsOfATextReplacedFromOutside()
    {
        // Digits, and a tab near the end, where the shown part's tab stop
        // rests on all that comes before; shown there first (and the places
        // kept) from the middle of the text.
        QString old(70000, QLatin1Char('7'));
        old[69990] = QLatin1Char('\t');
        QString replaced = old;
        replaced.replace(5, 10, QString(10, QLatin1Char('W'))); // wider
        Step set;
        set.kind = Step::Kind::SetText;
        set.typed = replaced;
        State subject;
        State reference;
        const int failed = FirstDifference(
            old, 69000, {KeyStep("End"), set, KeyStep("Left"), KeyStep("Ctrl+Left")}, subject, reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // With no handler of its own installed (as in the program, where Qt
    // delivers each event to the platform), a hold goes on holding the
    // edit's events after another control's event passed through it, and
    // Qt delivers to the platform again once it ends: a large paste is
    // heard as what went and what came, never as the whole text.
    void accessibilityStaysHeldAfterAnotherControlsEvent()
    {
        const QAccessible::UpdateHandler listening = QAccessible::installUpdateHandler(nullptr);
        const auto restore = qScopeGuard([listening] { QAccessible::installUpdateHandler(listening); });
        const auto installed = [] {
            const QAccessible::UpdateHandler now = QAccessible::installUpdateHandler(nullptr);
            QAccessible::installUpdateHandler(now);
            return now;
        };
        calc::LongLineEdit edit;
        QLineEdit other;
        {
            const calc::HeldAccessibilityEvents held(&edit);
            const QAccessible::UpdateHandler holding = installed();
            QVERIFY(holding != nullptr);
            QAccessibleEvent passing(&other, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&passing);
            QVERIFY2(installed() == holding, "the hold ended with another control's event");
        }
        QVERIFY(installed() == nullptr);
    }

    // A redo that QLineEdit ends with a stray selection (see
    // HasStraySelection) ends here with the cursor where QLineEdit's is and
    // nothing selected, at either length.
    void redoLeavesNoStraySelection_data() { AddLengthRows(); }
    void redoLeavesNoStraySelection()
    {
        QFETCH(int, length);
        calc::LongLineEdit subject;
        QLineEdit reference;
        RunOnBoth(subject, reference, length,
                  {KeyStep("Shift+Left"), KeyStep("Delete"), KeyStep("Ctrl+Z"), KeyStep("End"),
                   KeyStep("Ctrl+Shift+Z")});
        QVERIFY(HasStraySelection(reference));
        QCOMPARE(subject.text(), reference.text());
        QCOMPARE(subject.cursorPosition(), reference.cursorPosition());
        QVERIFY(!subject.hasSelectedText());
    }

    // A double-click on the word the cursor ends, as QLineEdit's, ends the
    // step being typed, also where the cursor comes back to its place: one
    // undo then takes back only what came after it. (Typed over all of a
    // long text: QLineEdit's own double-click, with nothing laid out, then
    // leaves the cursor where it was.)
    void doubleClickEndsTheTypedStep_data() { AddLengthRows(); }
    void doubleClickEndsTheTypedStep()
    {
        QFETCH(int, length);
        Step doubleClick;
        doubleClick.kind = Step::Kind::DoubleClick;
        doubleClick.x = 299; // past the text's end, where the cursor stands
        State subject;
        State reference;
        const int failed = FirstDifference(QString(length, QLatin1Char('7')), length / 2,
                                           {KeyStep("Ctrl+A"), TypeStep(QStringLiteral("5")), doubleClick,
                                            KeyStep("End"), TypeStep(QStringLiteral("6")), KeyStep("Ctrl+Z")},
                                           subject, reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
        QCOMPARE(subject.text, QStringLiteral("5"));
    }

    // A setText after a long text keeps the view where QLineEdit's scroll
    // keeps it, in pixels, for a long text and for a short one still wider
    // than the box (QLineEdit's own scroll stood still while the edit drew).
    void setTextKeepsTheView_data()
    {
        // Each narrower than the 3,000 digits before the view: its end
        // lies left of it.
        QTest::addColumn<QString>("text");
        QTest::newRow("a long text") << QStringLiteral(", ").repeated(2100);
        QTest::newRow("a short text wider than the box") << QStringLiteral("1,5 ").repeated(750);
    }
    void setTextKeepsTheView()
    {
        QFETCH(QString, text);
        Step set;
        set.kind = Step::Kind::SetText;
        set.typed = text;
        State subject;
        State reference;
        const int failed = FirstDifference(QString(6000, QLatin1Char('7')), 3000,
                                           {KeyStep("Left"), set, KeyStep("Left"), KeyStep("End")}, subject,
                                           reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // A redo that QLineEdit ends with its cursor past the text's end (see
    // CursorPastTheEnd) ends here with the cursor at the end.
    void redoKeepsTheCursorInTheText_data() { AddLengthRows(); }
    void redoKeepsTheCursorInTheText()
    {
        QFETCH(int, length);
        calc::LongLineEdit subject;
        QLineEdit reference;
        RunOnBoth(subject, reference, length,
                  {TypeStep(QStringLiteral("\U0001F600")), KeyStep("End"), TypeStep(QStringLiteral(",")),
                   KeyStep("Ctrl+Z"), KeyStep("Ctrl+Z"), KeyStep("Ctrl+Shift+Z")});
        QVERIFY(CursorPastTheEnd(reference));
        QCOMPARE(subject.text(), reference.text());
        QCOMPARE(subject.cursorPosition(), subject.text().size());
    }

    // The end of the character before the first shown one is drawn in
    // the margin, and the pointer finds it there, as in QLineEdit: here
    // after the view has followed the cursor back, so that the first shown
    // character starts right of the line's edge.
    void pointerInTheMarginAsQLineEdit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("a click") << static_cast<int>(Step::Kind::Click);
        QTest::newRow("a text dragged over") << static_cast<int>(Step::Kind::DragOver);
    }
    void pointerInTheMarginAsQLineEdit()
    {
        QFETCH(int, kind);
        QString narrow; // of characters narrower than the margin
        while (narrow.size() < 6000)
            narrow += QStringLiteral(". ,");
        std::vector<Step> steps(80);
        for (Step& left : steps)
            left.key = KeyNamed("Left");
        Step pointer;
        pointer.kind = static_cast<Step::Kind>(kind);
        pointer.x = 0;
        pointer.typed = QStringLiteral("42");
        steps.push_back(pointer);
        State subject;
        State reference;
        const int failed = FirstDifference(narrow, 3000, steps, subject, reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // A long text replaced before the view by a short one, as an input
    // method's correction replaces it, is shown to its end, as QLineEdit
    // shows it: its scroll stays past the new text's end.
    void shortTextAfterAFarChangeShowsItsEnd()
    {
        const QString start = QString(6000, QLatin1Char('7')) + QStringLiteral("\t2");
        calc::LongLineEdit subject;
        QLineEdit reference;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->resize(300, 30);
            edit->setText(start);
            edit->setCursorPosition(6000);
            edit->grab(); // scrolled there
            QInputMethodEvent correction;
            correction.setCommitString(QString(60, QLatin1Char('5')), -6000, 6000);
            QCoreApplication::sendEvent(edit, &correction);
        }
        QCOMPARE(subject.text(), reference.text());
        QCOMPARE(subject.cursorPosition(), 60);
        QCOMPARE(PictureOf(subject), PictureOf(reference));
    }

    // While an input method composes, a click on the composed text is the
    // input method's, a right-click opens no menu, and a click elsewhere
    // ends composing (with no input method to commit it, the composed text
    // goes), as in QLineEdit.
    void composingAsQLineEdit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("kind");
        for (const auto& [name, kind] : {std::pair{"a click", Step::Kind::Click},
                                         std::pair{"a double-click", Step::Kind::DoubleClick},
                                         std::pair{"a middle-click", Step::Kind::MiddleClick}}) {
            const auto row = [name](const char* where) { return QByteArray(name) + where; };
            QTest::newRow(row(" on the composed text, long")) << 6000 << 285 << static_cast<int>(kind);
            QTest::newRow(row(" elsewhere, long")) << 6000 << 100 << static_cast<int>(kind);
            QTest::newRow(row(" on the composed text, short")) << 20 << 155 << static_cast<int>(kind);
            QTest::newRow(row(" elsewhere, short")) << 20 << 40 << static_cast<int>(kind);
        }
    }
    void composingAsQLineEdit()
    {
        QFETCH(int, length);
        QFETCH(int, x);
        QFETCH(int, kind);
        QString digits;
        while (digits.size() < length)
            digits += QStringLiteral("1234 ");
        digits.truncate(length);
        Step compose;
        compose.kind = Step::Kind::Compose;
        compose.typed = QStringLiteral("42");
        compose.x = 2;
        Step click;
        click.kind = static_cast<Step::Kind>(kind);
        click.x = x;
        State subject;
        State reference;
        const int failed = FirstDifference(digits, length / 2, {compose, click}, subject, reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));

        calc::LongLineEdit edit;
        edit.setMaxLength(std::numeric_limits<int>::max());
        edit.setText(digits);
        edit.setCursorPosition(length / 2);
        QInputMethodEvent composing(QStringLiteral("42"), {});
        QCoreApplication::sendEvent(&edit, &composing);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&edit, &menu);
        QVERIFY(menu.isAccepted());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // A key that moves the cursor while an input method composes ends
    // composing first (with no input method to commit it, the composed
    // text goes), as in QLineEdit.
    void composingEndsOnAMove_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("key");
        for (const char* key : {"Home", "End", "Left", "Ctrl+Right", "Shift+Left", "Ctrl+A"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, long").arg(QLatin1String(key)))) << 6000 << KeyNamed(key);
            QTest::newRow(qPrintable(QStringLiteral("%1, short").arg(QLatin1String(key)))) << 20 << KeyNamed(key);
        }
    }
    void composingEndsOnAMove()
    {
        QFETCH(int, length);
        QFETCH(int, key);
        Step compose;
        compose.kind = Step::Kind::Compose;
        compose.typed = QStringLiteral("42");
        compose.x = 2;
        Step move;
        move.key = key;
        State subject;
        State reference;
        const int failed = FirstDifference(QString(length, QLatin1Char('7')), length / 2, {compose, move}, subject,
                                           reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // A tab after the text being composed goes where QLineEdit's goes, also
    // when the composed text brings it just before a stop.
    void tabAfterComposedTextAsQLineEdit()
    {
        const QString composed = QStringLiteral("42");
        const QString run = RunEndingJustBeforeAStop(QFontMetricsF(QApplication::font()).horizontalAdvance(composed));
        QVERIFY2(!run.isEmpty(), "no run of digits, minus signs and e ends just before a tab stop in this font");
        const QString piece = run + QStringLiteral("\t1\t");
        QString text;
        while (text.size() < 6000)
            text += piece;
        Step compose;
        compose.kind = Step::Kind::Compose;
        compose.typed = composed;
        compose.x = 2;
        State subject;
        State reference;
        const int failed = FirstDifference(text, 0, {compose}, subject, reference);
        QVERIFY2(failed < 0, qPrintable(QStringLiteral("long-text edit: %1\n  QLineEdit:      %2")
                                            .arg(Describe(subject), Describe(reference))));
    }

    // Composing that replaces a selection reaching left of the view scrolls
    // back to the cursor's place in the composed text, as QLineEdit's does.
    void composingLeftOfTheViewAsQLineEdit()
    {
        std::vector<Step> steps(100, KeyStep("Left"));
        steps.insert(steps.end(), 80, KeyStep("Shift+Right"));
        Step compose;
        compose.kind = Step::Kind::Compose;
        compose.typed = QStringLiteral("042");
        compose.x = 1;
        steps.push_back(compose);
        State subject;
        State reference;
        const int failed = FirstDifference(QString(6000, QLatin1Char('7')), 3000, steps, subject, reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // A text QLineEdit stopped composing while it was short is not drawn
    // as composed once the text is long.
    void composingEndedInAShortTextIsNotDrawnOnceLong()
    {
        Step compose;
        compose.kind = Step::Kind::Compose;
        compose.typed = QStringLiteral("42");
        compose.x = 2;
        Step paste = KeyStep("Ctrl+V");
        paste.clipboard = QString(20, QLatin1Char('5'));
        State subject;
        State reference;
        const int failed = FirstDifference(QString(4090, QLatin1Char('7')), 4000,
                                           {compose, KeyStep("Left"), paste}, subject, reference);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // Right-to-left text in a long one, where the edit lays the whole line
    // out, and the way back to a left-to-right one.
    void rightToLeftAsQLineEdit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::addColumn<bool>("rightToLeftLayout");
        const QString digits(6000, QLatin1Char('7'));
        const QString hebrew = QStringLiteral("\u05d0\u05d1 \u05d2");
        Step paste = KeyStep("Shift+Insert");
        paste.clipboard = QStringLiteral("5,25");
        QTest::newRow("a short right-to-left text aligned right, undone to a long left-to-right one")
            << digits << 3000
            << std::vector<Step>{KeyStep("Shift+End"), paste, KeyStep("Shift+Home"), TypeStep(hebrew), KeyStep("Ctrl+Z")}
            << false;
        Step marginDoubleClick; // on a word that starts left of the view
        marginDoubleClick.kind = Step::Kind::DoubleClick;
        marginDoubleClick.x = 1;
        // (Its words end in a Latin letter: the line stays left to right.)
        Step arabicPaste = KeyStep("Ctrl+V");
        arabicPaste.clipboard = QStringLiteral("\u061c-\u0661\u0662\u066b\u0663");
        QTest::newRow("an Arabic number pasted over a word that starts left of the view")
            << QStringLiteral("777e ").repeated(1200) << 3002
            << std::vector<Step>{KeyStep("Left"), marginDoubleClick, arabicPaste} << false;
        QTest::newRow("a Hebrew word typed and taken back")
            << digits << 3000 << std::vector<Step>{TypeStep(hebrew), KeyStep("Left"), KeyStep("Ctrl+Z")} << false;
        QTest::newRow("an Arabic number after the cursor, cut with all after it")
            << digits.left(3000) + QStringLiteral("\u061c-\u0661\u0662\u066b\u0663 ") + digits.left(3000) << 3000
            << std::vector<Step>{KeyStep("Ctrl+K"), KeyStep("Home"), KeyStep("End")} << false;
        Step compose;
        compose.kind = Step::Kind::Compose;
        compose.typed = QStringLiteral("\u0628\u062942");
        compose.x = 0;
        Step commit;
        commit.kind = Step::Kind::Commit;
        // The whole line runs right to left while Arabic is composed at its
        // start, as its first letters, though the text's first is Latin.
        QTest::newRow("Arabic composed at the start and given up")
            << QStringLiteral("12 34 e") + digits << 3000 << std::vector<Step>{KeyStep("Home"), compose, commit}
            << false;
        // Arabic digits with no strong character run left to right in the
        // order they are kept, and are drawn by parts; a blank between two
        // of them turns the pair round, and the whole line is laid out.
        const QString arabicNumber = QStringLiteral("\u0660\u066b") + QString(6000, QChar(0x0667));
        Step arabicDigitsPaste = KeyStep("Ctrl+V");
        arabicDigitsPaste.clipboard = QStringLiteral("\u0661\u0662\u066c\u0663");
        QTest::newRow("an Arabic number, edited")
            << arabicNumber << 3000
            << std::vector<Step>{KeyStep("Left"), TypeStep(QStringLiteral("\u0665")), KeyStep("Ctrl+Left"),
                                 KeyStep("Shift+End"), arabicDigitsPaste, KeyStep("Ctrl+Z"), KeyStep("Home")}
            << false;
        QTest::newRow("Arabic digits among ours")
            << digits.left(3000) + QStringLiteral("\u0661\u0662\u066b\u0663") + digits.left(3000) << 2998
            << std::vector<Step>{KeyStep("Right"), KeyStep("Right"), KeyStep("Shift+Right"), arabicDigitsPaste,
                                 KeyStep("Backspace")}
            << false;
        QTest::newRow("a blank typed between Arabic digits, and taken back")
            << arabicNumber << 3000
            << std::vector<Step>{TypeStep(QStringLiteral(" ")), TypeStep(QStringLiteral("\u0661")),
                                 KeyStep("Left"), KeyStep("Ctrl+Z"), KeyStep("Right")}
            << false;
        QTest::newRow("Arabic digits between blanks")
            << QStringLiteral("\u0661\u0662 \u0663-").repeated(1200) << 3001
            << std::vector<Step>{KeyStep("Ctrl+Right"), KeyStep("Shift+Left"), KeyStep("Backspace")} << false;
        // Texts long enough for the line to be laid out condensed away
        // from the cursor, with the cursor taken far and near.
        Step click;
        click.kind = Step::Kind::Click;
        click.x = 120;
        Step doubleClick = click;
        doubleClick.kind = Step::Kind::DoubleClick;
        doubleClick.x = 40;
        Step dragLeft;
        dragLeft.kind = Step::Kind::DragOutLeft;
        dragLeft.x = 150;
        Step dragRight = dragLeft;
        dragRight.kind = Step::Kind::DragOutRight;
        QString letterAmongDigits(30000, QLatin1Char('7'));
        letterAmongDigits[15000] = QChar(0x05d0);
        QTest::newRow("a Hebrew letter among 30,000 digits")
            << letterAmongDigits << 15000
            << std::vector<Step>{KeyStep("Left"), KeyStep("Left"), KeyStep("Right"), TypeStep(QStringLiteral("5")),
                                 KeyStep("Backspace"), KeyStep("Home"), KeyStep("Shift+Right"), click,
                                 KeyStep("End"), KeyStep("Ctrl+Left"), doubleClick, TypeStep(hebrew),
                                 KeyStep("Ctrl+Z"), KeyStep("Ctrl+Shift+Z"), dragLeft, KeyStep("Home"), dragRight}
            << false;
        QTest::newRow("30,000 digits after a Hebrew word")
            << hebrew + QString(30000, QLatin1Char('7')) << 20000
            << std::vector<Step>{KeyStep("Ctrl+Right"), KeyStep("Shift+End"), KeyStep("Backspace"), click,
                                 KeyStep("Ctrl+Z"), KeyStep("Home"), KeyStep("Shift+Left"), KeyStep("Right"),
                                 TypeStep(QStringLiteral("12")), dragLeft}
            << false;
        QTest::newRow("runs of Hebrew letters and of digits, 30,000 characters")
            << (QStringLiteral("\u05d0\u05d1\u05d2\u05d3\u05d4\u05d5").repeated(20) +
                QStringLiteral("1234567890").repeated(12) + QStringLiteral("\u0661\u0662\u0663").repeated(30))
                   .repeated(90)
            << 15001
            << std::vector<Step>{KeyStep("Right"), KeyStep("Right"), TypeStep(QStringLiteral("5")),
                                 KeyStep("Ctrl+Right"), KeyStep("Ctrl+Shift+Left"), KeyStep("Delete"), click,
                                 KeyStep("Home"), KeyStep("End"), doubleClick, dragRight}
            << false;
        // Words of either direction among numbers: stretches of mixed
        // characters far from the cursor are condensed. A setText of the
        // same text keeps the view in pixels of the whole line, where the
        // condensed widths show.
        Step sameText;
        sameText.kind = Step::Kind::SetText;
        const std::vector<Step> far{KeyStep("Left"),
                                    sameText,
                                    KeyStep("Ctrl+Left"),
                                    TypeStep(QStringLiteral("5")),
                                    KeyStep("Backspace"),
                                    KeyStep("Home"),
                                    KeyStep("Shift+Right"),
                                    click,
                                    KeyStep("End"),
                                    KeyStep("Ctrl+Shift+Left"),
                                    doubleClick,
                                    TypeStep(hebrew),
                                    KeyStep("Ctrl+Z"),
                                    KeyStep("Ctrl+Shift+Z"),
                                    dragLeft,
                                    KeyStep("Home"),
                                    dragRight};
        QTest::newRow("Arabic words among numbers, 30,000 characters")
            << QStringLiteral("\u0627\u0644 12 ").repeated(5000) << 15000 << far << false;
        QTest::newRow("Latin and Hebrew words among numbers, 21,000 characters")
            << QStringLiteral("word \u05e9\u05dc\u05d5\u05dd 42, ").repeated(1500) << 15003 << far << false;
        QTest::newRow("Arabic words, brackets, Latin and percentages, 22,800 characters")
            << QStringLiteral("(\u0643\u062a\u0627\u0628) AVA 3.5% \u0645\u0646 ").repeated(1200) << 14001 << far
            << false;
        // Brackets around a far stretch take their direction from what it
        // holds, and from the strong character before them.
        QTest::newRow("Arabic words and percentages in brackets, in a left-to-right line")
            << (QStringLiteral("AVA (") + QStringLiteral("\u0643\u062a\u0627\u0628 3.5% ").repeated(1000) +
                QStringLiteral("\u0645\u0646) "))
                   .repeated(2)
            << 3 << far << false;
        // (A run of one level longer than 4,096 characters is not condensed.)
        QTest::newRow("a bracket far away closing Arabic words and Latin ones, after an Arabic word")
            << QStringLiteral("AVA \u0643\u062a\u0627\u0628 (") +
                   QStringLiteral("\u0643\u062a\u0627\u0628 12 ").repeated(1000) +
                   QStringLiteral("abc ").repeated(300) + QStringLiteral(") ") +
                   QStringLiteral("abc ").repeated(600)
            << 11 << far << false;
        QTest::newRow("a run of Arabic words longer than Qt's item, and a setText")
            << QStringLiteral("AVA ") + QStringLiteral("\u0643\u062a\u0627\u0628 ").repeated(3000) << 7000
            << far << false;
        QTest::newRow("long words of Latin letters and Arabic digits in brackets after a Latin word, in a "
                      "right-to-left line")
            << (QStringLiteral("\u0627\u0644 abc (") + QStringLiteral("abc ").repeated(1000) +
                (QStringLiteral("abc\u0661\u0662").repeated(20) + QStringLiteral("abc ")).repeated(100) +
                QStringLiteral("xyz) "))
                   .repeated(2)
            << 8 << far << false;
        QTest::newRow("digits in a program laid out right to left")
            << digits << 3000 << std::vector<Step>{KeyStep("Shift+End"), KeyStep("Ctrl+Left"), TypeStep(hebrew)}
            << true;
        // Composed in a right-to-left text laid out as a whole line, with
        // the input method's cursor inside what it composes: the view
        // follows that cursor.
        Step composeInside = compose;
        composeInside.typed = QStringLiteral("\u05d3\u05d4 42");
        for (const int inside : {1, 3}) {
            composeInside.x = inside;
            QTest::addRow("Hebrew composed in a right-to-left text, the cursor %d into it", inside)
                << QStringLiteral("\u05d0\u05d1 \u05d2 12 ").repeated(700) << 2000
                << std::vector<Step>{composeInside,   KeyStep("End"), composeInside,
                                     KeyStep("Home"), composeInside,  commit}
                << false;
        }
    }
    void rightToLeftAsQLineEdit()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(std::vector<Step>, steps);
        QFETCH(bool, rightToLeftLayout);
        State subject;
        State reference;
        const int failed = FirstDifference(start, cursor, steps, subject, reference, true,
                                           rightToLeftLayout ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY2(failed < 0, qPrintable(DifferenceAfter(failed, subject, reference)));
    }

    // An input method's text being composed is shown in a long text where
    // it will land, and its commit lands there, as in a short one.
    void showsTheTextBeingComposed()
    {
        const QString digits(6000, QLatin1Char('7'));
        const auto edit = [](const QString& text, int cursor) {
            auto made = std::make_unique<calc::LongLineEdit>();
            made->setMaxLength(std::numeric_limits<int>::max());
            made->resize(300, 30);
            made->setText(text);
            made->setCursorPosition(cursor);
            return made;
        };
        const auto composing = edit(digits, 10);
        const auto typed = edit(QString(digits).insert(10, QStringLiteral("42")), 12);
        const QImage before = composing->grab().toImage();
        QInputMethodEvent compose(QStringLiteral("42"), {});
        QCoreApplication::sendEvent(composing.get(), &compose);
        QCOMPARE(composing->text(), digits);
        QVERIFY(composing->grab().toImage() != before);
        QCOMPARE(composing->grab().toImage(), typed->grab().toImage());

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("42"));
        QCoreApplication::sendEvent(composing.get(), &commit);
        QCOMPARE(composing->text(), typed->text());
        QCOMPARE(composing->cursorPosition(), 12);
        QCOMPARE(composing->grab().toImage(), typed->grab().toImage());
        QVERIFY(composing->CanUndoFromEditHistory());
    }

    // With the focus, the cursor stands where the input method puts it in
    // what it composes: here at its end, where typing would leave it.
    void cursorInTheTextBeingComposed()
    {
        const QString digits(6000, QLatin1Char('7'));
        QWidget window;
        QHBoxLayout row(&window);
        calc::LongLineEdit composing;
        calc::LongLineEdit typed;
        for (calc::LongLineEdit* edit : {&composing, &typed}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
            row.addWidget(edit);
        }
        composing.setText(digits);
        composing.setCursorPosition(10);
        typed.setText(QString(digits).insert(10, QStringLiteral("42")));
        typed.setCursorPosition(12);
        const auto flashing = qScopeGuard([time = QApplication::cursorFlashTime()] {
            QApplication::setCursorFlashTime(time);
        });
        QApplication::setCursorFlashTime(0); // the cursor always shown
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto focused = [](QWidget* edit) {
            edit->setFocus();
            if (!QTest::qWaitFor([edit] { return edit->hasFocus(); })) qWarning("no focus");
            return edit->grab().toImage();
        };
        const QImage without = focused(&composing);
        QInputMethodEvent compose(QStringLiteral("42"), {});
        QCoreApplication::sendEvent(&composing, &compose);
        const QImage composed = focused(&composing);
        QVERIFY(composed != without);
        QCOMPARE(composed, focused(&typed));
    }

    // From kLongText characters on the edit draws the text itself, and
    // below it QLineEdit does, whichever way the text crosses it.
    void drawsLongTextsItself()
    {
        QCOMPARE(calc::LongLineEdit::kLongText, 4096);
        calc::LongLineEdit edit;
        edit.setMaxLength(std::numeric_limits<int>::max());
        edit.setText(QString(4095, QLatin1Char('1')));
        QVERIFY(!edit.DrawsTextItself());
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_2);
        QVERIFY(edit.DrawsTextItself());
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QVERIFY(edit.DrawsTextItself()); // until a text is set that fits the line
        edit.setText(QString(4095, QLatin1Char('1')));
        QVERIFY(edit.DrawsTextItself()); // QLineEdit's own scroll is not where the edit's is
        edit.setText(QStringLiteral("12"));
        QVERIFY(!edit.DrawsTextItself());
        edit.setText(QString(4095, QLatin1Char('1')));
        QVERIFY(!edit.DrawsTextItself());
        edit.setText(QString(4096, QLatin1Char('1')));
        QVERIFY(edit.DrawsTextItself());
        QCOMPARE(edit.echoMode(), QLineEdit::NoEcho);
        QCOMPARE(static_cast<const QWidget&>(edit).inputMethodQuery(Qt::ImHints).toInt(),
                 static_cast<int>(edit.inputMethodHints())); // not a password's, as NoEcho sets
    }

    // The context menu's entries and which are enabled, as QLineEdit's:
    // after an edit Redo stays off, after an undo it is on.
    void contextMenuAsQLineEdit_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("after typing") << false;
        QTest::newRow("after typing and Ctrl+Z") << true;
    }
    void contextMenuAsQLineEdit()
    {
        QFETCH(bool, undo);
        const auto entries = [undo](QLineEdit& edit) {
            edit.setMaxLength(std::numeric_limits<int>::max());
            edit.resize(300, 30);
            edit.setText(QString(5000, QLatin1Char('7')));
            edit.setCursorPosition(2500);
            QTest::keyClick(&edit, Qt::Key_1);
            if (undo) QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
            QStringList found;
            const auto read = [&found] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* menu = qobject_cast<QMenu*>(widget);
                    if (menu == nullptr || !menu->isVisible()) continue;
                    for (const QAction* action : menu->actions())
                        if (!action->isSeparator())
                            found << action->text() + (action->isEnabled() ? QStringLiteral(" on")
                                                                           : QStringLiteral(" off"));
                    menu->close();
                }
            };
            QTimer::singleShot(0, read); // QLineEdit's menu runs its own event loop
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                    edit.mapToGlobal(QPoint(10, 10)));
            QCoreApplication::sendEvent(&edit, &event);
            if (found.isEmpty()) read(); // the long-text edit's is shown and returns
            return found;
        };
        calc::LongLineEdit subject;
        QLineEdit reference;
        QVERIFY(!entries(reference).isEmpty());
        QCOMPARE(entries(subject), entries(reference));
    }

    // In a long text the cursor blinks at the platform's pace (half the
    // flash time on, half off) while the edit has the focus, and not after.
    void cursorBlinksInALongText()
    {
        const int flashTime = QApplication::cursorFlashTime();
        const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        QApplication::setCursorFlashTime(200);
        QWidget window;
        auto* other = new QLineEdit(&window);
        auto* edit = new calc::LongLineEdit(&window);
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setGeometry(0, 40, 300, 30);
        edit->setText(QString(5000, QLatin1Char('7')));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) ++paints;
                return false;
            }
        } counter;
        edit->installEventFilter(&counter);
        QTest::qWait(2000); // 20 half-periods
        QVERIFY2(counter.paints >= 10 && counter.paints <= 24, qPrintable(QString::number(counter.paints)));
        other->setFocus();
        QTRY_VERIFY(!edit->hasFocus());
        QTest::qWait(100);
        counter.paints = 0;
        QTest::qWait(500);
        QCOMPARE(counter.paints, 0);
    }

    // An edit of a long text draws the box again with the cursor shown, and
    // the cursor's blink starts again from there, as QLineEdit's does: it
    // stays shown for the half of the flash time, however far the blink
    // had gone.
    void editRestartsTheBlink_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("a digit typed") << static_cast<int>(Qt::Key_5) << Qt::KeyboardModifiers();
        QTest::newRow("Backspace") << static_cast<int>(Qt::Key_Backspace) << Qt::KeyboardModifiers();
        QTest::newRow("Delete") << static_cast<int>(Qt::Key_Delete) << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+Backspace") << static_cast<int>(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void editRestartsTheBlink()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        const int flashTime = QApplication::cursorFlashTime();
        const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        // A second shown, a second hidden: long enough for a busy machine
        // to take each step below in time.
        QApplication::setCursorFlashTime(2000);
        QWidget window;
        auto* edit = new calc::LongLineEdit(&window);
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setGeometry(0, 0, 300, 30);
        edit->setText(QString(5000, QLatin1Char('7')));
        edit->setCursorPosition(2500);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        struct PaintRecorder : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } recorder;
        edit->installEventFilter(&recorder);
        // The pixels darker than the background: the digits, and the cursor
        // when shown.
        const auto ink = [](const QImage& picture) {
            int dark = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
            return dark;
        };
        // Late in a time hidden: the blink as it went would show the cursor
        // a third of a second on.
        const QImage shown = edit->grab().toImage();
        QTRY_VERIFY_WITH_TIMEOUT(edit->grab().toImage() != shown, 5000);
        QTest::qWait(700);
        const QImage before = edit->grab().toImage();
        recorder.painted = QRegion();
        QTest::keyClick(edit, static_cast<Qt::Key>(key), modifiers);
        const QImage edited = edit->grab().toImage();
        QVERIFY(edited != before);
        QTest::qWait(500);
        QVERIFY2(recorder.painted.contains(edit->rect()), "the box was not drawn again whole");
        QVERIFY2(edit->grab().toImage() == edited, "the cursor blinked before its time");
        QTRY_VERIFY_WITH_TIMEOUT(edit->grab().toImage() != edited, 5000);
        QVERIFY2(ink(edited) > ink(edit->grab().toImage()), "the cursor was not shown after the edit");
    }

    // A line shown out of order, whose shown part the edit draws from a
    // picture it keeps: the cursor drawn in it goes where the cursor goes,
    // and a selection shows, as QLineEdit draws them, also while the view
    // stays where it is.
    void cursorDrawnAsQLineEditInAWholeLine()
    {
        const int flashTime = QApplication::cursorFlashTime();
        const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        QApplication::setCursorFlashTime(0); // no blinking: the cursor stays shown
        const QString digits(3000, QLatin1Char('7'));
        const QString text = digits + QChar(0x05d0) + QStringLiteral(" 12,5 ") + digits;
        const auto drawn = [&text](QLineEdit* edit, QList<QImage>& pictures) {
            QWidget window;
            edit->setParent(&window);
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->setGeometry(0, 0, 300, 30);
            if (auto* subject = dynamic_cast<calc::LongLineEdit*>(edit))
                subject->setText(text);
            else
                edit->setText(text);
            edit->setCursorPosition(3003);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            pictures << edit->grab().toImage();
            for (const auto& [key, modifiers] :
                 {std::pair{Qt::Key_Left, Qt::NoModifier}, std::pair{Qt::Key_Left, Qt::NoModifier},
                  std::pair{Qt::Key_Right, Qt::NoModifier}, std::pair{Qt::Key_Left, Qt::ShiftModifier},
                  std::pair{Qt::Key_Left, Qt::ShiftModifier}, std::pair{Qt::Key_Right, Qt::NoModifier},
                  std::pair{Qt::Key_Left, Qt::ControlModifier}}) {
                QTest::keyClick(edit, key, modifiers);
                pictures << edit->grab().toImage();
            }
        };
        QList<QImage> subject;
        drawn(new calc::LongLineEdit, subject);
        QList<QImage> reference;
        drawn(new QLineEdit, reference);
        QCOMPARE(subject.size(), reference.size());
        for (qsizetype step = 0; step < subject.size(); ++step)
            QVERIFY2(subject.at(step) == reference.at(step), qPrintable(QStringLiteral("after step %1").arg(step)));
        QVERIFY(subject.at(1) != subject.at(0)); // the cursor drawn where it went
    }

    // Line breaks and other controls are drawn as QLineEdit draws them: as
    // blanks, not as nothing.
    void controlsDrawnAsBlanks()
    {
        const QString tail = QString(5000, QLatin1Char('7'));
        const auto shot = [&tail](const QString& start) {
            calc::LongLineEdit edit;
            edit.setMaxLength(std::numeric_limits<int>::max());
            edit.resize(300, 30);
            edit.setText(start + tail);
            edit.setCursorPosition(0);
            return edit.grab().toImage();
        };
        const QImage blanks = shot(QStringLiteral("12 34 5 6 7"));
        QCOMPARE(shot(QStringLiteral("12\n34\u00015\u20286\u20297")), blanks);
        QVERIFY(shot(QStringLiteral("1234567")) != blanks);
    }

    // The differences a first comparison found, each as a case of its own:
    // 6000 characters (digits and numbers, as pasted), the cursor in the
    // middle unless said. Those still open are expected to fail, and say why.
    void knownDifferences_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QList<int>>("keys"); // then typed "9" for -1
        // 0 none, 1 drop at x, 2 drag out below from x, 3 middle-click at x, 4 drag over x, 5 and 6
        // drag out on the left and on the right from x
        QTest::addColumn<int>("mouse");
        QTest::addColumn<QString>("openBecause"); // empty: fixed
        QTest::addColumn<QString>("drawnApartBecause"); // empty: drawn as QLineEdit's
        const QString digits = QString(6000, QLatin1Char('7'));
        const QString numbers = digits.left(5000) + QStringLiteral(" -12,5 34.5");
        QTest::newRow("a drop lands at the pointer") << digits << 3000 << QList<int>{} << 1 << QString() << QString();
        QTest::newRow("a text dragged over puts the cursor at the pointer")
            << digits << 3000 << QList<int>{} << 4 << QString() << QString();
        QTest::newRow("Ctrl+K puts what it cuts on the clipboard")
            << digits << 3000 << QList<int>{KeyNamed("Ctrl+K")} << 0 << QString() << QString();
        QTest::newRow("a keyboard selection goes to PRIMARY")
            << digits << 3000 << QList<int>{KeyNamed("Shift+Right"), KeyNamed("Shift+Home")} << 3
            << QString() << QString();
        QTest::newRow("Ctrl+Left stops where QLineEdit's does")
            << numbers << static_cast<int>(numbers.size())
            << QList<int>{KeyNamed("Ctrl+Left"), KeyNamed("Ctrl+Left"), KeyNamed("Ctrl+Left"),
                          KeyNamed("Ctrl+Left")}
            << 0 << QString() << QString();
        QTest::newRow("Ctrl+Backspace deletes what QLineEdit's does")
            << numbers << static_cast<int>(numbers.size())
            << QList<int>{KeyNamed("Ctrl+Backspace"), KeyNamed("Ctrl+Backspace"), KeyNamed("Ctrl+Backspace")}
            << 0 << QString() << QString();
        QTest::newRow("a drag that leaves the box below selects to the end")
            << digits << 3000 << QList<int>{} << 2 << QString() << QString();
        QTest::newRow("a drag that leaves the box on the left selects what QLineEdit's does")
            << digits << 3000 << QList<int>{} << 5 << QString() << QString();
        QTest::newRow("a drag that leaves the box on the right selects what QLineEdit's does")
            << digits << 3000 << QList<int>{} << 6 << QString() << QString();
        QTest::newRow("a drag that leaves a box of numbers on the left")
            << numbers << 4995 << QList<int>{} << 5 << QString() << QString();
        QTest::newRow("one undo takes back what QLineEdit's does")
            << digits.left(5996) + QStringLiteral(" 123") << 5997
            << QList<int>{KeyNamed("Delete"), -1, KeyNamed("Ctrl+Z")} << 0 << QString() << QString();
        QTest::newRow("Select All ends the step being typed, though the cursor stays")
            << digits << 6000
            << QList<int>{KeyNamed("Ctrl+A"), -1, KeyNamed("Ctrl+A"), KeyNamed("Right"), -1, KeyNamed("Ctrl+Z")}
            << 0 << QString() << QString();
        QTest::newRow("a redo leaves the cursor where QLineEdit's does")
            << digits << 3000
            << QList<int>{KeyNamed("Shift+Insert"), -1, KeyNamed("Ctrl+Z"), KeyNamed("Ctrl+Z"),
                          KeyNamed("Ctrl+Shift+Z")}
            << 0 << QString() << QString();
        QTest::newRow("right to left: the arrows move as QLineEdit's")
            << QStringLiteral("\u061c-") + QString(5000, QChar(0x0661)) + QStringLiteral(" \u0628") << 2500
            << QList<int>{KeyNamed("Right"), KeyNamed("Right"), KeyNamed("Ctrl+Right"),
                          KeyNamed("Shift+Left")}
            << 0 << QString() << QString();
        QTest::newRow("a long cluster is one character")
            << digits.left(3000) + QStringLiteral("e") + QString(40, QChar(0x0301)) + digits.left(3000)
            << 3000
            << QList<int>{KeyNamed("Right"), KeyNamed("Delete"), KeyNamed("Left"), KeyNamed("Backspace")} << 0
            << QString() << QString();
    }
    void knownDifferences()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QList<int>, keys);
        QFETCH(int, mouse);
        QFETCH(QString, openBecause);
        QFETCH(QString, drawnApartBecause);
        std::vector<Step> steps;
        for (const int key : keys) {
            Step step;
            step.clipboard = QStringLiteral("5,25");
            if (key < 0) {
                step.kind = Step::Kind::Type;
                step.typed = QStringLiteral("9");
            } else {
                step.key = key;
            }
            steps.push_back(step);
        }
        if (mouse != 0) {
            Step step;
            constexpr Step::Kind kMouseSteps[] = {Step::Kind::Drop,        Step::Kind::DragOut,
                                                  Step::Kind::MiddleClick, Step::Kind::DragOver,
                                                  Step::Kind::DragOutLeft, Step::Kind::DragOutRight};
            step.kind = kMouseSteps[mouse - 1];
            step.x = 150;
            step.typed = QStringLiteral("42");
            step.clipboard = QStringLiteral("5,25");
            steps.push_back(step);
        }
        State subject;
        State reference;
        const int failed = FirstDifference(start, cursor, steps, subject, reference, drawnApartBecause.isEmpty());
        if (!openBecause.isEmpty()) QEXPECT_FAIL("", qPrintable(openBecause), Continue);
        QVERIFY2(failed < 0,
                 qPrintable(DifferenceAfter(failed, subject, reference)));
        if (drawnApartBecause.isEmpty()) return;
        QEXPECT_FAIL("", qPrintable(drawnApartBecause), Continue);
        QVERIFY(FirstDifference(start, cursor, steps, subject, reference) < 0);
    }

    // An input method asks the edit what it asks a QLineEdit: the cursor's
    // and the anchor's rectangles, the hints, the places and the selection.
    void inputMethodQueriesAsQLineEdit_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("anchor");
        QTest::newRow("the cursor in the middle") << 3000 << 3000;
        QTest::newRow("a selection made forwards") << 3004 << 2998;
        QTest::newRow("a selection made backwards") << 2998 << 3004;
        QTest::newRow("at the end") << 6000 << 6000;
    }
    void inputMethodQueriesAsQLineEdit()
    {
        QFETCH(int, cursor);
        QFETCH(int, anchor);
        calc::LongLineEdit subject;
        QLineEdit reference;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->resize(300, 30);
            edit->setText(QString(6000, QLatin1Char('7')));
            edit->setCursorPosition(anchor);
            edit->setSelection(anchor, cursor - anchor);
            edit->grab(); // scrolled as shown
        }
        QVERIFY(subject.DrawsTextItself());
        const QWidget& asked = subject; // as the input method asks it
        for (const Qt::InputMethodQuery query : {Qt::ImCursorRectangle, Qt::ImAnchorRectangle, Qt::ImHints,
                                                 Qt::ImCursorPosition, Qt::ImAnchorPosition, Qt::ImCurrentSelection,
                                                 Qt::ImMaximumTextLength, Qt::ImEnabled})
            QVERIFY2(asked.inputMethodQuery(query) == reference.inputMethodQuery(query),
                     qPrintable(QStringLiteral("query %1: %2 against %3")
                                    .arg(static_cast<int>(query))
                                    .arg(QDebug::toString(asked.inputMethodQuery(query)),
                                         QDebug::toString(reference.inputMethodQuery(query)))));
    }

    // Right after the cursor moves, with nothing painted, the edit answers
    // from the box as it stands: the input method's rectangle is the one
    // QLineEdit gives once it has painted, and the characters' places and
    // the one at a point are those the edit gives once painted. (QLineEdit
    // itself moves its scroll only when it paints.)
    void answersRightAfterAMove_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("60 digits") << QString(60, QLatin1Char('7'));
        QTest::newRow("6,000 digits") << QString(6000, QLatin1Char('7'));
        QTest::newRow("6,000 characters of Arabic words")
            << QStringLiteral("\u0643\u062a\u0627\u0628 12 ").repeated(750);
        QTest::newRow("60 characters of Hebrew words") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd ").repeated(12);
        QTest::newRow("6,000 characters of tabbed numbers") << QStringLiteral("1234,5\t-7\t").repeated(600);
    }
    void answersRightAfterAMove()
    {
        QFETCH(QString, text);
        calc::LongLineEdit subject;
        QLineEdit reference;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&subject), &reference}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->resize(300, 30);
            edit->setText(text);
            edit->setCursorPosition(0);
        }
        Settled(subject);
        Settled(reference);
        const int length = static_cast<int>(text.size());
        for (const int cursor : {length, 0, length / 2, length - 1, 1, length / 3}) {
            subject.setCursorPosition(cursor);
            reference.setCursorPosition(cursor);
            const QWidget& asked = subject; // as the input method asks it
            const QVariant cursorRect = asked.inputMethodQuery(Qt::ImCursorRectangle);
            std::vector<QRect> characters;
            for (int offset = std::max(cursor - 3, 0); offset < std::min(cursor + 3, length); ++offset)
                characters.push_back(subject.CharacterRect(offset));
            const QRect near = subject.CharacterRect(std::min(cursor, length - 1));
            const int at = subject.CharacterAt(near.center());
            Settled(reference);
            QCOMPARE(cursorRect, reference.inputMethodQuery(Qt::ImCursorRectangle));
            Settled(subject);
            std::vector<QRect> painted;
            for (int offset = std::max(cursor - 3, 0); offset < std::min(cursor + 3, length); ++offset)
                painted.push_back(subject.CharacterRect(offset));
            QVERIFY2(characters == painted, qPrintable(QStringLiteral("the characters around %1").arg(cursor)));
            QCOMPARE(at, subject.CharacterAt(near.center()));
            QVERIFY2(subject.rect().contains(near.center()), qPrintable(QStringLiteral("the character at %1 is shown").arg(cursor)));
        }
    }

    // Each change of the text the edit tells screen readers of is placed,
    // in characters (Qt's events count UTF-16 units), where it was made:
    // also the changes it holds back while it makes one edit of several of
    // QLineEdit's (an input method's commit over a selection that also
    // replaces the pair before it), which the later ones move before they
    // are sent on.
    void changesTellTheirPlaceInCharacters()
    {
        calc::LongLineEdit edit;
        static QObject* heardFrom = nullptr;
        static QStringList heard;
        heardFrom = &edit;
        const QAccessible::UpdateHandler before =
            QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
                if (event->object() != heardFrom) return;
                if (event->type() == QAccessible::TextInserted)
                    heard << QStringLiteral("inserted %1 %2")
                                 .arg(calc::CharactersBeforeChange(*event))
                                 .arg(static_cast<QAccessibleTextInsertEvent*>(event)->textInserted());
                if (event->type() == QAccessible::TextRemoved)
                    heard << QStringLiteral("removed %1 %2")
                                 .arg(calc::CharactersBeforeChange(*event))
                                 .arg(static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved());
            });
        const auto restore = qScopeGuard([before] { QAccessible::installUpdateHandler(before); });
        const QString pair = QStringLiteral("\U0001F600");
        const auto commit = [&edit](const QString& text, int replaceFrom, int replaced) {
            return [&edit, text, replaceFrom, replaced] {
                QInputMethodEvent event;
                event.setCommitString(text, replaceFrom, replaced);
                QApplication::sendEvent(&edit, &event);
            };
        };
        struct Case {
            const char* name;
            QString text;
            int selectionStart; // in UTF-16 units
            int selectionLength;
            std::function<void()> change;
            QStringList told;
        };
        const Case cases[] = {
            {"c typed before the b",
             QStringLiteral("a") + pair + QStringLiteral("b"),
             3,
             0,
             [&edit] { QTest::keyClick(&edit, Qt::Key_C); },
             {QStringLiteral("inserted 2 c")}},
            {"Backspace after the c",
             QStringLiteral("a") + pair + QStringLiteral("cb"),
             4,
             0,
             [&edit] { QTest::keyClick(&edit, Qt::Key_Backspace); },
             {QStringLiteral("removed 2 c")}},
            {"a commit over yz that replaces the pair",
             QStringLiteral("a") + pair + QStringLiteral("yz"),
             3,
             2,
             commit(QStringLiteral("QQ"), -2, 2),
             {QStringLiteral("removed 2 yz"), QStringLiteral("removed 1 ") + pair,
              QStringLiteral("inserted 1 QQ")}},
        };
        for (const Case& c : cases) {
            edit.setText(c.text);
            edit.setSelection(c.selectionStart, c.selectionLength);
            heard.clear();
            c.change();
            QVERIFY2(heard == c.told, qPrintable(QStringLiteral("%1: %2").arg(
                                          QLatin1String(c.name), heard.join(QStringLiteral("; ")))));
        }
    }
};

QTEST_MAIN(LongLineEditTest)
#include "long_line_edit_test.moc"

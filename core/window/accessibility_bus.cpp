// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility_bus.h"

#include "held_accessibility_events.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <unicode/ustring.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace calc {

namespace {

// Where Qt's bridge is on the bus: its connection to the accessibility bus
// and the path under which it answers for every object (Qt 6.4 to 6.8).
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kTextInterface = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
const QString kObjectEventInterface = QStringLiteral("org.a11y.atspi.Event.Object");

// AT-SPI's coordinate types and clip types.
enum CoordType : uint { kScreen = 0, kWindow = 1, kParent = 2 };
enum ClipType : uint { kClipNone = 0, kClipMin = 1, kClipMax = 2, kClipBoth = 3 };

// One range of AT-SPI's GetBoundedRanges answer, a(iisv).
struct BoundedRange {
    int start = 0;
    int end = 0;
    QString content;
};

QDBusArgument& operator<<(QDBusArgument& argument, const BoundedRange& range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.content << QDBusVariant(QString());
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BoundedRange& range)
{
    QDBusVariant data;
    argument.beginStructure();
    argument >> range.start >> range.end >> range.content >> data;
    argument.endStructure();
    return argument;
}

// An object on the bus, (so), as every event names the application.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& object)
{
    argument.beginStructure();
    argument << object.service << object.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& object)
{
    argument.beginStructure();
    argument >> object.service >> object.path;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace calc

Q_DECLARE_METATYPE(calc::BoundedRange)
Q_DECLARE_METATYPE(calc::ObjectReference)

namespace calc {

namespace {

// The interface an object path names, as Qt's bridge names them: "root"
// for the application, else the interface's unique id.
QAccessibleInterface* InterfaceAt(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name == QLatin1String("root")) return QAccessible::queryAccessibleInterface(qApp);
    bool isNumber = false;
    const QAccessible::Id id = name.toUInt(&isNumber);
    return isNumber ? QAccessible::accessibleInterface(id) : nullptr;
}

// The window that holds `interface`, as Qt's bridge finds it.
QAccessibleInterface* WindowOf(QAccessibleInterface* interface)
{
    while (interface != nullptr && interface->role() != QAccessible::Window &&
           interface->role() != QAccessible::Dialog)
        interface = interface->parent();
    return interface;
}

// The top left of what `coordType` measures from, on the screen.
QPoint Origin(QAccessibleInterface* interface, uint coordType)
{
    QAccessibleInterface* from = nullptr;
    if (coordType == kWindow) from = WindowOf(interface);
    if (coordType == kParent) from = interface->parent();
    return from != nullptr ? from->rect().topLeft() : QPoint();
}

// The characters from `start` to before `end`, as a client may send them
// (-1 the end, anything outside the text clamped to it).
struct Offsets {
    int start = 0;
    int end = 0;
};
Offsets Clamped(int start, int end, int count)
{
    if (end < 0 || end > count) end = count;
    start = std::clamp(start, 0, count);
    return {start, std::max(start, end)};
}

// The rectangle that holds the characters of the range, on the screen;
// null for a range with none. Characters not laid out have no rectangle.
QRect RangeRect(QAccessibleTextInterface* text, Offsets range)
{
    if (range.start >= range.end) return {};
    if (const auto* measured = dynamic_cast<const TextRangeExtents*>(text))
        return measured->RangeRect(range.start, range.end);
    QRect united;
    for (int offset = range.start; offset < range.end; ++offset)
        united |= text->characterRect(offset);
    return united;
}

// An area a client sends, on the screen, its edges in 64 bits: a client
// may send any int, and their sums may lie outside the int range. Right
// and bottom are its last pixels, as QRect's; a width or height below 1
// gives an area that nothing meets.
struct Area {
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = -1;
    qint64 bottom = -1;

    static Area Sent(int x, int y, int width, int height, QPoint origin)
    {
        if (width < 1 || height < 1) return {};
        const qint64 left = qint64{x} + origin.x();
        const qint64 top = qint64{y} + origin.y();
        return {left, top, left + width - 1, top + height - 1};
    }
    [[nodiscard]] bool IsEmpty() const { return right < left || bottom < top; }
};

bool Clipped(qint64 low, qint64 high, qint64 from, qint64 to, uint clip)
{
    return ((clip & kClipMin) != 0 && low < from) || ((clip & kClipMax) != 0 && high > to);
}

// The runs of characters whose rectangles meet `area`, clipped as AT-SPI's
// clip types say: of a TextRangeExtents, of the characters it shows; else
// of every character that has a rectangle.
QList<BoundedRange> BoundedRanges(QAccessibleTextInterface* text, const Area& area, uint xClip, uint yClip)
{
    QList<BoundedRange> ranges;
    if (area.IsEmpty()) return ranges;
    int runStart = -1;
    int runEnd = -1;
    const auto endRun = [&] {
        if (runStart >= 0) ranges.append({runStart, runEnd, text->text(runStart, runEnd)});
        runStart = -1;
    };
    const auto take = [&](int offset, const QRect& rect) {
        const bool inside = rect.isValid() && rect.left() <= area.right && rect.right() >= area.left &&
                            rect.top() <= area.bottom && rect.bottom() >= area.top &&
                            !Clipped(rect.left(), rect.right(), area.left, area.right, xClip) &&
                            !Clipped(rect.top(), rect.bottom(), area.top, area.bottom, yClip);
        if (!inside) return;
        if (runStart < 0 || offset != runEnd) {
            endRun();
            runStart = offset;
        }
        runEnd = offset + 1;
    };
    if (const auto* measured = dynamic_cast<const TextRangeExtents*>(text)) {
        for (const TextRangeExtents::CharacterExtents& character : measured->ShownCharacters())
            take(character.offset, character.rect);
    } else {
        const int count = text->characterCount();
        for (int offset = 0; offset < count; ++offset)
            take(offset, text->characterRect(offset));
    }
    endRun();
    return ranges;
}

// AT-SPI's text granularities: character, word, sentence, line, paragraph.
QAccessible::TextBoundaryType BoundaryOf(uint granularity)
{
    switch (granularity) {
    case 0: return QAccessible::CharBoundary;
    case 1: return QAccessible::WordBoundary;
    case 2: return QAccessible::SentenceBoundary;
    case 3: return QAccessible::LineBoundary;
    default: return QAccessible::ParagraphBoundary;
    }
}

// Stands in front of Qt's bridge on its path: answers the requests above
// itself, and hands the bridge everything else, its introspection too.
class TextRequestGuard final : public QDBusVirtualObject {
public:
    explicit TextRequestGuard(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    [[nodiscard]] QDBusVirtualObject* Bridge() const { return bridge_; }

    QString introspect(const QString& path) const override
    {
        return bridge_ != nullptr ? bridge_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == kTextInterface && Answer(message, connection)) return true;
        if (message.interface() == kEditableTextInterface && Edit(message, connection)) return true;
        return bridge_ != nullptr && bridge_->handleMessage(message, connection);
    }

private:
    static bool Answer(const QDBusMessage& message, const QDBusConnection& connection)
    {
        QAccessibleInterface* interface = InterfaceAt(message.path());
        QAccessibleTextInterface* text = interface != nullptr ? interface->textInterface() : nullptr;
        if (text == nullptr) return false;
        const QList<QVariant> in = message.arguments();
        const QString member = message.member();
        QList<QVariant> out;
        if (member == QLatin1String("GetRangeExtents") && message.signature() == QLatin1String("iiu")) {
            const QRect rect = RangeRect(text, Clamped(in.at(0).toInt(), in.at(1).toInt(), text->characterCount()));
            if (rect.isNull()) {
                out = {-1, -1, 0, 0}; // as Qt's bridge answers an empty range
            } else {
                const QRect from = rect.translated(-Origin(interface, in.at(2).toUInt()));
                out = {from.x(), from.y(), from.width(), from.height()};
            }
        } else if (member == QLatin1String("GetBoundedRanges") && message.signature() == QLatin1String("iiiiuuu")) {
            const Area area = Area::Sent(in.at(0).toInt(), in.at(1).toInt(), in.at(2).toInt(),
                                         in.at(3).toInt(), Origin(interface, in.at(4).toUInt()));
            out = {QVariant::fromValue(BoundedRanges(text, area, in.at(5).toUInt(), in.at(6).toUInt()))};
        } else if (member == QLatin1String("GetStringAtOffset") && message.signature() == QLatin1String("iu")) {
            int start = -1;
            int end = -1;
            const QString unit = text->textAtOffset(in.at(0).toInt(), BoundaryOf(in.at(1).toUInt()), &start, &end);
            out = {unit, start, end};
        } else {
            return false;
        }
        return connection.send(message.createReply(out));
    }

    // InsertText(position, text, length): at most `length` characters of
    // the text, never part of one; all of it for a length below 0, as
    // GTK's -1. Qt's bridge cuts the text to `length` UTF-16 units, half
    // of "😀" for 1, and pads it with unset characters past its end.
    static bool Edit(const QDBusMessage& message, const QDBusConnection& connection)
    {
        if (message.member() != QLatin1String("InsertText") || message.signature() != QLatin1String("isi"))
            return false;
        QAccessibleInterface* interface = InterfaceAt(message.path());
        QAccessibleEditableTextInterface* editable =
            interface != nullptr ? interface->editableTextInterface() : nullptr;
        if (editable == nullptr) return false;
        const QList<QVariant> in = message.arguments();
        QString text = in.at(1).toString();
        const int length = in.at(2).toInt();
        if (length >= 0) {
            qsizetype units = 0;
            for (int taken = 0; taken < length && units < text.size(); ++taken)
                units += text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate() ? 2 : 1;
            text.truncate(units);
        }
        editable->insertText(in.at(0).toInt(), text);
        return connection.send(message.createReply(true));
    }

    QPointer<QDBusVirtualObject> bridge_;
};

// Whether the guard stands in front of the bridge on the bus.
bool GuardStands()
{
    QDBusConnection bus(kBridgeConnection);
    return bus.isConnected() &&
           dynamic_cast<TextRequestGuard*>(bus.objectRegisteredAt(kObjectsPath)) != nullptr;
}

// The characters (code points) of `text`: a surrogate pair is one.
int Characters(const QString& text)
{
    return u_countChar32(QStringView(text).utf16(), static_cast<int>(text.size()));
}

// A change of a text as AT-SPI tells it, in characters.
struct TextChange {
    QPointer<QObject> object;
    QString path; // of the text's interface
    int position; // in characters
    QString removed;
    QString inserted;
};

// Sends the text-changed events of `change` as Qt's bridge sends them:
// what went, then what came.
void Send(const TextChange& change)
{
    QDBusConnection bus(kBridgeConnection);
    const ObjectReference application{bus.baseService(),
                                      QDBusObjectPath(kObjectsPath + QStringLiteral("/root"))};
    for (const auto& [kind, text] : {std::pair(QStringLiteral("delete"), change.removed),
                                     std::pair(QStringLiteral("insert"), change.inserted)}) {
        if (text.isEmpty()) continue;
        QDBusMessage signal =
            QDBusMessage::createSignal(change.path, kObjectEventInterface, QStringLiteral("TextChanged"));
        signal << kind << change.position << Characters(text) << QVariant::fromValue(QDBusVariant(text))
               << QVariant::fromValue(application);
        bus.send(signal);
    }
}

// QLineEdit takes a surrogate pair out a half at a time (Backspace the low
// half first, Delete the high one) and tells of each: a removal of half a
// pair waits here for the removal of its other half, which comes next, and
// the two are told as the removal of one character. Anything else that
// comes first sends it on as it was.
std::optional<TextChange> halfRemoved;

void SendHalfRemoved()
{
    if (halfRemoved) Send(*std::exchange(halfRemoved, std::nullopt));
}

// The removal of the pair that `change` completes with the half removed
// before it, if it does.
std::optional<TextChange> PairRemoved(const TextChange& change)
{
    if (!halfRemoved || halfRemoved->object != change.object || change.removed.size() != 1 ||
        !change.inserted.isEmpty())
        return std::nullopt;
    const QChar half = halfRemoved->removed.at(0);
    const QChar other = change.removed.at(0);
    if (half.isLowSurrogate() && other.isHighSurrogate() && change.position == halfRemoved->position - 1)
        return TextChange{change.object, change.path, change.position, QString(other) + half, {}};
    if (half.isHighSurrogate() && other.isLowSurrogate() && change.position == halfRemoved->position)
        return TextChange{change.object, change.path, change.position, QString(half) + other, {}};
    return std::nullopt;
}

// Sends the text-changed events of `event`, a change of a
// TextInCharacters, in characters. False for the changes of any other
// text, and while the guard does not stand.
bool SendInCharacters(const QAccessibleEvent& event)
{
    if (!QAccessible::isActive()) return false;
    QAccessibleInterface* interface = event.accessibleInterface();
    if (interface == nullptr || dynamic_cast<TextInCharacters*>(interface->textInterface()) == nullptr ||
        !GuardStands())
        return false;
    TextChange change{event.object(),
                      kObjectsPath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(interface)),
                      CharactersBeforeChange(event),
                      {},
                      {}};
    if (event.type() == QAccessible::TextInserted) {
        change.inserted = static_cast<const QAccessibleTextInsertEvent&>(event).textInserted();
    } else if (event.type() == QAccessible::TextRemoved) {
        change.removed = static_cast<const QAccessibleTextRemoveEvent&>(event).textRemoved();
    } else {
        const auto& update = static_cast<const QAccessibleTextUpdateEvent&>(event);
        change.removed = update.textRemoved();
        change.inserted = update.textInserted();
    }
    if (const std::optional<TextChange> pair = PairRemoved(change)) {
        halfRemoved.reset();
        Send(*pair);
        return true;
    }
    SendHalfRemoved();
    if (change.inserted.isEmpty() && change.removed.size() == 1 && change.removed.at(0).isSurrogate())
        halfRemoved = std::move(change);
    else
        Send(change);
    return true;
}

// The update handler that was installed before ours (none: Qt delivers
// to the platform).
QAccessible::UpdateHandler handlerBefore = nullptr;

// Sends the text-changed events of a TextInCharacters; hands every other
// event on.
void SendOrHandOn(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        if (SendInCharacters(*event)) return;
        break;
    default: break;
    }
    SendHalfRemoved();
    if (handlerBefore != nullptr) {
        handlerBefore(event);
        return;
    }
    // Qt delivers to the platform when no handler is installed: for the
    // moment of this event, none is.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(SendOrHandOn);
}

// Puts the guard in front of the bridge, once it is on the bus.
void StandInFrontOfBridge()
{
    QDBusConnection bus(kBridgeConnection);
    if (!bus.isConnected()) return;
    QObject* registered = bus.objectRegisteredAt(kObjectsPath);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (bridge == nullptr || dynamic_cast<TextRequestGuard*>(registered) != nullptr) return;
    static const bool typesRegistered = [] {
        qDBusRegisterMetaType<BoundedRange>();
        qDBusRegisterMetaType<QList<BoundedRange>>();
        qDBusRegisterMetaType<ObjectReference>();
        return true;
    }();
    (void)typesRegistered;
    auto* guard = new TextRequestGuard(bridge); // owned by the bridge
    bus.unregisterObject(kObjectsPath);
    if (!bus.registerVirtualObject(kObjectsPath, guard, QDBusConnection::SubPath)) {
        delete guard;
        bus.registerVirtualObject(kObjectsPath, bridge, QDBusConnection::SubPath);
    }
}

// Qt's bridge tells that accessibility is on, then puts itself on the bus:
// the guard follows once the event loop runs again.
class BridgeWatcher final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active) QTimer::singleShot(0, qApp, StandInFrontOfBridge);
    }
};

} // namespace

void GuardAccessibilityBus()
{
    static BridgeWatcher watcher;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&watcher);
        handlerBefore = QAccessible::installUpdateHandler(SendOrHandOn);
        return true;
    }();
    (void)installed;
    if (QAccessible::isActive()) QTimer::singleShot(0, qApp, StandInFrontOfBridge);
}

} // namespace calc

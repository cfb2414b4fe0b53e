// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <QAccessibleWidget>
#include <QBasicTimer>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace calc {

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The one place where layout units become pixels.
int Pixels(int twips) { return twips / kTwipsPerPixel; }
QRect PixelRect(const ControlLayout& control)
{
    return {Pixels(control.left), Pixels(control.top), Pixels(control.width), Pixels(control.height)};
}
QColor ToQColor(Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// An image file read as the format it is. Qt 6.4 probes every image plugin
// (loading each, SVG's with QtSvg) before it uses the one for a named format
// unless format detection is off.
QImage ReadImage(std::string_view resource, const char* format)
{
    QImageReader reader(ToQString(resource), format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The font families Qt knows, in lower case: without the " [foundry]"
// that Qt adds to a family several foundries provide, and with it.
struct InstalledFamilies {
    QSet<QString> families;
    QSet<QString> withFoundry;

    static InstalledFamilies Read()
    {
        InstalledFamilies installed;
        for (const QString& family : QFontDatabase::families()) {
            installed.families.insert(family.section(QStringLiteral(" ["), 0, 0).toLower());
            if (family.endsWith(QLatin1Char(']'))) installed.withFoundry.insert(family.toLower());
        }
        return installed;
    }
};

// The foundry of the font file fontconfig gives for `family` under the
// user's configuration; none when it gives another family.
std::optional<QString> FontconfigFoundry(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return std::nullopt;
    std::optional<QString> foundry;
    FcChar8* matchedFamily = nullptr;
    FcChar8* matchedFoundry = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FOUNDRY, 0, &matchedFoundry) == FcResultMatch &&
        QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily)).compare(family, Qt::CaseInsensitive) == 0)
        foundry = QString::fromUtf8(reinterpret_cast<const char*>(matchedFoundry));
    FcPatternDestroy(match);
    return foundry;
}

// The skin's face when it is installed, else its first installed substitute,
// else the last, generic one. Qt would find the same face from the whole
// list, but only after asking fontconfig for the fallbacks of every missing
// face, which costs start-up time.
//
// Where several foundries provide the face, it is named with the foundry
// of the file fontconfig prefers: Qt 6.4 chooses among them in its own
// order. fonts-urw-base35 installs Z003 as Type 1 (foundry "urw") and as
// OpenType (no foundry: "UKWN"); fontconfig prefers the OpenType file, Qt
// took the Type 1 one, which FreeType opens with some 7 million
// instructions more.
QFont ToQFont(const FontSpec& spec, const InstalledFamilies& installed)
{
    QStringList chain{ToQString(spec.face)};
    for (const std::string_view substitute : spec.substitutes)
        chain << ToQString(substitute);
    const auto found = std::ranges::find_if(
        chain, [&installed](const QString& family) { return installed.families.contains(family.toLower()); });
    QString family = found != chain.end() ? *found : chain.back();
    const QString foundries = family.toLower() + QStringLiteral(" [");
    if (found != chain.end() && std::ranges::any_of(installed.withFoundry, [&foundries](const QString& name) {
            return name.startsWith(foundries);
        })) {
        const std::optional<QString> foundry = FontconfigFoundry(family);
        const QString withFoundry = family + QStringLiteral(" [") + foundry.value_or(QString()) + QLatin1Char(']');
        if (foundry && installed.withFoundry.contains(withFoundry.toLower())) family = withFoundry;
    }
    QFont font;
    font.setFamilies({family});
    font.setPointSizeF(spec.points);
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    return font;
}

bool IsTextBox(Role role)
{
    return role == Role::FirstOperand || role == Role::SecondOperand || role == Role::Result;
}

std::size_t BoxIndex(Role role)
{
    return static_cast<std::size_t>(role) - static_cast<std::size_t>(Role::FirstOperand);
}

// WCAG 2's relative luminance of an sRGB colour, and the contrast ratio
// of two colours (1 to 21).
double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Below this contrast against the skin's back colour the platform's text
// colour is replaced.
constexpr double kLegibleContrast = 2.0;

// The palette roles a control of the skin sets: its back colour, and, only
// where the platform's text colour (`textRole` of `platform`) would be
// illegible on it, black or white text, caret and selection, whichever
// contrasts more with the back colour. Decided for each colour group.
QPalette SkinPalette(const QPalette& platform, QPalette::ColorRole textRole, const QColor& back)
{
    QPalette own; // sets only the roles named below; the rest follow the platform
    own.setColor(QPalette::Base, back);   // text boxes
    own.setColor(QPalette::Button, back); // buttons
    const QColor ink = ContrastRatio(Qt::black, back) >= ContrastRatio(Qt::white, back) ? QColor(Qt::black)
                                                                                         : QColor(Qt::white);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (ContrastRatio(platform.color(group, textRole), back) >= kLegibleContrast) continue;
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::Highlight})
            own.setColor(group, role, ink);
        own.setColor(group, QPalette::HighlightedText, back);
    }
    return own;
}

// Points are lowered in these steps, down to the floor, until a text fits.
constexpr double kFontStepPoints = 0.25;
constexpr double kSmallestFontPoints = 6.0;

// The font `wanted` at the largest size, at most its own, at which `fits`
// holds; the floor size when none does.
template <typename Fits> QFont LargestFitting(QFont wanted, Fits fits)
{
    for (double points = wanted.pointSizeF(); points > kSmallestFontPoints; points -= kFontStepPoints) {
        wanted.setPointSizeF(points);
        if (fits(QFontMetricsF(wanted))) return wanted;
    }
    wanted.setPointSizeF(std::min(wanted.pointSizeF(), kSmallestFontPoints));
    return wanted;
}

// What makes a control the skin's: its back colour, with text legible on
// it whatever the platform's palette, and its font (the skin's, or the
// platform's default where the skin names none), made smaller where the
// text would not fit. Both are worked out again when the platform's
// palette or fonts change while the program runs.
template <typename Control> class SkinControl : public Control {
public:
    SkinControl(const QColor& back, std::optional<QFont> skinFont, QWidget* parent)
        : Control(parent), back_(back), skinFont_(std::move(skinFont))
    {
    }

    // Once the control has its size, and again on every change of palette or font.
    void ApplySkin()
    {
        applying_ = true;
        ApplyPalette();
        ApplyFont();
        applying_ = false;
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = Control::event(event);
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
        case QEvent::StyleChange:
            if (!applying_) ApplySkin();
            break;
        default: break;
        }
        return handled;
    }

    // Whether text in this font fits the control.
    [[nodiscard]] virtual bool Fits(const QFontMetricsF& metrics) const = 0;
    [[nodiscard]] virtual QPalette::ColorRole TextRole() const = 0;

private:
    // The palette the control has from the platform and its parents,
    // without the roles the skin sets.
    [[nodiscard]] QPalette PlatformPalette() const
    {
        const QPalette natural = QApplication::palette(this);
        const QWidget* parent = this->parentWidget();
        return parent != nullptr ? parent->palette().resolve(natural) : natural;
    }
    void ApplyPalette() { this->setPalette(SkinPalette(PlatformPalette(), TextRole(), back_)); }

    void ApplyFont()
    {
        const QFont wanted = skinFont_ ? *skinFont_ : QApplication::font(this);
        if (Fits(QFontMetricsF(wanted))) {
            // The platform's default is left unset, so that it is followed.
            this->setFont(skinFont_ ? wanted : QFont());
            return;
        }
        this->setFont(LargestFitting(wanted, [this](const QFontMetricsF& metrics) { return Fits(metrics); }));
    }

    QColor back_;
    std::optional<QFont> skinFont_;
    bool applying_ = false;
};

// A text box: a line edit of the skin's colours and font.
//
// A long text (kLongText characters or more) is laid out, drawn and
// measured by the box itself, only around the part that is shown. Qt 6.4's
// QLineEdit lays out its whole text again on every edit and every change
// of the selection, measures it whole again on every paint and draws every
// glyph of it: with a mebibyte of digits a key took a sixth of a second and
// each blink of the cursor a third. For a long text the box sets
// QLineEdit's echo mode to NoEcho, in which QLineEdit lays out nothing but
// still keeps, edits and reports the text; the box then does what that mode
// turns off or does without a layout: drawing, mouse positions, cursor
// moves, deletion by character or word, copy and cut, undo and redo (which
// run with the echo back on), the context menu, the cursor rectangle for
// input methods, and character places for screen readers. Typing, pasting,
// backspace, Home and End and Select All stay QLineEdit's.
class SkinTextBox final : public SkinControl<QLineEdit> {
public:
    SkinTextBox(const QColor& back, std::optional<QFont> skinFont, QWidget* parent)
        : SkinControl(back, std::move(skinFont), parent), hints_(inputMethodHints())
    {
        // QLineEdit repaints only the cursor's rectangle as it knows it,
        // which is not where the box draws a long text.
        const auto redraw = [this] {
            if (!IsLong()) return;
            cursorShown_ = true;
            RestartBlinking();
            update();
        };
        connect(this, &QLineEdit::textChanged, this, [this, redraw] {
            if (!laidOutCommand_) SetLong(text().size() >= kLongText);
            redraw();
        });
        connect(this, &QLineEdit::cursorPositionChanged, this, redraw);
        connect(this, &QLineEdit::selectionChanged, this, redraw);
        // An edit ends what can be redone; set, the text has no history.
        connect(this, &QLineEdit::textEdited, this, [this] { redoAvailable_ = false; });
    }

    // From this many characters on, the box draws its text itself. Below
    // it QLineEdit's whole-text work costs well under a millisecond.
    static constexpr qsizetype kLongText = 4096;

    // QLineEdit::setText, without laying out a long text whole first.
    void SetText(const QString& text)
    {
        if (text.size() >= kLongText) SetLong(true);
        setText(text);
        redoAvailable_ = false;
    }

    // Where the character at `offset` is drawn, in the box's coordinates.
    [[nodiscard]] QRect CharacterRect(int offset) const
    {
        const QString shown = text();
        if (offset < 0 || offset >= shown.size()) return {};
        if (IsLong()) {
            const Window window = LaidOut();
            const int local = offset - window.first;
            if (local < 0 || local >= window.layout->text().size()) return {};
            const QTextLine line = window.layout->lineAt(0);
            const qreal left = line.cursorToX(local);
            const qreal right = line.cursorToX(local + 1);
            return QRectF(window.topLeft.x() + std::min(left, right), window.topLeft.y(), std::abs(right - left),
                          line.height())
                .toAlignedRect();
        }
        // Measured from the cursor, whose place QLineEdit tells.
        const QFontMetrics metrics(font());
        const int cursorX = cursorRect().center().x();
        const int x = cursorX + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(cursorPosition()));
        return {x, cursorRect().top(), metrics.horizontalAdvance(shown.at(offset)), cursorRect().height()};
    }

    // The cursor position nearest to `point`, in the box's coordinates.
    [[nodiscard]] int PositionAt(const QPoint& point) const
    {
        if (!IsLong()) return const_cast<SkinTextBox*>(this)->cursorPositionAt(point); // not const in Qt 6.4
        const Window window = LaidOut();
        const int local = window.layout->lineAt(0).xToCursor(point.x() - window.topLeft.x());
        return std::clamp(window.first + local, 0, static_cast<int>(text().size()));
    }

    // Whether the box draws its text itself.
    [[nodiscard]] bool IsLong() const { return echoMode() == QLineEdit::NoEcho; }

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    // A line of text, as QLineEdit lays it out: inside the frame and its
    // one-pixel vertical margin, else it is cut at the top and bottom.
    bool Fits(const QFontMetricsF& metrics) const override
    {
        constexpr int kVerticalMargin = 1;
        return metrics.height() <= Contents().height() - 2 * kVerticalMargin;
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (!IsLong()) {
            firstShown_ = 0;
            shift_ = 0;
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
        const QRect contents = Contents();
        painter.setClipRect(contents);

        const Window window = ScrolledToCursor();
        const int shownLength = static_cast<int>(window.layout->text().size());
        QList<QTextLayout::FormatRange> selections;
        if (hasSelectedText()) {
            const int start = std::max(selectionStart() - window.first, 0);
            const int end = std::min(selectionEnd() - window.first, shownLength);
            if (start < end) {
                QTextLayout::FormatRange selected;
                selected.start = start;
                selected.length = end - start;
                selected.format.setBackground(palette().brush(QPalette::Highlight));
                selected.format.setForeground(palette().brush(QPalette::HighlightedText));
                selections << selected;
            }
        }
        painter.setPen(palette().color(QPalette::Text));
        window.layout->draw(&painter, window.topLeft, selections, contents);
        const int cursor = cursorPosition() - window.first;
        if (hasFocus() && !isReadOnly() && cursorShown_ && cursor >= 0 && cursor <= shownLength)
            window.layout->drawCursor(&painter, window.topLeft, cursor,
                                      style()->pixelMetric(QStyle::PM_TextCursorWidth));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Paste) && !IsLong() &&
            text().size() + QGuiApplication::clipboard()->text().size() >= kLongText)
            SetLong(true);
        if (!IsLong() || !LongTextKey(event)) QLineEdit::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (!IsLong()) {
            QLineEdit::contextMenuEvent(event);
            return;
        }
        // QLineEdit's menu, in its own words (and so its translations),
        // with its commands as this box does them for a long text.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const auto add = [this, menu](const char* caption, QKeySequence::StandardKey key, bool enabled, auto command) {
            QString text = QLineEdit::tr(caption);
            if (key != QKeySequence::UnknownKey)
                text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
            QAction* action = menu->addAction(text, this, command);
            action->setEnabled(enabled);
        };
        const bool editable = !isReadOnly();
        const bool selected = hasSelectedText();
        if (editable) {
            // Nothing to undo since the text was set is nothing modified
            // (the boxes never reset that mark); NoEcho hides redo's state.
            add("&Undo", QKeySequence::Undo, isModified(), [this] { WithTextLaidOut([this] { undo(); }); });
            add("&Redo", QKeySequence::Redo, redoAvailable_, [this] { WithTextLaidOut([this] { redo(); }); });
            menu->addSeparator();
            add("Cu&t", QKeySequence::Cut, selected, [this] { CutSelection(); });
        }
        add("&Copy", QKeySequence::Copy, selected, [this] { CopySelection(QClipboard::Clipboard); });
        if (editable) {
            add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
            add("Delete", QKeySequence::UnknownKey, selected, [this] { del(); });
        }
        menu->addSeparator();
        add("Select All", QKeySequence::SelectAll, selectedText().size() != text().size(), [this] { selectAll(); });
        menu->popup(event->globalPos());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (!IsLong() || event->button() == Qt::RightButton) {
            QLineEdit::mousePressEvent(event);
            return;
        }
        const int position = PositionAt(event->position().toPoint());
        if (event->button() == Qt::MiddleButton) {
            // X11's paste of the selection at the pointer.
            const QString selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
            if (!isReadOnly() && !selection.isEmpty()) {
                setCursorPosition(position);
                insert(selection);
            }
            return;
        }
        if (event->button() != Qt::LeftButton) return;
        if (event->modifiers() & Qt::ShiftModifier) {
            dragAnchor_ = Anchor();
            setSelection(dragAnchor_, position - dragAnchor_);
        } else {
            dragAnchor_ = position;
            setCursorPosition(position);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!IsLong()) {
            QLineEdit::mouseMoveEvent(event);
            return;
        }
        if (event->buttons() & Qt::LeftButton)
            setSelection(dragAnchor_, PositionAt(event->position().toPoint()) - dragAnchor_);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!IsLong()) {
            QLineEdit::mouseReleaseEvent(event);
            return;
        }
        if (event->button() == Qt::LeftButton) CopySelection(QClipboard::Selection);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!IsLong() || event->button() != Qt::LeftButton) {
            QLineEdit::mouseDoubleClickEvent(event);
            return;
        }
        const int position = PositionAt(event->position().toPoint());
        const int start = WordBoundary(position + 1, false);
        const int end = WordBoundary(start, true);
        dragAnchor_ = start;
        setSelection(start, end - start);
        CopySelection(QClipboard::Selection);
    }

    void dropEvent(QDropEvent* event) override
    {
        if (!IsLong() || isReadOnly() || !event->mimeData()->hasText()) {
            QLineEdit::dropEvent(event);
            return;
        }
        setCursorPosition(PositionAt(event->position().toPoint()));
        insert(event->mimeData()->text());
        event->acceptProposedAction();
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (!IsLong()) return QLineEdit::inputMethodQuery(query);
        if (query == Qt::ImHints) return static_cast<int>(hints_); // not those of NoEcho, a password's
        if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
            const Window window = LaidOut();
            const int position = query == Qt::ImCursorRectangle ? cursorPosition() : Anchor();
            const QTextLine line = window.layout->lineAt(0);
            const int local = std::clamp(position - window.first, 0, static_cast<int>(window.layout->text().size()));
            // The rectangle QLineEdit gives: the cursor and a margin.
            const int x = qRound(window.topLeft.x() + line.cursorToX(local));
            const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth);
            return QRect(x - 5, qRound(window.topLeft.y()), width + 9, qRound(line.height()) + 1);
        }
        return QLineEdit::inputMethodQuery(query);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        cursorShown_ = true;
        RestartBlinking();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        blinking_.stop();
        update();
    }
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != blinking_.timerId()) {
            QLineEdit::timerEvent(event);
            return;
        }
        if (!IsLong() || !hasFocus()) {
            blinking_.stop();
            return;
        }
        cursorShown_ = !cursorShown_;
        update();
    }

private:
    // The part of the text that is laid out, and where it is drawn.
    struct Window {
        std::unique_ptr<QTextLayout> layout;
        int first = 0;   // the index of its first character in the whole text
        QPointF topLeft; // where its line starts, in the box's coordinates
    };

    // QLineEdit::setEchoMode, keeping the box's input-method hints (it sets
    // a password's for NoEcho).
    void SetEchoMode(EchoMode mode)
    {
        setEchoMode(mode);
        setInputMethodHints(hints_);
    }

    void SetLong(bool isLong)
    {
        if (IsLong() == isLong) return;
        SetEchoMode(isLong ? QLineEdit::NoEcho : QLineEdit::Normal);
        firstShown_ = 0;
        shift_ = 0;
        RestartBlinking();
    }

    // Runs `command` with the whole text laid out again: undo and redo
    // refuse to run when nothing is shown, or clear the whole text.
    template <typename Command> void WithTextLaidOut(Command command)
    {
        laidOutCommand_ = true;
        SetEchoMode(QLineEdit::Normal);
        command();
        redoAvailable_ = isRedoAvailable();
        laidOutCommand_ = false;
        SetLong(text().size() >= kLongText);
    }

    // A long text's keys that QLineEdit does with its layout, or not at all
    // when nothing is shown. False for the keys QLineEdit still does right.
    bool LongTextKey(QKeyEvent* event)
    {
        const int cursor = cursorPosition();
        // The keys that move, select or delete to the next or previous
        // character or word.
        enum class Does { Move, Select, Remove };
        struct BoundaryKey {
            QKeySequence::StandardKey key;
            Does does;
            bool word;
            bool forward;
        };
        static constexpr BoundaryKey kBoundaryKeys[] = {
            {QKeySequence::MoveToNextChar, Does::Move, false, true},
            {QKeySequence::MoveToPreviousChar, Does::Move, false, false},
            {QKeySequence::SelectNextChar, Does::Select, false, true},
            {QKeySequence::SelectPreviousChar, Does::Select, false, false},
            {QKeySequence::MoveToNextWord, Does::Move, true, true},
            {QKeySequence::MoveToPreviousWord, Does::Move, true, false},
            {QKeySequence::SelectNextWord, Does::Select, true, true},
            {QKeySequence::SelectPreviousWord, Does::Select, true, false},
            {QKeySequence::Delete, Does::Remove, false, true},
            {QKeySequence::DeleteEndOfWord, Does::Remove, true, true},
            {QKeySequence::DeleteStartOfWord, Does::Remove, true, false},
        };
        const auto found = std::ranges::find_if(
            kBoundaryKeys, [event](const BoundaryKey& entry) { return event->matches(entry.key); });
        if (found != std::end(kBoundaryKeys)) {
            const int position =
                found->word ? WordBoundary(cursor, found->forward) : CharacterBoundary(cursor, found->forward);
            switch (found->does) {
            case Does::Move:
                if (!found->word && hasSelectedText() && ArrowGoesToSelectionEdge())
                    setCursorPosition(found->forward ? selectionEnd() : selectionStart());
                else
                    setCursorPosition(position);
                break;
            case Does::Select: {
                const int anchor = Anchor();
                setSelection(anchor, position - anchor);
                break;
            }
            case Does::Remove:
                if (isReadOnly()) break;
                // Through a selection, which an undo brings back with the
                // cursor where QLineEdit's undo puts it: a word's selection
                // ends at the word's far end, as QLineEdit selects it; a
                // character's at the cursor (QLineEdit removes that one
                // without selecting it, and its undo brings back no
                // selection).
                if (!hasSelectedText()) {
                    if (found->word)
                        setSelection(cursor, position - cursor);
                    else
                        setSelection(position, cursor - position);
                }
                del();
                break;
            }
        } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
            if (isReadOnly()) return true;
            selectAll();
            CutSelection();
        } else if (event->matches(QKeySequence::Copy)) {
            CopySelection(QClipboard::Clipboard);
        } else if (event->matches(QKeySequence::Cut)) {
            CutSelection();
        } else if (event->matches(QKeySequence::Undo)) {
            WithTextLaidOut([this] { undo(); });
        } else if (event->matches(QKeySequence::Redo)) {
            WithTextLaidOut([this] { redo(); });
        } else {
            return false;
        }
        event->accept();
        return true;
    }

    // Whether an arrow key with a selection moves the cursor to the
    // selection's edge (the X11 keyboard scheme) rather than a character on
    // from the cursor: asked of a QLineEdit once, as the platform theme
    // that tells is not public.
    static bool ArrowGoesToSelectionEdge()
    {
        static const bool toEdge = [] {
            QLineEdit probe(QStringLiteral("ab"));
            probe.setSelection(0, 1); // the cursor after "a"
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(&probe, &right);
            return probe.cursorPosition() == 1;
        }();
        return toEdge;
    }

    void CopySelection(QClipboard::Mode mode) const
    {
        if (!hasSelectedText()) return;
        if (mode == QClipboard::Selection && !QGuiApplication::clipboard()->supportsSelection()) return;
        QGuiApplication::clipboard()->setText(selectedText(), mode);
    }
    void CutSelection()
    {
        if (isReadOnly() || !hasSelectedText()) return;
        CopySelection(QClipboard::Clipboard);
        del();
    }

    // The next or previous place the cursor may stand (not inside a
    // surrogate pair or a character with its combining marks).
    [[nodiscard]] int CharacterBoundary(int from, bool forward) const
    {
        constexpr int kReach = 32; // further than any cluster a number has
        const QString whole = text();
        const int start = std::max(from - kReach, 0);
        const int end = std::min(from + kReach, static_cast<int>(whole.size()));
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, whole.mid(start, end - start));
        clusters.setPosition(from - start);
        const qsizetype next = forward ? clusters.toNextBoundary() : clusters.toPreviousBoundary();
        if (next < 0) return forward ? end : start;
        return start + static_cast<int>(next);
    }
    // The start of the next or of this (else the previous) word, as
    // QLineEdit's Ctrl+arrows move; the text's ends count as starts.
    [[nodiscard]] int WordBoundary(int from, bool forward) const
    {
        const QString whole = text();
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, whole);
        words.setPosition(from);
        for (qsizetype at = forward ? words.toNextBoundary() : words.toPreviousBoundary(); at >= 0;
             at = forward ? words.toNextBoundary() : words.toPreviousBoundary()) {
            if (at == 0 || at == whole.size() || (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
                return static_cast<int>(at);
        }
        return forward ? static_cast<int>(whole.size()) : 0;
    }

    // The end of the selection that stays where it is when it grows.
    [[nodiscard]] int Anchor() const
    {
        if (!hasSelectedText()) return cursorPosition();
        return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
    }

    // Where the text line lies inside the frame, as QLineEdit places it.
    [[nodiscard]] QRect Contents() const
    {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    }
    [[nodiscard]] QRect Line() const
    {
        constexpr int kHorizontalMargin = 2; // QLineEdit's, between frame and text
        const QRect contents = Contents();
        const int height = fontMetrics().height();
        return {contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
                contents.width() - 2 * kHorizontalMargin, height};
    }

    // As many characters as could be shown, and more: each is drawn at
    // least a quarter of a pixel wide.
    [[nodiscard]] int Span() const { return 4 * std::max(Line().width(), 1) + 64; }

    // A layout of `count` characters from `first`, both moved off the
    // middle of a surrogate pair.
    [[nodiscard]] std::unique_ptr<QTextLayout> LayOut(int& first, int count) const
    {
        const QString whole = text();
        first = std::clamp(first, 0, static_cast<int>(whole.size()));
        if (first > 0 && first < whole.size() && whole.at(first).isLowSurrogate()) --first;
        int end = std::min(first + count, static_cast<int>(whole.size()));
        if (end < whole.size() && whole.at(end).isLowSurrogate()) ++end;
        auto layout = std::make_unique<QTextLayout>(whole.mid(first, end - first), font(), this);
        QTextOption option;
        option.setTextDirection(layoutDirection());
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
        return layout;
    }

    // The shown part as it was last scrolled.
    [[nodiscard]] Window LaidOut() const
    {
        Window window;
        window.first = firstShown_;
        window.layout = LayOut(window.first, Span());
        window.topLeft = TopLeft();
        return window;
    }
    [[nodiscard]] QPointF TopLeft() const
    {
        const QRect line = Line();
        return {line.x() - shift_, static_cast<qreal>(line.y())};
    }

    // Scrolls as QLineEdit scrolls (its paint event), with the offset
    // counted from the first laid-out character: no further than needed to
    // show the cursor, which then stands at the left or right edge, and
    // with no empty space after the text's end while text is hidden
    // before the start. Gives the shown part as scrolled.
    Window ScrolledToCursor()
    {
        const int cursor = cursorPosition();
        const int width = Line().width();
        if (cursor < firstShown_) {
            firstShown_ = cursor;
            shift_ = 0;
        }
        int first = firstShown_;
        std::unique_ptr<QTextLayout> shown = LayOut(first, Span());
        if (first != firstShown_) shift_ = 0;
        firstShown_ = first;
        const QTextLine line = shown->lineAt(0);
        const int end = firstShown_ + static_cast<int>(shown->text().size());
        constexpr int kBeyond = std::numeric_limits<int>::max() / 2;
        const qreal cursorX = cursor <= end ? line.cursorToX(cursor - firstShown_) - shift_ : kBeyond;
        if (cursorX < 0) {
            firstShown_ = cursor;
            shift_ = 0;
        } else if (cursorX >= width) {
            ScrollTo(cursor, width - 1);
        } else if (end == text().size() && (firstShown_ > 0 || shift_ > 0) &&
                   qRound(line.naturalTextWidth()) + 1 - shift_ < width) {
            ScrollTo(end, width - 2);
        } else {
            return {std::move(shown), firstShown_, TopLeft()};
        }
        return LaidOut();
    }

    // Shows the text so that the cursor place `position` stands `x`
    // pixels from the line's left edge, or from the text's start when all
    // before it is narrower.
    void ScrollTo(int position, int x)
    {
        int start = position - Span();
        const std::unique_ptr<QTextLayout> before = LayOut(start, position - start);
        const QTextLine line = before->lineAt(0);
        const qreal hidden = qRound(line.cursorToX(position - start)) - x; // what lies left of the edge
        if (hidden <= 0) {
            firstShown_ = start;
            shift_ = 0;
            return;
        }
        int local = line.xToCursor(hidden, QTextLine::CursorBetweenCharacters);
        while (local > 0 && line.cursorToX(local) > hidden)
            local = CharacterBoundary(start + local, false) - start;
        firstShown_ = start + local;
        shift_ = hidden - line.cursorToX(local);
    }

    void RestartBlinking()
    {
        const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        if (period > 0 && IsLong() && hasFocus())
            blinking_.start(period, this);
        else
            blinking_.stop();
    }

    Qt::InputMethodHints hints_;
    int firstShown_ = 0; // the first character laid out
    qreal shift_ = 0;    // how much of it and those after lies left of the line
    int dragAnchor_ = 0;
    bool cursorShown_ = true;
    bool laidOutCommand_ = false;
    bool redoAvailable_ = false; // known only after an undo or redo
    QBasicTimer blinking_;
};

// A push button whose whole face is its back colour, with a bevel on its
// outermost pixels and a focus frame inside it.
class SkinButton final : public SkinControl<QPushButton> {
public:
    using SkinControl::SkinControl;

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::ButtonText; }

    // The caption's ink, drawn centred, stays inside the focus frame.
    bool Fits(const QFontMetricsF& metrics) const override
    {
        const QRectF inside = QRectF(rect()).adjusted(kInside, kInside, -kInside, -kInside);
        const QRectF layout = metrics.boundingRect(QRectF(rect()), Qt::AlignCenter, text());
        const QRectF ink = metrics.tightBoundingRect(text()).translated(layout.left(), layout.top() + metrics.ascent());
        return inside.contains(ink);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Button);
        const QColor light = face.lighter(150);
        const QColor dark = face.darker(200);
        const bool sunken = isDown();

        // Filled rather than stroked: at a fractional or double scale a
        // stroked line lands a device pixel inside the edge.
        painter.fillRect(rect(), face);
        const QRectF r = rect(); // QRectF: right() and bottom() are the outer edges
        const qreal line = 1.0;  // layout pixels
        const QRectF top(r.left(), r.top(), r.width(), line);
        const QRectF left(r.left(), r.top(), line, r.height());
        const QRectF bottom(r.left(), r.bottom() - line, r.width(), line);
        const QRectF right(r.right() - line, r.top(), line, r.height());
        painter.fillRect(top, sunken ? dark : light);
        painter.fillRect(left, sunken ? dark : light);
        painter.fillRect(bottom, sunken ? light : dark);
        painter.fillRect(right, sunken ? light : dark);

        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(sunken ? rect().translated(1, 1) : rect(), Qt::AlignCenter, text());
        // In the highlight colour: a frame in the text colour is hard to
        // see on a dark face.
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(QRectF(rect()).adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset));
        }
    }

private:
    // The focus frame's centre line, and the first pixel inside it (the
    // frame's pen is two pixels wide).
    static constexpr qreal kFrameInset = 4;
    static constexpr qreal kInside = kFrameInset + 1;
};

// The operator of an operator button; none for the other buttons.
std::optional<Operator> OperatorOf(Role role)
{
    switch (role) {
    case Role::Add: return Operator::Add;
    case Role::Subtract: return Operator::Subtract;
    case Role::Multiply: return Operator::Multiply;
    case Role::Divide: return Operator::Divide;
    default: return std::nullopt;
    }
}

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
    explicit AccessibleTextBox(SkinTextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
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
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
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
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (offset == -2) offset = cursorPosition();
        return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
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
    [[nodiscard]] SkinTextBox* Box() const { return static_cast<SkinTextBox*>(widget()); }
};

// The text boxes' interface above, and the window's: Qt gives a top-level
// plain QWidget the accessible role of a client area ("filler" to AT-SPI);
// screen readers look for a window ("frame"), named by its caption, which
// QAccessibleWidget takes from the window title. Anything else is Qt's.
QAccessibleInterface* AccessibleControl(const QString&, QObject* object)
{
    if (auto* box = dynamic_cast<SkinTextBox*>(object)) return new AccessibleTextBox(box);
    auto* window = dynamic_cast<Form1*>(object);
    if (window == nullptr || !window->isWindow()) return nullptr;
    return new QAccessibleWidget(window, QAccessible::Window);
}

} // namespace

std::future<QImage> DecodePicture(const SkinLayout& skin)
{
    const QScreen* screen = QGuiApplication::primaryScreen(); // may be null
    const bool highDensity = screen != nullptr && screen->devicePixelRatio() > 1.0;
    const std::string_view resource = highDensity ? skin.picture.resource2x : skin.picture.resource;
    return std::async(std::launch::async, [resource, highDensity] {
        QImage picture = ReadImage(resource, "jpeg");
        picture.setDevicePixelRatio(highDensity ? 2.0 : 1.0);
        return picture;
    });
}

Form1::Form1(const SkinLayout& skin, QWidget* parent) : Form1(skin, DecodePicture(skin), parent) {}

Form1::Form1(const SkinLayout& skin, std::future<QImage> picture, QWidget* parent)
    : QWidget(parent), skin_(skin), decimalSeparator_(QLocale::system().decimalPoint().toStdString())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(skin.caption));
    static const bool accessibleControlsInstalled = [] {
        QAccessible::installFactory(AccessibleControl);
        return true;
    }();
    (void)accessibleControlsInstalled;
    setFixedSize(Pixels(skin.clientWidth), Pixels(skin.clientHeight));

    // Made first, so that every control lies above it. On a screen of scale
    // above 1 the picture of twice the size is drawn in the same place. It
    // is put in once the controls are made, while which it is decoded.
    auto* image = new QLabel(this);
    image->setObjectName(ToQString(skin.picture.name));
    image->setAccessibleName(ToQString(skin.picture.accessibleName));
    image->setGeometry(0, 0, skin.picture.widthPixels, skin.picture.heightPixels);
    image->setFocusPolicy(Qt::NoFocus);

    std::vector<std::pair<int, QWidget*>> tabOrder;
    std::optional<InstalledFamilies> installedFamilies;
    QHash<const FontSpec*, QFont> fonts; // controls share the skin's few fonts
    for (const ControlLayout& control : skin.controls) {
        std::optional<QFont> font;
        if (control.font != nullptr) {
            if (!fonts.contains(control.font)) {
                if (!installedFamilies) installedFamilies = InstalledFamilies::Read();
                fonts.insert(control.font, ToQFont(*control.font, *installedFamilies));
            }
            font = fonts.value(control.font);
        }
        const QColor back = ToQColor(control.back);
        QWidget* widget = nullptr;
        if (IsTextBox(control.role)) {
            auto* box = new SkinTextBox(back, font, this);
            box->setMaxLength(std::numeric_limits<int>::max());
            box->setGeometry(PixelRect(control));
            box->ApplySkin();
            boxes_.at(BoxIndex(control.role)) = box;
            widget = box;
        } else {
            auto* button = new SkinButton(back, font, this);
            button->setText(ToQString(control.caption));
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setGeometry(PixelRect(control));
            button->ApplySkin();
            connect(button, &QPushButton::clicked, this, [this, role = control.role] { RunCommand(role); });
            widget = button;
        }
        widget->setObjectName(ToQString(control.name));
        widget->setAccessibleName(ToQString(control.accessibleName));
        widget->setFocusPolicy(Qt::StrongFocus);
        controls_.push_back(widget);
        tabOrder.emplace_back(control.tabPosition, widget);
    }

    std::ranges::sort(tabOrder, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    if (!tabOrder.empty()) tabOrder.front().second->setFocus();

    image->setPixmap(QPixmap::fromImage(picture.get()));
}

std::string Form1::Read(Box box) const
{
    return boxes_.at(static_cast<std::size_t>(box))->text().toStdString();
}

void Form1::Replace(Box box, std::string_view text)
{
    // QLineEdit leaves the cursor at the end of a text set and scrolls
    // there: a long result would show its end and hide its sign.
    auto* const edit = static_cast<SkinTextBox*>(boxes_.at(static_cast<std::size_t>(box)));
    edit->SetText(ToQString(text));
    edit->setCursorPosition(0);
}

void Form1::RunCommand(Role role)
{
    // An assistive tool's action reaches a button whatever blocks it.
    if (showingError_) return;
    if (const std::optional<Operator> op = OperatorOf(role)) {
        try {
            RunOperator(*this, *op, decimalSeparator_);
        } catch (const ArithmeticError& error) {
            ShowError(error);
        }
    } else if (role == Role::Clear) {
        ClearAll(*this);
    } else if (role == Role::Close) {
        CloseProgram();
    }
}

void Form1::ShowError(const ArithmeticError& error)
{
    std::string_view message = skin_.errors.invalidOperation;
    if (error.kind() == ArithmeticError::DivisionByZero) message = skin_.errors.divisionByZero;
    if (error.kind() == ArithmeticError::Overflow) message = skin_.errors.overflow;

    // The box is not modal to the toolkit: Qt drops the close request of a
    // window that a modal box blocks (the frame's close would be lost), and
    // assistive tools could still press its buttons. The window's controls
    // are disabled instead, which blocks mouse and keyboard and tells
    // assistive tools, and commands are refused while the box is up. No
    // event loop waits for the answer here: a press that came from an
    // assistive tool gets its reply at once.
    QWidget* focused = focusWidget(); // this window's, active or not
    showingError_ = true;
    SetControlsEnabled(false);
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), ToQString(message), QMessageBox::Ok, this);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, focused = QPointer<QWidget>(focused)] {
        SetControlsEnabled(true);
        showingError_ = false;
        // Disabling took the focus from the control: it gets it back, and
        // the keyboard comes back to this window (a box that was not modal
        // does not hand it back by itself).
        activateWindow();
        if (focused != nullptr) focused->setFocus();
    });
    box->show();
}

void Form1::SetControlsEnabled(bool enabled)
{
    for (QWidget* control : controls_)
        control->setEnabled(enabled);
}

// Closing the window ends the program, also while an error box is up.
void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    CloseProgram();
}

void CloseProgram() { QCoreApplication::exit(0); }

void ConfigureApplication(const SkinLayout& skin)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(CALC_VERSION_TEXT));
    // From Debian's Qt translations where installed; else the texts stay
    // English, the language Qt's own texts are written in, which needs none.
    static QTranslator toolkitTexts;
    QCoreApplication::removeTranslator(&toolkitTexts);
    if (skin.language != "en" &&
        toolkitTexts.load(QLocale(ToQString(skin.language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTexts);
    QGuiApplication::setDesktopFileName(ToQString(skin.desktopFileName));
    // The icon files up to the first one as large as the icon is drawn on
    // this screen (64 layout pixels), so that a high-density screen gets a
    // sharp one and scale 1 reads only the 64-pixel file.
    constexpr int kIconPixels = 64;
    const int needed = static_cast<int>(std::ceil(kIconPixels * qGuiApp->devicePixelRatio()));
    QIcon icon;
    for (const IconFile& file : skin.icons) {
        if (file.pixels < kIconPixels) continue;
        // Not QIcon::addFile, which asks every image plugin what the file is.
        icon.addPixmap(QPixmap::fromImage(ReadImage(file.resource, "png")));
        if (file.pixels >= needed) break;
    }
    QGuiApplication::setWindowIcon(icon);
}

namespace {

const char* g_programName = "calculator";

// The value of an environment variable; empty when it is unset.
std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The display the platform plugin was to open, for the one line said when
// it cannot be opened.
std::string DisplayName()
{
    std::string name;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const std::string_view value = Environment(variable); !value.empty())
            name += std::string(name.empty() ? "" : ", ") + variable + "=" + std::string(value);
    return name;
}

// What Qt said while the platform plugin started, as it would print it.
std::vector<std::string> g_startupMessages;
// The platform plugins Qt looked for and did not find.
std::vector<std::string> g_missingPlugins;

// The Debian package that brings a platform plugin of Qt's.
std::string_view PluginPackage(std::string_view plugin)
{
    if (plugin.starts_with("wayland")) return "qt6-wayland";
    for (const std::string_view ownPlugin : {"xcb", "offscreen", "minimal", "vnc", "linuxfb", "eglfs", "vkkhrdisplay"})
        if (plugin == ownPlugin) return "libqt6gui6";
    return {};
}

// ": Qt's platform plugin "wayland" is not installed (Debian package
// qt6-wayland)", for each plugin Qt did not find; empty when it found all.
std::string MissingPluginsText()
{
    std::string text;
    for (const std::string& plugin : g_missingPlugins) {
        text += text.empty() ? ": " : "; ";
        text += "Qt's platform plugin \"" + plugin + "\" is not installed";
        if (const std::string_view package = PluginPackage(plugin); !package.empty())
            text += " (Debian package " + std::string(package) + ")";
    }
    return text;
}

// While the platform plugin starts, its messages (such as xcb's "could not
// connect to display" or Wayland's "Failed to create wl_display") are held
// back: once a window can be opened they are said as they came; the fatal
// error Qt raises when no plugin can open the display, which would abort
// the program with a page of advice on reinstalling it, becomes one line
// and exit status 1 instead.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window on the display (%s)%s\n", g_programName,
                     DisplayName().c_str(), MissingPluginsText().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Qt 6.4's words when a plugin named by QT_QPA_PLATFORM or chosen for
    // the display is not there.
    static const QRegularExpression notFound(QStringLiteral("^Could not find the Qt platform plugin \"([^\"]+)\""));
    if (const QRegularExpressionMatch match = notFound.match(message); match.hasMatch())
        g_missingPlugins.push_back(match.captured(1).toStdString());
    g_startupMessages.push_back(qFormatLogMessage(type, context, message).toStdString());
}

} // namespace

int RunCalculator(int argc, char** argv, const SkinLayout& skin)
{
    if (argc > 0 && argv[0] != nullptr) g_programName = argv[0];
    // No arguments: neither the program's own nor Qt's (-platform,
    // -qwindowtitle, -stylesheet FILE, ...), which QApplication would take
    // from the command line. Qt's environment variables still count.
    if (argc > 1) {
        const std::string_view path = g_programName;
        const std::string_view name = path.substr(path.find_last_of('/') + 1);
        std::fprintf(stderr, "%.*s %s: takes no arguments, and was given %d\n", static_cast<int>(name.size()),
                     name.data(), CALC_VERSION_TEXT, argc - 1);
        return 2;
    }
    if (DisplayName().empty()) {
        std::fprintf(stderr,
                     "%s: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     g_programName);
        return 1;
    }

    // Fontconfig's initialisation (reading the system's and the user's
    // configuration, which Qt's font database would otherwise wait for on
    // this thread when the first widget is made) runs beside Qt's start and
    // ends before the first widget is made. The picture is decoded on
    // another thread from when QApplication is made (decoding it beside
    // QApplication's construction as well crashed one start in four in a
    // trial) until the window's controls are made.
    std::thread fontconfig([] { FcInit(); });

    const QtMessageHandler previousHandler = qInstallMessageHandler(StartupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const std::string& message : g_startupMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    g_startupMessages.clear();
    std::future<QImage> picture = DecodePicture(skin);
    ConfigureApplication(skin);
    fontconfig.join();
    Form1 window(skin, std::move(picture));
    window.show();
    const int status = QApplication::exec();
    // Torn down, Qt 6.4's Wayland client now and then waits for ever for its
    // event thread, which sits reading events that no longer come, and the
    // closed program never ends. Nothing is left to save, so on Wayland the
    // program ends here. On X11 the teardown runs: it hands the clipboard
    // to a clipboard manager.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace calc

// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A QLineEdit for texts of any length. It owns how a long text is drawn,
// scrolled, measured and edited; it knows nothing of skins or of the
// calculator.
//
// A long text (kLongText characters or more) is laid out, drawn and
// measured by the edit itself, only around the part that is shown, to the
// pixel where QLineEdit would draw it. A long text that the bidirectional
// algorithm shows out of the order it is kept in (right-to-left letters,
// digits of Arabic script between blanks), or with right-to-left text in
// what an input method composes, is laid out as one line, as QLineEdit lays
// it out: its parts move across the line as a whole, and a part alone is
// not laid out as the whole line has it. Far from the cursor its long runs
// of digits and Hebrew letters stand condensed (long_line_condensed.cpp). Once long, the text stays drawn by
// the edit while it is edited, also below kLongText (QLineEdit would take up
// its scrolling where it left it); a text set by setText is drawn by
// QLineEdit again when all of it fits the line. Qt 6.4's
// QLineEdit lays out its whole text again on every edit and every change
// of the selection, measures it whole again on every paint and draws every
// glyph of it: with a mebibyte of digits a key took a sixth of a second and
// each blink of the cursor a third (bench/textbox_bench.cpp). For a long text the edit sets
// QLineEdit's echo mode to NoEcho, in which QLineEdit lays out nothing but
// still keeps, edits and reports the text; the edit then does what that mode
// turns off or does without a layout: drawing, mouse positions, cursor
// moves, copy, the context menu, the text an input method composes and
// where composing ends, the cursor rectangle for input methods, and
// character places for screen readers. Home and End stay QLineEdit's;
// Select All is QLineEdit's, with the end of the step being typed marked.
//
// At every length the edit makes its users' edits itself (typing, pasting,
// dropping, deleting, cutting, input-method commits, undo and redo) and
// keeps their history in an EditHistory, grouped as QLineEdit's. QLineEdit's
// own history costs 20 bytes a character and undoes only with the text laid
// out whole (and in NoEcho mode not at all). The public slots insert(),
// del(), backspace(), cut(), paste(), undo() and redo() are QLineEdit's and
// bypass that history: use Undo() and Redo(). A text set by setText or by a
// path the edit does not make itself (a text dragged out of it) starts the
// history again, as setText does in QLineEdit.
// tests/long_line_edit_test.cpp holds it to QLineEdit's behaviour.
//
// One class, its members in five files by concern: long_line_edit.cpp the
// widget (events, painting, switching between QLineEdit's drawing and the
// edit's own), long_line_edit_editing.cpp the edits (commands, history and
// the signals they send), long_line_geometry.cpp the line (what is laid
// out, where each character stands, the view's scroll),
// long_line_measures.cpp what the font tells of the characters (advances,
// kerning, the ink's reach) and long_line_condensed.cpp the whole line of a
// text of both directions, laid out condensed far from the cursor in the
// order line_bidi.h finds.
#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTextLayout>

#include "edit_history.h"
#include "line_bidi.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calc {

// Whether `direction` is that of a bidirectional control: an embedding,
// an override, an isolate or the end of one.
constexpr bool IsBidirectionalControl(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI: return true;
    default: return false;
    }
}

class LongLineEdit : public QLineEdit {
public:
    explicit LongLineEdit(QWidget* parent = nullptr);

    // From this many characters on, the edit draws its text itself. Below
    // it QLineEdit's whole-text work costs well under a millisecond.
    static constexpr qsizetype kLongText = 4096;

    // QLineEdit::setText, without laying out a long text whole first.
    void SetText(const QString& text);

    // QLineEdit's setText and setMaxLength start QLineEdit's history again,
    // also when the text stays the same; these start the edit's again too.
    // (Called through a pointer to QLineEdit they are QLineEdit's own,
    // which keep the edit's history when the text stays the same.)
    void setText(const QString& text) { SetText(text); }
    void setMaxLength(int length);

    // Where the character at `offset` is drawn, in the edit's coordinates.
    [[nodiscard]] QRect CharacterRect(int offset) const;

    // Where the characters from `start` to before `end` are drawn, in the
    // edit's coordinates, in one pass over their glyphs: those of a long
    // text that are laid out (the shown part, or the whole line). Null for
    // none.
    [[nodiscard]] QRect RangeRect(int start, int end) const;

    // The character drawn at `point`, in the edit's coordinates; the
    // text's end past its last character.
    [[nodiscard]] int CharacterAt(const QPoint& point) const;

    // Whether the edit draws its text itself.
    [[nodiscard]] bool IsLong() const;

    // Undo and redo as QLineEdit's, from the edit's own history.
    void Undo();
    void Redo();
    [[nodiscard]] bool CanUndo() const;
    [[nodiscard]] bool CanRedo() const;

protected:
    // Where the text line lies inside the frame, as QLineEdit places it.
    [[nodiscard]] QRect Contents() const;

    void paintEvent(QPaintEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override;

    void contextMenuEvent(QContextMenuEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;

    void mouseMoveEvent(QMouseEvent* event) override;

    void mouseReleaseEvent(QMouseEvent* event) override;

    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The part of the text that is laid out, and where it is drawn.
    // Characters [whole, whole + length) of the text, at `local` on in a
    // layout: as they are, or condensed into one character as wide as they
    // are shown.
    struct Piece {
        int whole = 0;
        int local = 0;
        int length = 0;
        bool condensed = false;
    };
    struct Window {
        std::shared_ptr<const QTextLayout> layout;
        int first = 0;   // the index of its first character in the whole text
        QPointF topLeft; // where its line starts, in the edit's coordinates
        // The pieces of a condensed whole line, in the text's order; none
        // for a layout of the text from `first` on, as it is.
        std::shared_ptr<const std::vector<Piece>> pieces;
        // The place in the layout of the place `offset` in the text (one
        // in a condensed piece: its start, or its end past it), and back.
        [[nodiscard]] int Local(int offset) const;
        [[nodiscard]] int Whole(int local) const;
        // Whether the character at `offset`, if there is one, is laid out
        // as it is.
        [[nodiscard]] bool Holds(int offset) const;
    };

    // QLineEdit::setEchoMode, keeping the edit's input-method hints (it sets
    // a password's for NoEcho).
    void SetEchoMode(EchoMode mode);

    void SetLong(bool isLong);

    // What the edit does as its text changes, its cursor moves and its
    // selection changes (called by the signals, or by Quietly's body).
    void FollowTextChange();
    void FollowCursorMove();
    void Redraw();

    // Runs `body`, which edits, with the edit's signals and what it tells
    // screen readers held back, then sends them once, as QLineEdit sends
    // them for one of its own edits (Edit: the text, the selection, the
    // cursor) or for its undo and redo (Undo: the cursor, the text, then the
    // selection if there was one). Screen readers hear the body's changes
    // of the text if `textChanges` is Sent (QLineEdit's undo tells of none);
    // of its moves and selections only the outcome. The edit's own
    // following of each change is the body's to call. Inside another, the
    // outer one tells.
    enum class SignalOrder { Edit, Undo };
    enum class HeldTextChanges { Dropped, Sent };
    void Quietly(SignalOrder order, HeldTextChanges textChanges, const std::function<void()>& body);
    // selectionChanged and cursorPositionChanged, with what QLineEdit tells
    // screen readers as it sends them.
    void TellSelectionChanged();
    void TellCursorMoved(int from, int to);

    // Runs `edit`, which changes the text through the functions below: its
    // own moves of the cursor start no new undo step.
    void Edit(const std::function<void()>& edit);

    // Replaces `removed` characters from `position` with `inserted`, the
    // cursor after them. Small changes go through QLineEdit's insert and
    // del, which tell screen readers just what changed; large ones through
    // setText, as QLineEdit's insert records a command per character.
    void Change(int position, int removed, const QString& inserted);
    // Runs `change`, which changes the text from `position` on, inserting
    // `inserted`: the view stays where QLineEdit's scroll keeps it.
    void KeepingTheView(int position, const QString& inserted, const std::function<void()>& change);
    void ApplyChange(int position, int removed, const QString& inserted);

    // QLineEdit's edits, with their history recorded as QLineEdit records
    // it.
    void RemoveSelected();
    void Insert(const QString& inserted);
    void Paste(QClipboard::Mode mode);
    void Backspace();
    void Delete();
    void DeleteSelected();
    void Apply(const std::optional<EditHistory::Step>& step);
    void SelectAll();
    void SelectToWordEdge(bool forward);
    void SelectTo(int anchor, int position);

    [[nodiscard]] EditHistory::Caret CaretNow() const;
    // Puts the cursor and the selection back as `caret` has them.
    void SetCaret(const EditHistory::Caret& caret);

    // The place nearest to `point` as QLineEdit counts it while an input
    // method composes: with the composed text standing at the cursor.
    [[nodiscard]] int ComposedPositionAt(const QPoint& point) const;
    // Whether `point` is on the composed text (or at either end of it),
    // where QLineEdit hands the mouse to the input method.
    [[nodiscard]] bool OnComposedText(const QPoint& point) const;
    // As QLineEdit before it moves the cursor or the selection: the input
    // method is asked to commit what it composes, and what it then still
    // composes goes. QLineEdit does it itself for a short text.
    void EndComposing();
    // QLineEdit moves the cursor to places counted with the composed text
    // and then, with no input method running, drops that text: its cursor
    // can then stand past the end, where it is put back.
    void KeepCursorInText();
    // What the input method composed goes, as in QLineEdit's commitPreedit
    // (the cursor's place in it too).
    void ForgetComposed();
    // ComposedPositionAt, then EndComposing: where a click puts the cursor.
    int PositionCommitted(const QPoint& point);

    // The keys that edit, at every length: false for the others.
    bool EditKey(QKeyEvent* event);

    // What a key types, as QLineEdit would type it: asked of an empty
    // QLineEdit, so that which keys type stays the toolkit's.
    static QString TypedBy(const QKeyEvent& event);

    // A long text's keys that QLineEdit does with its layout, or not at all
    // when nothing is shown. False for the keys QLineEdit still does right.
    bool LongTextKey(QKeyEvent* event);

    // Whether an arrow key with a selection moves the cursor to the
    // selection's edge (the X11 keyboard scheme) rather than a character on
    // from the cursor: asked of a QLineEdit once, as the platform theme
    // that tells is not public.
    static bool ArrowGoesToSelectionEdge();

    // Whether a word deletion with a selection deletes the selection alone
    // (Qt 6.8) rather than growing it to the word's edge first (Qt 6.4):
    // asked of a QLineEdit once.
    static bool WordDeleteTakesTheSelection(bool forward);

    void CopySelection(QClipboard::Mode mode) const;
    void CutSelection();

    // The next or previous place the cursor may stand (not inside a
    // surrogate pair or a character with its combining marks).
    [[nodiscard]] int CharacterBoundary(int from, bool forward) const;
    // The start of the character that `at` stands in (a layout that
    // starts at a combining mark shapes it on a dotted circle).
    [[nodiscard]] int CharacterStart(int at) const;
    // Where a part laid out from about `at` starts: just after the blank
    // before it, where one stands a few characters back (a layout that
    // starts inside a ligature, as of "ffi", shapes it otherwise), or else
    // at the start of its character.
    [[nodiscard]] int ShapingStart(int at) const;
    // Where QLineEdit's Ctrl+arrows move from `from`: on past a word or a
    // run of separators and the blanks after it, or back to its start.
    [[nodiscard]] int WordBoundary(int from, bool forward) const;

    // The end of the selection that stays where it is when it grows.
    [[nodiscard]] int Anchor() const;

    // The text's line, inside Contents as QLineEdit places it.
    [[nodiscard]] QRect Line() const;
    // As high as QLineEdit's line: the font's lines, or the ink of the text
    // and of what an input method composes where that reaches further
    // (QFontMetrics::boundingRect of them).
    [[nodiscard]] int LineHeight() const;
    // How high and how low the ink of the text reaches, from the baseline,
    // kept until the text or the font changes.
    [[nodiscard]] std::pair<qreal, qreal> TextInk() const;

    // As many characters as could be shown, and more, when each is drawn
    // at least a quarter of a pixel wide.
    [[nodiscard]] int Span() const;
    // As many as fill the line twice from `first` on (SpanFrom) or up to
    // `end` (SpanBefore), and Span() at least: more where the characters
    // are narrower than that, or of no width at all.
    [[nodiscard]] int SpanFrom(int first) const;
    [[nodiscard]] int SpanBefore(int end) const;
    [[nodiscard]] qreal WidthAtLeast(int from, int to) const;

    // A layout of `count` characters from `first`, both moved off the
    // middle of a surrogate pair; with the text being composed in an input
    // method shown at the place `composedAt`, when it is among them.
    [[nodiscard]] std::unique_ptr<QTextLayout> LayOut(int& first, int count, int composedAt = -1) const;

    // How far past a tab stop the place `position` stands in the whole
    // line, as QLineEdit would lay it out: tab stops count from the line's
    // start, and QLineEdit rounds whole-line places to pixels, so a layout
    // of the part from `position` on needs it to put tabs and pixels where
    // QLineEdit puts them. Summed from the characters' advances (after a
    // tab the line stands on a stop), from the nearest of the places kept
    // every kPhaseStride characters.
    [[nodiscard]] qreal Phase(int position) const;
    // Walks the characters [from, to) as they are shown, from `x` pixels
    // past a tab stop at `from`: gives `x` and the advances since the last
    // tab (or `from`), and tells `atTab` that sum where each tab starts.
    template <typename AtTab> qreal Walk(int from, int to, qreal x, AtTab atTab) const;
    // Walk from 0 over characters with no tab among them.
    [[nodiscard]] qreal Advances(int from, int to) const;
    // The direction QLineEdit lays the text out in: its first strong
    // character's, left to right without one, whatever the edit's layout
    // direction.
    [[nodiscard]] Qt::LayoutDirection TextDirection() const;
    // The direction QLineEdit's layout has: that of the text with what an
    // input method composes standing at the cursor (QLineEdit leaves it to
    // QTextLayout to find).
    [[nodiscard]] Qt::LayoutDirection LineDirection() const;
    // The font's advance of a character, and the kerning of a pair.
    [[nodiscard]] qreal Advance(char16_t c) const;
    [[nodiscard]] qreal Kerning(char16_t before, char16_t c) const;
    // What three characters take beyond their advances and the kerning of
    // their two pairs (a ligature of three, as of "ffi"); asked only where
    // either pair kerns, or joins.
    [[nodiscard]] qreal TripleKerning(char16_t first, char16_t second, char16_t third) const;
    // The width of a piece of text of one bidirectional level with no tab,
    // as a line lays it out (each of its items shaped apart).
    [[nodiscard]] qreal PieceWidth(QStringView piece) const;
    static constexpr int kPhaseStride = 65536;
    // The text changed from `position` on: the places kept after it go.
    void ForgetPhasesFrom(int position);
    // Shows the text from `position`, at the left edge as QLineEdit rounds
    // it; or from `into` pixels further, into the text being composed there.
    void ShowFrom(int position, qreal into = 0);

    // Whether QLineEdit draws `c` as a blank: of the characters it may
    // draw so, asked of a QLineEdit once.
    static bool IsShownAsBlank(QChar c)
    {
        const char16_t code = c.unicode();
        return (code < 0x20 || code == 0x2028 || code == 0x2029 || code == 0xFFFC) && MayBeShownAsBlank(c);
    }
    static bool MayBeShownAsBlank(QChar c);

    // Whether `text` moves text across the line when laid out: it holds
    // right-to-left letters or digits, or bidirectional controls.
    static bool Bidirectional(QStringView text);
    // Whether the text is, kept until it changes.
    [[nodiscard]] bool TextIsBidirectional() const;
    // The text as QLineEdit lays it out, some characters as blanks.
    [[nodiscard]] std::u16string ShownText() const;
    // Whether the text is Bidirectional and not shown in the order it is
    // kept (digits of Arabic script alone are), kept until it changes.
    [[nodiscard]] bool TextShownOutOfOrder() const;
    // Whether the text is TextShownOutOfOrder, or what an input method
    // composes in it is Bidirectional: then a part of it is not laid out as
    // in the whole line, and the whole line is laid out and scrolled as
    // QLineEdit scrolls it.
    [[nodiscard]] bool WholeLine() const;
    // The whole text laid out as QLineEdit lays it out, with the text being
    // composed at the cursor; kept until either changes.
    [[nodiscard]] std::shared_ptr<const QTextLayout> WholeLayout() const;
    // The whole line as it stands around the cursor, for a long text with
    // nothing being composed: the characters within reach of the cursor in
    // the order they are shown, as they are, and each long run of digits
    // or Hebrew letters, or stretch of mixed words and numbers, farther
    // away condensed into one character as wide as it (QTextLayout takes a
    // fifth of a second for a mebibyte).
    // WholeLayout where nothing can be condensed. Kept until the text or
    // the font changes or the cursor moves out of reach.
    [[nodiscard]] Window WholeLineNearCursor() const;
    // Whether a character's letter spacing widens it by just that much,
    // asked of a layout once for each font.
    [[nodiscard]] bool LetterSpacingIsExact() const;
    // Where the place `position` stands in the order the line is shown.
    [[nodiscard]] int VisualIndex(int position) const;
    // The runs of the text as the bidirectional algorithm shows them, by
    // the order they are shown and by their place in the text; until it
    // changes.
    struct ShownOrder {
        std::vector<VisualRun> runs;
        std::vector<int> visualStart;     // of each run
        std::vector<int> byStart;         // the runs' indexes, by their start in the text
        std::vector<std::uint8_t> levels; // of each character
        std::u16string text;              // ShownText, as they were found in
    };
    [[nodiscard]] const ShownOrder& Order() const;
    // Forgets every layout of the whole line.
    void ForgetWholeLine();
    // Where the place `position` stands in the whole line of a text that is
    // not Bidirectional, summed from the characters' advances.
    [[nodiscard]] qreal LineX(int position) const;
    // Shows such a text from `x` pixels into its whole line.
    void ShowFromLineX(qreal x);
    // Keeps the view `x` pixels into the whole line, as QLineEdit keeps its
    // scroll, in the way WholeLine now asks for.
    void KeepViewAt(qreal x);
    // The view's place in the whole line, kept either way.
    [[nodiscard]] qreal ViewX() const;
    // After a change that WholeLine may answer otherwise: the view is kept
    // in the other way, from the characters before the first shown one (not
    // from the whole line to a part while an input method composes).
    void KeepViewForWholeLine();

    // The shown part as it was last scrolled, or the whole line; with the
    // text being composed at the cursor, if asked (always, for the whole
    // line).
    // The whole line condensed near the cursor unless `condensed` is false.
    [[nodiscard]] Window LaidOut(bool withComposed = false, bool condensed = true) const;
    // LaidOut, with the characters at `offsets` laid out as they are.
    [[nodiscard]] Window LaidOutHolding(std::initializer_list<int> offsets, bool withComposed = false) const;
    [[nodiscard]] Window ShortLaidOut() const;
    [[nodiscard]] QPointF TopLeft() const;

    // How wide QLineEdit counts the whole text with the cursor's pixel
    // after it, as it decides whether all of it fits; none for a text that
    // may be wider than the line.
    [[nodiscard]] std::optional<int> UsedWidth() const;
    // Whether all of the text fits the line, by UsedWidth.
    [[nodiscard]] bool AllFits() const;

    // Scrolls as QLineEdit scrolls (its paint event), with the offset
    // counted from the first laid-out character: no further than needed to
    // show the cursor, which then stands at the left or right edge, and
    // with no empty space after the text's end while text is hidden
    // before the start. The whole line keeps QLineEdit's offset from its
    // left edge. Gives the shown part as scrolled.
    Window ScrolledToCursor();

    // Shows the text so that the cursor place `position` stands `x`
    // pixels from the line's left edge, or from the text's start when all
    // before it is narrower; `composedBefore` characters of the text being
    // composed at the cursor stand before it.
    void ScrollTo(int position, int x, int composedBefore = 0);
    // Shows the text from `x` pixels into `line`, a layout of the text
    // from `lineStart` on: from the last character place at or left of it.
    void ShowFromX(const QTextLine& line, int lineStart, qreal x);

    void RestartBlinking();

    // Draws the shown part of a whole line (`cursor` at -1 for none) from a
    // picture kept of it, made when anything it shows has changed: QTextLine
    // walks every item of the line to draw it, so a text of a mebibyte that
    // joins letters took a fifth of a second for each blink of the cursor.
    // False where a picture would not be drawn as the line is (a base that
    // is not opaque, a style sheet, a scale that is not whole, or a device
    // that is not an image).
    bool DrawKeptPicture(QPainter& painter, const QStyleOptionFrame& panel, const QRect& contents,
                         const std::shared_ptr<const QTextLayout>& shown, QPointF topLeft,
                         const QList<QTextLayout::FormatRange>& selections, int cursor);

    Qt::InputMethodHints hints_;
    mutable std::vector<qreal> phases_; // Phase at every kPhaseStride-th character
    // Of the font, forgotten when it changes: advances and a pair's
    // kerning, for ASCII (NaN until asked) and for the rest.
    static constexpr std::size_t kAscii = 128;
    mutable std::array<qreal, kAscii> asciiAdvances_;
    mutable std::vector<qreal> asciiKerning_; // kAscii × kAscii, made when first asked
    mutable QHash<char16_t, qreal> advances_;
    mutable QHash<quint32, qreal> kerning_;
    mutable QHash<quint64, qreal> tripleKerning_;
    mutable std::optional<std::pair<qreal, qreal>> textInk_;    // TextInk, until the text changes
    mutable QHash<QString, std::pair<qreal, qreal>> pieceInks_; // of the pieces TextInk measured
    mutable QHash<QString, qreal> pieceWidths_;                 // PieceWidth's
    mutable std::optional<Qt::LayoutDirection> textDirection_; // TextDirection, until the text changes
    int changedFrom_ = std::numeric_limits<int>::max(); // where the coming change starts
    int firstShown_ = 0; // the first character laid out
    qreal shift_ = 0;    // how much of it and those after lies left of the line
    // With the whole line laid out, the view is instead its scroll, as
    // QLineEdit's: how far the line's left edge lies left of the view's.
    bool wholeShown_ = false;
    int scroll_ = 0;
    mutable std::optional<bool> bidirectional_;              // of the text, until it changes
    mutable std::optional<bool> outOfOrder_;                 // TextShownOutOfOrder, until it changes
    mutable std::shared_ptr<const QTextLayout> wholeLayout_; // WholeLayout
    mutable Window condensed_;        // WholeLineNearCursor, with no layout when forgotten
    // The visual indexes it was condensed around: of the characters after
    // and before the cursor.
    mutable std::array<int, 2> condensedAround_{};
    mutable std::optional<ShownOrder> order_;
    mutable std::optional<bool> letterSpacingIsExact_; // for the font
    bool cursorShown_ = true;
    // DrawKeptPicture's pictures of what the line shows, without the cursor
    // and with it, and what they were drawn from.
    struct KeptPicture {
        std::weak_ptr<const QTextLayout> layout;
        QPointF topLeft;
        QRect contents;
        int selectionStart = 0;
        int selectionLength = 0;
        QStyle::State state;
        QPalette palette;
        qreal ratio = 0;
        QImage::Format format = QImage::Format_Invalid;
        std::array<QImage, 2> pictures;
        int cursor = -1; // where pictures[1] shows it
    };
    KeptPicture kept_;
    // The text an input method is composing, which QLineEdit does not keep
    // in NoEcho mode: its formats, counted from its start, and the cursor
    // in it.
    QString composed_;
    QList<QTextLayout::FormatRange> composedFormats_;
    int composedCursor_ = 0;
    EditHistory history_;
    bool editing_ = false;     // inside Edit
    bool settingText_ = false; // inside SetText's QLineEdit::setText
    int textChanges_ = 0;  // FollowTextChange's, counted for Quietly
    QBasicTimer blinking_;
    QBasicTimer tripleClick_; // runs for the double-click time after a double-click
    QPoint tripleClickAt_;
    QPoint pressAt_; // where the mouse was last pressed
};

} // namespace calc

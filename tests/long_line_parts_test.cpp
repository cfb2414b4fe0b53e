// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-text line edit's parts that need no widget, each on its own: the
// edit planner's undo steps, the view's scroll rules, the condensed line,
// and the order a line is shown in. Links no Qt Widgets (offscreen, for the
// fonts).
#include "condensed_line.h"
#include "edit_planner.h"
#include "font_measures.h"
#include "laid_out_line.h"
#include "line_bidi.h"
#include "line_box.h"
#include "line_edit_behaviour.h"
#include "line_geometry.h"
#include "line_layouter.h"
#include "scroll_rules.h"
#include "text_facts.h"
#include "text_steps.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

using calc::EditPlanner;

// What a line edit holding a text does with the planner: every command
// planned is carried out on the text, as the widget carries it out through
// QLineEdit, and every undo and redo step is applied.
class PlannedText {
public:
    explicit PlannedText(QString text) : text_(std::move(text)) {}

    void MoveTo(int cursor, int anchor = -1)
    {
        cursor_ = cursor;
        anchor_ = anchor < 0 ? cursor : anchor;
        planner_.CursorMoved();
    }
    void Type(const QString& typed)
    {
        CarryOut(planner_.Inserting(Caret(), Selected(), typed));
    }
    void Paste(const QString& pasted)
    {
        planner_.EndStep();
        Type(pasted);
        planner_.EndStep();
    }
    void Backspace()
    {
        if (HasSelection()) {
            CarryOut(planner_.RemovingSelection(Caret(), Selected()));
            return;
        }
        if (const auto change = planner_.Backspacing(text_, cursor_)) CarryOut(*change);
    }
    void Delete()
    {
        if (HasSelection()) {
            CarryOut(planner_.RemovingSelection(Caret(), Selected()));
            return;
        }
        if (const auto change = planner_.Deleting(text_, cursor_, calc::CharacterBoundary(text_, cursor_, true)))
            CarryOut(*change);
    }
    bool Undo() { return Apply(planner_.Undo()); }
    bool Redo() { return Apply(planner_.Redo()); }

    [[nodiscard]] QString Described() const
    {
        QString shown = text_;
        if (HasSelection()) {
            shown.insert(std::max(cursor_, anchor_), QLatin1Char(']'));
            shown.insert(std::min(cursor_, anchor_), QLatin1Char('['));
        } else {
            shown.insert(cursor_, QLatin1Char('|'));
        }
        return shown;
    }

private:
    [[nodiscard]] bool HasSelection() const { return cursor_ != anchor_; }
    [[nodiscard]] QString Selected() const
    {
        return text_.mid(std::min(cursor_, anchor_), std::abs(cursor_ - anchor_));
    }
    [[nodiscard]] EditPlanner::Caret Caret() const
    {
        return {cursor_, std::min(cursor_, anchor_), std::max(cursor_, anchor_)};
    }
    // Inside an edit, as the widget carries changes out: its own moves of
    // the cursor end no step.
    void CarryOut(const EditPlanner::Change& change)
    {
        const EditPlanner::Edit edit(planner_);
        text_.replace(change.position, change.removed, change.inserted);
        cursor_ = anchor_ = change.position + static_cast<int>(change.inserted.size());
        planner_.CursorMoved();
    }
    bool Apply(const std::optional<calc::EditHistory::Step>& step)
    {
        if (!step) return false;
        const EditPlanner::Edit edit(planner_);
        for (const calc::EditHistory::Change& change : step->changes)
            CarryOut({change.position, change.removed, change.inserted});
        const calc::EditHistory::Caret& caret = step->caret;
        if (caret.selectionEnd > caret.selectionStart) {
            cursor_ = caret.cursor;
            anchor_ = caret.cursor == caret.selectionStart ? caret.selectionEnd : caret.selectionStart;
        } else if (caret.cursor >= 0) {
            cursor_ = anchor_ = std::min(caret.cursor, static_cast<int>(text_.size()));
        }
        return true;
    }

    QString text_;
    int cursor_ = 0;
    int anchor_ = 0;
    EditPlanner planner_;
};

// As QLineEdit 6.4 and 6.8 show them: every control but tab as a blank.
calc::LineEditBehaviour AllControlsBlank()
{
    calc::LineEditBehaviour behaviour;
    behaviour.shownAsBlank.fill(true);
    return behaviour;
}

// The parts that lay out a line, for one font, as the widget wires them.
struct LineParts {
    explicit LineParts(const QFont& font)
        : behaviour(AllControlsBlank()), measures(font, behaviour, nullptr), facts(behaviour),
          layouter(measures, facts, behaviour), geometry(layouter)
    {
    }
    calc::LineEditBehaviour behaviour;
    calc::FontMeasures measures;
    calc::TextFacts facts;
    calc::LineLayouter layouter;
    calc::LineGeometry geometry;

    // A box 300 pixels wide holding `text` with the cursor at `cursor`, drawn
    // by the edit.
    [[nodiscard]] calc::LineBox Box(const QString& text, int cursor, unsigned revision) const
    {
        calc::LineBox box;
        box.text = text;
        box.cursor = cursor;
        box.contents = QRect(1, 1, 298, 28);
        box.line = QRect(3, 8, 294, QFontMetrics(measures.Font()).height());
        box.revision = revision;
        return box;
    }
};

// The whole text laid out as one line, as QLineEdit lays it out.
std::unique_ptr<QTextLayout> WholeLine(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

} // namespace

class LongLineParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Commands in, the text after each undo (and, back again, each redo)
    // out: the steps QLineEdit undoes and redoes at once.
    void plannerUndoesAsQLineEdit_data()
    {
        QTest::addColumn<QStringList>("commands"); // typed text, or <, >, ^N (cursor to N), #N,M (select), V:text (paste), X (delete)
        QTest::addColumn<QStringList>("undone");   // the text after the commands, then after each undo, until none is left
        QTest::newRow("characters typed in a row are one step") << QStringList{"1", "2", "3"}
                                                                << QStringList{"123|", "|"};
        QTest::newRow("a move of the cursor ends the step")
            << QStringList{"1", "2", "^1", "3"} << QStringList{"13|2", "1|2", "|"};
        QTest::newRow("a backspace after typing is a step of its own")
            << QStringList{"1", "2", "3", "<", "<"} << QStringList{"1|", "123|", "|"};
        QTest::newRow("deletions at one place are one step")
            << QStringList{"1", "2", "3", "^0", "X", "X"} << QStringList{"|3", "|123", "|"};
        QTest::newRow("typing over a selection is one step with its removal")
            << QStringList{"1", "2", "3", "#0,2", "9"} << QStringList{"9|3", "[12]3", "|"};
        QTest::newRow("a paste is a step of its own")
            << QStringList{"1", "V:23", "4"} << QStringList{"1234|", "123|", "1|", "|"};
        QTest::newRow("a surrogate pair goes back at once")
            << QStringList{"a", "\U0001F600", "<"} << QStringList{"a|", "a\U0001F600|", "|"};
    }
    void plannerUndoesAsQLineEdit()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, undone);
        PlannedText edit{QString()};
        for (const QString& command : commands) {
            if (command == QLatin1String("<"))
                edit.Backspace();
            else if (command == QLatin1String("X"))
                edit.Delete();
            else if (command.startsWith(QLatin1Char('^')))
                edit.MoveTo(command.mid(1).toInt());
            else if (command.startsWith(QLatin1Char('#')))
                edit.MoveTo(command.mid(1).section(QLatin1Char(','), 1).toInt(),
                            command.mid(1).section(QLatin1Char(','), 0, 0).toInt());
            else if (command.startsWith(QLatin1String("V:")))
                edit.Paste(command.mid(2));
            else
                edit.Type(command);
        }
        const QString done = edit.Described();
        QStringList undoneNow{done};
        while (edit.Undo())
            undoneNow << edit.Described();
        QCOMPARE(undoneNow, undone);
        // Redone step by step, back to where the commands left it.
        while (edit.Redo()) {
        }
        QCOMPARE(edit.Described().remove(QLatin1Char('|')), QString(done).remove(QLatin1Char('|')));
    }

    // QLineEdit's scroll rules: (scroll, cursor x, width used, line's
    // width, alignment) in, the scroll its paint sets out, and where its
    // paints settle.
    void scrollRules_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("cursorX");
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("settled");
        // A line 100 pixels wide.
        QTest::newRow("all fits, left") << 0 << 30 << 50 << int(Qt::AlignLeft) << 0 << 0;
        QTest::newRow("all fits, right") << 0 << 30 << 50 << int(Qt::AlignRight) << -49 << -49;
        QTest::newRow("all fits, centre") << 0 << 30 << 50 << int(Qt::AlignHCenter) << -25 << -25;
        QTest::newRow("the cursor in view stays") << 40 << 90 << 500 << int(Qt::AlignLeft) << 40 << 40;
        QTest::newRow("the cursor past the right edge") << 0 << 150 << 500 << int(Qt::AlignLeft) << 51 << 51;
        QTest::newRow("the cursor left of the view") << 200 << 150 << 500 << int(Qt::AlignLeft) << 150 << 150;
        QTest::newRow("the text's end left of the right edge")
            << 450 << 460 << 500 << int(Qt::AlignLeft) << 401 << 401;
        // Brought in from the left near the end, the cursor stands at the
        // left edge, and the next paint aligns the end right.
        QTest::newRow("the cursor brought in near the end") << 480 << 450 << 500 << int(Qt::AlignLeft) << 450 << 401;
        // A scroll left of the line's start from a text that fitted aligned
        // right, once the text no longer fits.
        QTest::newRow("a scroll left of the start") << -80 << 30 << 150 << int(Qt::AlignRight) << -69 << 0;
    }
    void scrollRules()
    {
        QFETCH(int, scroll);
        QFETCH(int, cursorX);
        QFETCH(int, used);
        QFETCH(int, alignment);
        QFETCH(int, next);
        QFETCH(int, settled);
        const auto aligned = Qt::Alignment(alignment) | Qt::AlignAbsolute;
        QCOMPARE(calc::QLineEditScroll(scroll, cursorX, used, 100, aligned), next);
        QCOMPARE(calc::SettledQLineEditScroll(scroll, cursorX, used, 100, aligned), settled);
    }

    // The view follows the cursor through a long text as QLineEdit's scroll
    // does: no further than needed to show it, and answers from the text as
    // it stands, with nothing painted.
    void viewFollowsTheCursor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << QString(6000, QLatin1Char('7'));
        QTest::newRow("digits and tabs") << QStringLiteral("1234,5\t-7\t").repeated(600);
        QTest::newRow("Hebrew words and numbers")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd 3,5 ").repeated(700);
    }
    void viewFollowsTheCursor()
    {
        QFETCH(QString, text);
        LineParts parts(QGuiApplication::font());
        unsigned revision = 1;
        const auto cursorX = [&](int cursor) {
            const calc::LineBox box = parts.Box(text, cursor, revision);
            return parts.geometry.InputMethodRect(box, cursor, 1).x() + 5;
        };
        parts.geometry.Reset(parts.Box(text, 0, revision), true);
        const QRect line = parts.Box(text, 0, revision).line;
        // Right a character at a time from the start: the cursor stays in
        // the line, and the view moves only to keep it there.
        qreal viewX = 0;
        bool wellInside = true;
        for (int cursor = 1; cursor <= 400; ++cursor) {
            const int x = cursorX(cursor);
            QVERIFY2(x >= line.left() && x <= line.right(), qPrintable(QStringLiteral("cursor %1 at %2").arg(cursor).arg(x)));
            const qreal nowX = parts.geometry.ViewX(parts.Box(text, cursor, revision));
            const bool inside = x > line.left() + 30 && x < line.right() - 30;
            if (wellInside && inside) QCOMPARE(nowX, viewX); // the view stood still
            viewX = nowX;
            wellInside = inside;
        }
        // Far away, at once, and back.
        for (const int cursor : {static_cast<int>(text.size()), static_cast<int>(text.size()) / 2, 0, 4000}) {
            const int x = cursorX(cursor);
            QVERIFY2(x >= line.left() && x <= line.right(), qPrintable(QStringLiteral("cursor %1 at %2").arg(cursor).arg(x)));
        }
        // A character's rectangle holds the cursor's place before it, right
        // after the move.
        const int cursor = 2500;
        const calc::LineBox box = parts.Box(text, cursor, revision);
        const QRect character = parts.geometry.CharacterRect(box, cursor);
        QVERIFY(!character.isNull());
        QVERIFY(line.intersects(character));
        QVERIFY(std::abs(character.left() - cursorX(cursor)) <= 1 || std::abs(character.right() + 1 - cursorX(cursor)) <= 1);
    }

    // A long line of both directions condensed around the cursor: every
    // place within reach of the cursor stands where it stands in the whole
    // line's layout, counted from the line's start (the view scrolls the
    // whole line in those pixels).
    void condensedLineKeepsThePlacesNearTheCursor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        const QString hebrew = QStringLiteral("\u05d0\u05d1\u05d2").repeated(100);
        QTest::newRow("runs of digits and Hebrew letters, in the middle")
            << (QString(300, QLatin1Char('7')) + QLatin1Char(' ') + hebrew + QLatin1Char(' ')).repeated(60) << 18000;
        QTest::newRow("runs of digits and Hebrew letters, near the start")
            << (QString(300, QLatin1Char('7')) + QLatin1Char(' ') + hebrew + QLatin1Char(' ')).repeated(60) << 200;
        QTest::newRow("Arabic words among numbers")
            << QStringLiteral("\u0643\u062a\u0627\u0628 12 ").repeated(3000) << 12000;
        QTest::newRow("Hebrew words among Latin words")
            << (QStringLiteral("\u05e9\u05dc\u05d5\u05dd 3,5 ").repeated(80) + QStringLiteral("word 42% ").repeated(80))
                   .repeated(10)
            << 9000;
    }
    void condensedLineKeepsThePlacesNearTheCursor()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        const QFont font = QGuiApplication::font();
        const calc::LineEditBehaviour behaviour = AllControlsBlank();
        const calc::FontMeasures measures(font, behaviour, nullptr);
        const calc::TextFacts facts(behaviour);
        QVERIFY(measures.LetterSpacingIsExact());
        constexpr int kReach = 2000;
        const std::array<int, 2> around = {facts.VisualIndex(text, cursor), facts.VisualIndex(text, cursor - 1)};
        const Qt::LayoutDirection direction = facts.Direction(text);
        const std::optional<calc::CondensedLine> condensed = calc::CondensedLine::Around(
            {text, facts.Order(text), around, kReach, direction, direction, measures, behaviour});
        QVERIFY2(condensed, "nothing condensed");
        const calc::LaidOutLine& line = condensed->Line();
        QVERIFY(line.LocalLength() < text.size() / 2);
        const std::unique_ptr<QTextLayout> whole = WholeLine(text, font);
        // The places within reach in the order shown, as places of the text.
        const calc::ShownOrder& order = facts.Order(text);
        std::vector<int> near;
        for (std::size_t i = 0; i < order.runs.size(); ++i) {
            const calc::VisualRun& run = order.runs[i];
            for (int k = 0; k < run.length; ++k) {
                const int visual = order.visualStart[i] + k;
                if (std::abs(visual - around[0]) > kReach / 2) continue;
                near.push_back(run.rightToLeft ? run.start + run.length - 1 - k : run.start + k);
            }
        }
        QVERIFY(near.size() > 1000);
        for (const int place : near) {
            QVERIFY2(line.Holds(place), qPrintable(QStringLiteral("%1 is condensed").arg(place)));
            const qreal inWhole = whole->lineAt(0).cursorToX(place);
            const qreal condensedAt = line.Line().cursorToX(line.Local(place));
            QVERIFY2(std::abs(inWhole - condensedAt) < 1.0 / 64,
                     qPrintable(QStringLiteral("place %1: %2 in the whole line, %3 condensed").arg(place).arg(inWhole).arg(condensedAt)));
        }
    }

    // The order the edit finds a line shown in, without laying it out, is
    // the order QTextLayout draws its characters in: random lines of
    // digits, letters of both directions, blanks, marks, brackets and
    // explicit embeddings and isolates, in either direction.
    void shownOrderAsQTextLayout()
    {
        const QStringList pieces = {QStringLiteral("1"),      QStringLiteral("\u0663"), QStringLiteral("\u05d0"),
                                    QStringLiteral("a"),      QStringLiteral(" "),      QStringLiteral(","),
                                    QStringLiteral("-"),      QStringLiteral("("),      QStringLiteral(")"),
                                    QStringLiteral("\u0628"), QStringLiteral("\u066b"), QStringLiteral("%"),
                                    QStringLiteral("\u202b"), QStringLiteral("\u202c"), QStringLiteral("\u2067"),
                                    QStringLiteral("\u2069"), QStringLiteral("\u200f")};
        std::mt19937 random(41);
        for (int round = 0; round < 2000; ++round) {
            QString line;
            const int length = 1 + static_cast<int>(random() % 10);
            for (int i = 0; i < length; ++i)
                line += pieces.at(static_cast<qsizetype>(random() % pieces.size()));
            const bool rightToLeft = line.isRightToLeft();
            QTextLayout layout(line);
            QTextOption option;
            option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            layout.setTextOption(option);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // Each drawn character's place, by its glyph's.
            std::vector<std::pair<qreal, int>> drawn;
            for (int i = 0; i < line.size(); ++i) {
                const QList<QGlyphRun> runs = layout.lineAt(0).glyphRuns(i, 1);
                if (runs.isEmpty() || runs.first().positions().isEmpty()) continue;
                if (line.at(i).category() == QChar::Other_Format) continue; // a control, drawn as nothing
                drawn.emplace_back(runs.first().positions().first().x(), i);
            }
            std::ranges::sort(drawn);
            std::vector<int> visual; // the characters in the order the runs give
            for (const calc::VisualRun& run :
                 calc::VisualRuns({reinterpret_cast<const char16_t*>(line.constData()),
                                   static_cast<std::size_t>(line.size())},
                                  rightToLeft))
                for (int k = 0; k < run.length; ++k)
                    visual.push_back(run.rightToLeft ? run.start + run.length - 1 - k : run.start + k);
            std::vector<int> expected;
            for (const auto& character : drawn)
                expected.push_back(character.second);
            std::erase_if(visual, [&](int i) { return std::ranges::find(expected, i) == expected.end(); });
            QVERIFY2(visual == expected, qPrintable(QStringLiteral("line \"%1\" (%2)")
                                                        .arg(line, rightToLeft ? QStringLiteral("right to left")
                                                                               : QStringLiteral("left to right"))));
        }
    }
};

QTEST_MAIN(LongLineParts)
#include "long_line_parts_test.moc"

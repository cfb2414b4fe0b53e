// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history of a line edit, grouped as QLineEdit groups it.
//
// Qt 6.4's QLineEdit records one command per character (about 20 bytes
// each: a 16 MiB paste costs 320 MB of history) and can only undo with the
// whole text laid out. This history records the same commands, in the same
// order and of the same kinds, as runs: consecutive commands of one kind
// whose places follow each other are kept as one string. QLineEdit undoes a
// run of one kind always whole, so an undo or redo here stops where
// QLineEdit's stops, and gives back the same text, cursor and selection.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace calc {

class EditHistory {
public:
    // The cursor and the selection; no selection when start == end.
    struct Caret {
        int cursor = 0;
        int selectionStart = 0;
        int selectionEnd = 0;
    };

    // A change of the text: `removed` characters at `position` give way to
    // `inserted`.
    struct Change {
        int position = 0;
        int removed = 0;
        QString inserted;
    };

    // What an undo or a redo does: the changes in order, then the caret.
    struct Step {
        std::vector<Change> changes;
        Caret caret;
    };

    // Forgets everything, as setting a text does.
    void Clear();

    // The next command starts a step of its own (the cursor moved, or a
    // paste begins or ends).
    void Separate();

    // Records what QLineEdit records as it removes the selection, given the
    // caret before and the selected text.
    void RecordSelectionRemoval(const Caret& before, const QString& selected);
    // An insertion of `inserted` at the caret's cursor, with no selection.
    void RecordInsertion(const Caret& before, const QString& inserted);
    // Backspace: `removed` stood just before `at`, the cursor after it has
    // moved back (Backspace takes a surrogate pair at once).
    void RecordBackspace(int at, const QString& removed);
    // Delete: `removed` stood at the cursor.
    void RecordDeletion(int at, const QString& removed);

    [[nodiscard]] bool CanUndo() const { return done_ > 0; }
    [[nodiscard]] bool CanRedo() const { return done_ < runs_.size(); }
    // Whether the text differs from the one last set.
    [[nodiscard]] bool IsModified() const { return done_ != 0; }

    // What the next undo or redo does, now done in the history.
    std::optional<Step> Undo();
    std::optional<Step> Redo();

private:
    // QLineEdit's command kinds, in its order: its grouping compares them.
    enum class Kind { Separator, Insert, Remove, Delete, RemoveSelection, DeleteSelection, SetSelection };

    // Commands of one kind: `text` stands at `start` before a removal and
    // after an insertion. Separator and SetSelection keep a caret.
    struct Run {
        Kind kind;
        int start = 0;
        QString text;
        Caret caret; // of a Separator or SetSelection
    };

    // Adds commands of `kind` as QLineEdit's addCommand does: drops what
    // could be redone and puts a separator first when one is due.
    void Add(Kind kind, int start, const QString& text, const Caret& now);

    std::vector<Run> runs_;
    std::size_t done_ = 0; // runs_[0, done_) are done
    bool separate_ = false;
};

} // namespace calc

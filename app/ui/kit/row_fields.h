#pragma once

// The fields of an editable row (a sale row, a purchase row, an expense row), declared once as a
// record's are: how each shows a stored line's value in the row, stores the row's value in a line,
// compares a built line with the stored one and counts towards a blank row, and, for a field typed
// into a box of its own, its caption, editor and place in the row's grid. Every conversion between
// rows and lines, the blank and same checks, the editors and the painter read the one table, so a
// field added to it is shown, stored and compared everywhere; a field missed in one place would
// be an edit lost on save without a word.
//
// The table also names the line's declared fields that no row field carries (set by the sheet,
// or kept as stored): a line field that is neither is one the row would lose, which its test
// finds by reading the line's declaration.

#include "base/number_text.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Where a box sits in a row's grid layout.
struct RowGridCell {
  int row = 0;
  int column = 0;
  int columnSpan = 1;
  // How the box sits in its cell; none: it fills the cell.
  Qt::Alignment alignment{};
  // The share of the row's spare width each column under the box takes; 0: the row gives its
  // columns their shares itself.
  int stretch = 0;
};

// The editor a typed field is shown in.
enum class RowEditorKind {
  // Free text with remembered values (MemoryTextField).
  text,
  // One of a list of choices (QComboBox).
  choice,
  // A quantity or an amount (NumberField): a quantity is never below zero.
  quantity,
  amount,
};

// A field typed into a box of its own: its caption (the box's title, or the field's own label or
// placeholder where the row shows no titles), the typed text the box edits, and where the box sits
// on a wide and on a narrow row.
template <class Row>
struct RowEditor {
  QString caption{};
  RowEditorKind kind = RowEditorKind::text;
  QString Row::*text = nullptr;
  RowGridCell wide{};
  RowGridCell narrow{};
  // Whether the row shows the box; null: always. A box most rows never show is made when a row
  // first shows it.
  bool (*shows)(const Row& row) = nullptr;
  // A note shown with the box, and where it sits.
  QString hint{};
  RowGridCell hintWide{};
  RowGridCell hintNarrow{};
};

template <class Row, class Line>
struct RowField {
  // The line's fields this row field carries, by their declared names.
  QStringList carries{};
  // The stored line's value into the row (number texts written once each through `numbers`).
  void (*show)(const Line& line, Row& row, NumberTextMemo& numbers) = nullptr;
  // The row's value into the line.
  void (*store)(const Row& row, Line& line) = nullptr;
  // Whether a line built from the row holds what the stored line does; null: the row never
  // changes it (fixed when the row is made), so it is not compared.
  bool (*same)(const Line& stored, const Line& built) = nullptr;
  // Nothing typed (or set) in it; null: it does not count towards a blank row.
  bool (*blank)(const Row& row) = nullptr;
  // The box it is typed into, when it has one of its own (caption empty: none).
  RowEditor<Row> editor{};
  // The field among a folded row's figures, when the row shows it there (null: never).
  std::optional<QString> (*figure)(const Row& row) = nullptr;

  bool hasEditor() const { return !editor.caption.isEmpty(); }
};

template <class Row, class Line>
struct RowFieldTable {
  std::vector<RowField<Row, Line>> fields;
  // The line's declared fields that no row field carries: set by the sheet for the whole row, or
  // kept as the stored line holds them.
  QStringList notOnTheRow;

  // Every field of `line` into `row`.
  void show(const Line& line, Row& row, NumberTextMemo& numbers) const {
    for (const auto& field : fields)
      if (field.show) field.show(line, row, numbers);
  }
  // Every field of `row` into `line`, leaving what no row field carries as `line` holds it.
  void store(const Row& row, Line& line) const {
    for (const auto& field : fields)
      if (field.store) field.store(row, line);
  }
  bool same(const Line& stored, const Line& built) const {
    for (const auto& field : fields)
      if (field.same && !field.same(stored, built)) return false;
    return true;
  }
  bool blank(const Row& row) const {
    for (const auto& field : fields)
      if (field.blank && !field.blank(row)) return false;
    return true;
  }
  // The figures a folded row shows, in the table's order.
  QStringList figures(const Row& row) const {
    QStringList parts;
    for (const auto& field : fields)
      if (field.figure)
        if (std::optional<QString> part = field.figure(row)) parts << *part;
    return parts;
  }
  // Every line field the table names, carried or not.
  QStringList declaredNames() const {
    QStringList names = notOnTheRow;
    for (const auto& field : fields) names += field.carries;
    return names;
  }
};

// A typed text field holds nothing but blanks.
template <class Row, QString Row::*text>
bool noTextIn(const Row& row) {
  return (row.*text).trimmed().isEmpty();
}

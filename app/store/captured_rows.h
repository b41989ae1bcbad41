#pragma once

#include "base/text_pool.h"
#include "records/field_column.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <vector>

class SqlStatement;

// Rows of one select copied out of SQLite, each column in the kind SQLite held it in (null,
// integer, real, text or blob), so that they can be read after the statement has moved on, on
// any thread. Every row a store read decodes is read from here, one row or many alike.
class CapturedRows {
public:
  // Copies the row `statement` stands on, after the rows held (every row of a select has the same
  // columns).
  void capture(const SqlStatement& statement);
  // Forgets the rows, keeping the room they took for the next ones.
  void clear() {
    rows_ = 0;
    cells_.clear();
    bytes_.clear();
  }
  qsizetype size() const { return rows_; }
  bool isEmpty() const { return rows_ == 0; }
  int columnCount() const { return columns_; }

  bool isNull(qsizetype row, int column) const { return cell(row, column).kind == Kind::null; }
  // An integer column's value (0 for a column of another kind).
  std::int64_t integer(qsizetype row, int column) const;
  // A text's UTF-8 bytes or a blob's bytes (none for a column of another kind).
  QByteArrayView bytes(qsizetype row, int column) const;
  // The column's value as SqlStatement::columnValue gives it: a text shared through `pool` when
  // one is given, else made afresh.
  SqlValue value(qsizetype row, int column, TextPool* pool) const;

private:
  enum class Kind : std::uint8_t { null, integer, real, text, blob };
  struct Cell {
    Kind kind = Kind::null;
    std::uint32_t size = 0;  // of a text or blob
    union {
      std::int64_t integer = 0;
      double real;
      std::uint64_t offset;  // of a text or blob in bytes_
    };
  };
  const Cell& cell(qsizetype row, int column) const { return cells_[std::size_t(row * columns_ + column)]; }

  int columns_ = 0;
  qsizetype rows_ = 0;
  std::vector<Cell> cells_;
  std::vector<char> bytes_;
};

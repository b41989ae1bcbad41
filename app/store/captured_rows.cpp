/*
 * Flattens rows into one run of cells, row after row, with the contents of texts and blobs
 * appended to a single byte buffer. Capturing fills both; the readers find a cell by its row and
 * column and turn it back into a number, bytes or a value. Views of non-empty contents point into
 * that buffer, so they hold only until the next capture or clear.
 */
#include "store/captured_rows.h"

#include "store/sqlite_database.h"
#include "store/stored_id.h"

#include <sqlite3.h>

void CapturedRows::capture(const SqlStatement& statement) {
  // The width is taken from the first row and places every later cell: with 3 columns, row 2
  // column 1 is cell 2 * 3 + 1 = 7.
  if (rows_ == 0) columns_ = statement.columnCount();
  for (int column = 0; column < columns_; ++column) {
    Cell& cell = cells_.emplace_back();
    QByteArrayView held;
    switch (statement.columnType(column)) {
      case SQLITE_INTEGER:
        cell.kind = Kind::integer;
        cell.integer = statement.columnInt(column);
        break;
      case SQLITE_FLOAT:
        cell.kind = Kind::real;
        cell.real = statement.columnDouble(column);
        break;
      case SQLITE_TEXT:
        cell.kind = Kind::text;
        held = statement.columnUtf8(column);
        break;
      case SQLITE_BLOB: {
        cell.kind = Kind::blob;
        int size = 0;
        const char* blob = statement.columnBlob(column, &size);
        held = QByteArrayView(blob, size);
        break;
      }
      // A NULL keeps the cell's default kind; the cell is still added, or later columns would
      // shift.
      default:
        break;
    }
    if (cell.kind == Kind::text || cell.kind == Kind::blob) {
      // An offset, not a pointer, since the insert below may move the buffer.
      cell.offset = std::uint64_t(bytes_.size());
      cell.size = std::uint32_t(held.size());
      bytes_.insert(bytes_.end(), held.begin(), held.end());
    }
  }
  ++rows_;
}

std::int64_t CapturedRows::integer(qsizetype row, int column) const {
  const Cell& held = cell(row, column);
  return held.kind == Kind::integer ? held.integer : 0;
}

QByteArrayView CapturedRows::bytes(qsizetype row, int column) const {
  const Cell& held = cell(row, column);
  if (held.kind != Kind::text && held.kind != Kind::blob) return {};
  // An empty text or blob gives a non-null view of length 0, unlike the null view returned for
  // other kinds.
  return held.size == 0 ? QByteArrayView("", 0) : QByteArrayView(bytes_.data() + held.offset, held.size);
}

SqlValue CapturedRows::value(qsizetype row, int column, TextPool* pool) const {
  const Cell& held = cell(row, column);
  switch (held.kind) {
    case Kind::integer:
      return held.integer;
    case Kind::real:
      return held.real;
    case Kind::text:
      return pool ? pool->text(bytes(row, column)) : QString::fromUtf8(bytes(row, column));
    case Kind::blob: {
      // No column of a record holds bytes but an id kept as its 16, alone or before the rest of a
      // text it begins (store/stored_id.h). Such a longer text differs in every row: the pool
      // would only hold it longer.
      const QByteArrayView blob = bytes(row, column);
      if (!isStoredId(blob)) return blob.toByteArray();
      if (!pool || blob.size() != 16) return storedIdText(blob);
      char utf8[36];
      storedIdUtf8(blob, utf8);
      return pool->text(QByteArrayView(utf8, sizeof utf8));
    }
    case Kind::null:
      break;
  }
  return nullptr;
}

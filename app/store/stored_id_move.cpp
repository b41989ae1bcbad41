/*
 * Turns id texts already sitting in table columns into their byte form, one UPDATE per table, with
 * the conversion done by a C++ callback that the SQL calls. The callback has to be registered on
 * the connection before the first UPDATE is prepared, so a scoped object holds the registration
 * for the whole run and removes it at the end, also when an exception leaves early. Rows are
 * counted first so that progress has a total.
 */
#include "store/stored_id_move.h"

#include "store/stored_id.h"

#include <sqlite3.h>

namespace {

const char* const kFunction = "merovane_stored_id";

// The SQL function of the move: the value given, or its bytes for an id text (or a text that
// begins with an id and a colon).
void storedIdValue(sqlite3_context* context, int, sqlite3_value** arguments) {
  // The function is registered with exactly one argument, so SQLite rejects any other call and
  // index 0 is there.
  sqlite3_value* value = arguments[0];
  if (sqlite3_value_type(value) == SQLITE_TEXT) {
    const auto* utf16 = static_cast<const char16_t*>(sqlite3_value_text16(value));
    // Asked for after the UTF-16 text, so the size belongs to that same form of the value. It is
    // in bytes: a plain id gives 72, halved to 36 code units.
    const int size = sqlite3_value_bytes16(value) / 2;
    if (const std::optional<QByteArray> id = storedIdBytes(QStringView(utf16, size))) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once, because `id` is destroyed on return.
      sqlite3_result_blob(context, id->constData(), int(id->size()), SQLITE_TRANSIENT);
      return;
    }
  }
  // Nulls, numbers, blobs and other texts come back unchanged, so a row picked for one column can
  // have all its listed columns assigned.
  sqlite3_result_value(context, value);
}

// A quote inside a name is doubled, so a"b becomes "a""b" and stays one identifier.
QString quoted(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The function, known to the connection while the move runs.
class StoredIdFunction {
public:
  explicit StoredIdFunction(SqliteDatabase& database) : handle_(database.handle()) {
    const int rc = sqlite3_create_function_v2(handle_, kFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              storedIdValue, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throwSqliteError(handle_, rc, QStringLiteral("layout"));
  }
  ~StoredIdFunction() {
    // Registering the same name and argument count with null callbacks removes the function.
    sqlite3_create_function_v2(handle_, kFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  StoredIdFunction(const StoredIdFunction&) = delete;
  StoredIdFunction& operator=(const StoredIdFunction&) = delete;

private:
  sqlite3* handle_;
};

}  // namespace

void storeIdsAsBytes(SqliteDatabase& database, const std::vector<IdColumns>& tables,
                     const std::function<void(std::int64_t done, std::int64_t total)>& progress) {
  const StoredIdFunction function(database);
  std::vector<std::int64_t> rows;
  std::int64_t total = 0;
  for (const IdColumns& table : tables) {
    rows.push_back(database.queryInt(QStringLiteral("SELECT count(*) FROM ") + quoted(table.table)));
    total += rows.back();
  }
  std::int64_t done = 0;
  if (progress) progress(done, total);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    QStringList assignments;
    QStringList anyText;
    for (const QString& column : tables[t].columns) {
      // Both values go into one arg call, so a percent sign in a column name is not taken for a
      // placeholder.
      assignments << QStringLiteral("%1 = %2(%1)").arg(quoted(column), QLatin1StringView(kFunction));
      // Values already converted are blobs and fail the type test, so a repeated run passes over
      // them.
      anyText << QStringLiteral("(typeof(%1) = 'text' AND length(%1) >= 36)").arg(quoted(column));
    }
    if (assignments.isEmpty()) continue;
    // Rows with no text as long as an id (none holds one) are left unwritten.
    database.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(quoted(tables[t].table), assignments.join(QStringLiteral(", ")),
                           anyText.join(QStringLiteral(" OR "))));
    done += rows[t];
    if (progress) progress(done, total);
  }
}

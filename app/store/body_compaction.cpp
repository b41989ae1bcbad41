#include "store/body_compaction.h"

#include "store/body_dictionaries.h"
#include "store/compact_body.h"
#include "store/stored_body.h"

#include <QCborMap>

#include <limits>
#include <utility>
#include <vector>

namespace {

// Rows read before they are rewritten: a table is never changed under a running read of it.
constexpr int kCompactionBatch = 2000;

QString quotedTable(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Whether the stored body is in the form a body of a table with `dictionary` is written in.
bool inCurrentForm(QByteArrayView stored, const BodyDictionary* dictionary) {
  if (!compact_body::isCompact(stored)) return stored.size() < compact_body::kCompactFrom;
  const std::optional<std::uint32_t> named = compact_body::dictionaryIdOf(stored);
  return dictionary ? named == dictionary->id : !named;
}

// The plain body without the fields `dropped`, its numbers in the shortest float that holds each
// exactly, as the store writes them (store/field_codec.h); none when it holds none of those
// fields (or does not decode: its reader names the damage).
std::optional<QByteArray> withoutFields(QByteArrayView plain, const QStringList& dropped) {
  if (dropped.isEmpty()) return std::nullopt;
  QCborParserError error;
  const QCborValue body = QCborValue::fromCbor(QByteArray::fromRawData(plain.data(), plain.size()), &error);
  if (error.error != QCborError::NoError || !body.isMap()) return std::nullopt;
  QCborMap fields = body.toMap();
  bool changed = false;
  for (const QString& name : dropped) {
    if (!fields.contains(name)) continue;
    fields.remove(name);
    changed = true;
  }
  if (!changed) return std::nullopt;
  return fields.toCborValue().toCbor(QCborValue::UseFloat16);
}

}  // namespace

void compactStoredBodies(SqliteDatabase& database, const std::vector<StoredBodies>& tables,
                         const std::function<void(std::int64_t, std::int64_t)>& progress) {
  std::int64_t total = 0;
  for (const StoredBodies& bodies : tables)
    total += database.queryInt(QStringLiteral("SELECT count(*) FROM ") + quotedTable(bodies.table));
  std::int64_t done = 0;
  if (progress) progress(done, total);
  BodyDeflater deflater;
  BodyInflater inflater;
  for (const StoredBodies& bodies : tables) {
    const QString& table = bodies.table;
    const BodyDictionary* dictionary = bodyDictionaryOf(table);
    SqlStatement& read = database.statement(QStringLiteral("SELECT \"id\", \"data\" FROM %1 WHERE \"id\" > ? ORDER BY "
                                                           "\"id\" LIMIT %2")
                                                .arg(quotedTable(table))
                                                .arg(kCompactionBatch));
    SqlStatement& write =
        database.statement(QStringLiteral("UPDATE %1 SET \"data\" = ? WHERE \"id\" = ?").arg(quotedTable(table)));
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (int batchRows = kCompactionBatch; batchRows == kCompactionBatch;) {
      batchRows = 0;
      std::vector<std::pair<std::int64_t, QByteArray>> compacted;
      {
        StatementUse rows(read);
        rows->bindInt(1, after);
        while (rows->step()) {
          ++batchRows;
          after = rows->columnInt(0);
          const QByteArrayView body = storedBytes(*rows);
          std::optional<QByteArrayView> plain = inflater.cborOf(body);
          if (!plain) continue;
          const std::optional<QByteArray> stripped = withoutFields(*plain, bodies.columnOnlyFields);
          if (stripped) plain = QByteArrayView(*stripped);
          else if (inCurrentForm(body, dictionary)) continue;
          QByteArray rewritten;
          if (plain->size() < compact_body::kCompactFrom) rewritten = plain->toByteArray();
          else deflater.compact(*plain, rewritten, dictionary);
          compacted.emplace_back(after, std::move(rewritten));
        }
      }
      for (const auto& [id, body] : compacted) {
        StatementUse update(write);
        update->bindBlob(1, body);
        update->bindInt(2, id);
        update->step();
      }
      done += batchRows;
      if (progress && batchRows > 0) progress(done, total);
    }
  }
}

#include "store/body_compaction.h"

#include "store/compact_body.h"
#include "store/stored_body.h"

#include <limits>
#include <utility>
#include <vector>

namespace {

// Rows read before they are rewritten: a table is never changed under a running read of it.
constexpr int kCompactionBatch = 2000;

QString quotedTable(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

void compactStoredBodies(SqliteDatabase& database, const QStringList& tables,
                         const std::function<void(std::int64_t, std::int64_t)>& progress) {
  std::int64_t total = 0;
  for (const QString& table : tables) total += database.queryInt(QStringLiteral("SELECT count(*) FROM ") + quotedTable(table));
  std::int64_t done = 0;
  if (progress) progress(done, total);
  BodyDeflater deflater;
  for (const QString& table : tables) {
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
          if (compact_body::inWrittenForm(body)) continue;
          QByteArray compact;
          deflater.compact(body, compact);
          compacted.emplace_back(after, std::move(compact));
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

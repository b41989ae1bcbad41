#include "store/local_layout.h"

#include <sqlite3.h>

#include <QSet>

namespace {

using Collections = std::vector<DeclaredCollection>;

// Version 1: every declared collection's table and indexes. A file of version 0 already holds
// them (its build created them on every start); a new file gets them here.
void createDeclaredCollections(SqliteDatabase& database, const Collections& collections) {
  for (const auto& collection : collections)
    for (const QString& statement : collection.createStatements) database.exec(statement);
}

struct LayoutStep {
  int version;  // the version the step brings the file to
  void (*apply)(SqliteDatabase&, const Collections&);
};

const std::vector<LayoutStep>& layoutSteps() {
  static const std::vector<LayoutStep> steps{
      {1, createDeclaredCollections},
  };
  return steps;
}

StoreError openError(const QString& text, int code) {
  return StoreError(QStringLiteral("Local database error (open): ") + text, code);
}

StoreError notOurs(const QString& path, const QString& why) {
  return openError(QStringLiteral("%1 is not a Merovane database (%2); the file was left unchanged").arg(path, why),
                   SQLITE_NOTADB);
}

// The file's own tables (SQLite's internal ones left out).
QStringList tableNames(SqliteDatabase& database) {
  StatementUse st(database.statement(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")));
  QStringList names;
  while (st->step()) names << st->columnText(0);
  return names;
}

}  // namespace

int LocalLayout::latestVersion() { return layoutSteps().back().version; }

int LocalLayout::inspect(SqliteDatabase& database) const {
  const QString& path = database.path();
  const std::int64_t applicationId = database.queryInt(QStringLiteral("PRAGMA application_id"));
  const std::int64_t version = database.queryInt(QStringLiteral("PRAGMA user_version"));
  if (applicationId == kApplicationId) {
    if (version > latestVersion())
      throw openError(QStringLiteral("%1 was written by a newer version of Merovane (layout version %2; this version "
                                     "reads up to %3). Update Merovane to open it; the file was left unchanged")
                          .arg(path)
                          .arg(version)
                          .arg(latestVersion()),
                      SQLITE_CANTOPEN);
    if (version < 0) throw notOurs(path, QStringLiteral("unknown layout version %1").arg(version));
    return int(version);
  }
  if (applicationId != 0)
    throw notOurs(path, QStringLiteral("it belongs to another application, id %1").arg(applicationId));
  if (version != 0)
    throw notOurs(path, QStringLiteral("it has a layout version, %1, without Merovane's mark").arg(version));
  QSet<QString> declared;
  for (const auto& collection : collections_) declared.insert(collection.name);
  QStringList unknown;
  for (const QString& table : tableNames(database))
    if (!declared.contains(table)) unknown << QLatin1Char('"') + table + QLatin1Char('"');
  if (!unknown.isEmpty())
    throw notOurs(path,
                  QStringLiteral("it holds tables Merovane does not know: ") + unknown.join(QStringLiteral(", ")));
  return 0;
}

void LocalLayout::bringUpToDate(SqliteDatabase& database, int version) const {
  if (version == latestVersion()) {
    requireEveryTable(database);
    return;
  }
  database.write([&] {
    for (const auto& step : layoutSteps())
      if (step.version > version) step.apply(database, collections_);
    database.exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
    database.exec(QStringLiteral("PRAGMA user_version=%1").arg(latestVersion()));
    requireEveryTable(database);
  });
}

void LocalLayout::requireEveryTable(SqliteDatabase& database) const {
  const QStringList present = tableNames(database);
  for (const auto& collection : collections_) {
    if (!present.contains(collection.name))
      throw openError(QStringLiteral("the table \"%1\" is missing from %2; the file was changed outside Merovane and "
                                     "needs repair")
                          .arg(collection.name, database.path()),
                      SQLITE_CORRUPT);
  }
}

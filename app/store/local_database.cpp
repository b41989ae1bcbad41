#include "store/local_database.h"

#include "records/record_schema.h"

#include <QDir>

QString LocalDatabase::databasePath(const QString& folder) {
  return QDir(folder).filePath(QString::fromLatin1(kDatabaseName) + QStringLiteral(".sqlite"));
}

SqliteDatabase& LocalDatabase::open() {
  if (database_) return *database_;
  const QString& folder = folder_;
  if (folder.isEmpty()) throw StoreError(QStringLiteral("Local database error (open): no application-support folder"), 14);
  auto database = SqliteDatabase::open(databasePath(folder), kMaxSizeBytes);
  database->write([&] {
    for (const auto& collection : CollectionRegistry::ordered())
      for (const QString& statement : collection.ddl()) database->exec(statement);
  });
  database_ = std::move(database);
  return *database_;
}

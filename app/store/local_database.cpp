#include "store/local_database.h"

#include "platform/app_paths.h"
#include "store/collection_tables.h"

#include <QDir>

LocalDatabase& LocalDatabase::instance() {
  static LocalDatabase service;
  return service;
}

QString LocalDatabase::databasePath(const QString& folder) {
  return QDir(folder).filePath(QString::fromLatin1(kDatabaseName) + QStringLiteral(".sqlite"));
}

SqliteDatabase& LocalDatabase::open() {
  if (database_) return *database_;
  const QString folder = AppPaths::applicationSupportDirectory();
  if (folder.isEmpty()) throw StoreError(QStringLiteral("Local database error (open): no application-support folder"), 14);
  auto database = SqliteDatabase::open(databasePath(folder), kMaxSizeBytes);
  database->write([&] { createCollectionTables(*database); });
  database_ = std::move(database);
  return *database_;
}

void LocalDatabase::resetForTests() { database_.reset(); }

#pragma once

#include "store/sqlite_database.h"

#include <QString>
#include <memory>

// Opens the local database "merovane" in the application-support folder: refuses a file of a
// newer version or of another application before writing anything, then brings its layout up to
// date (local_layout.h). One instance per process; the handle is
// created at most once and kept (a failed open leaves no handle, so the next call retries).
class LocalDatabase {
public:
  static constexpr std::int64_t kMaxSizeBytes = 1024LL * 1024 * 1024;
  static constexpr const char* kDatabaseName = "merovane";

  static LocalDatabase& instance();

  // The open database, opening it on first use. Throws StoreError when it cannot be opened.
  SqliteDatabase& open();
  bool isOpen() const { return database_ != nullptr; }
  // The database file's path inside `folder`.
  static QString databasePath(const QString& folder);

  // Test hook: closes the database so that the next open starts afresh (for example in
  // another folder).
  void resetForTests();

private:
  LocalDatabase() = default;
  std::unique_ptr<SqliteDatabase> database_;
};

#pragma once

#include "store/local_layout.h"
#include "store/sqlite_database.h"

#include <QString>
#include <memory>

// Opens the local database "merovane" in its folder (the application-support folder in the
// application): refuses a file of a newer version or of another application before writing
// anything, then brings its layout up to date (local_layout.h). The composition root builds one;
// the handle is created at most once and kept (a failed open leaves no handle, so the next call
// retries).
class LocalDatabase {
public:
  static constexpr std::int64_t kMaxSizeBytes = 1024LL * 1024 * 1024;
  // Kept back below the size limit for deletes (SqliteDatabase::writeUsingReserve): enough for
  // thousands of them, so that a store that is full for everything else still lets records go.
  static constexpr std::int64_t kDeleteReserveBytes = 16LL * 1024 * 1024;
  static constexpr const char* kDatabaseName = "merovane";

  explicit LocalDatabase(QString folder) : folder_(std::move(folder)) {}
  LocalDatabase(const LocalDatabase&) = delete;
  LocalDatabase& operator=(const LocalDatabase&) = delete;

  // The open database, opening it on first use. Throws StoreError when it cannot be opened.
  SqliteDatabase& open();
  // Hears how the conversion of a file written in an earlier layout comes on, when opening the
  // file converts it (the start-up shows it).
  void setLayoutProgress(LayoutProgressReport progress) { layoutProgress_ = std::move(progress); }
  bool isOpen() const { return database_ != nullptr; }
  // The folder holding the database file (and the key of the data protection that seals the
  // stored credentials).
  const QString& folder() const { return folder_; }
  // The database file's path inside `folder`.
  static QString databasePath(const QString& folder);

private:
  QString folder_;
  LayoutProgressReport layoutProgress_;
  std::unique_ptr<SqliteDatabase> database_;
};

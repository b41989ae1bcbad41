/*
 * Opens the database file once and hands out the same handle afterwards. It gathers the declared
 * collections into a LocalLayout, lets that inspect the file for its version, brings the file up
 * to date and only then sets the size limit.
 */
#include "store/local_database.h"

#include "base/type_list.h"
#include "records/all_collections.h"
#include "store/local_layout.h"

#include <QDir>

namespace {

// Every collection the application declares, in the order their tables are created.
std::vector<DeclaredCollection> declaredCollections() {
  std::vector<DeclaredCollection> collections;
  forEachType(AllCollections{}, [&]<class Record>() {
    // "id" and "data" stand around the schema's own columns because the layout compares this list
    // with all the columns of a table found in the file.
    QStringList columns{QStringLiteral("id")};
    for (const auto* column : Record::schema().columns()) columns << column->name;
    columns << QStringLiteral("data");
    QStringList columnOnly;
    for (const auto* field : Record::schema().columnOnlyFields()) columnOnly << field->name;
    collections.push_back({Record::schema().collection(), Record::schema().ddl(), columns, columnOnly});
  });
  return collections;
}

}  // namespace

QString LocalDatabase::databasePath(const QString& folder) {
  return QDir(folder).filePath(QString::fromLatin1(kDatabaseName) + QStringLiteral(".sqlite"));
}

SqliteDatabase& LocalDatabase::open() {
  if (database_) return *database_;
  const QString& folder = folder_;
  if (folder.isEmpty())
    throw StoreError(QStringLiteral("Local database error (open): no application-support folder"), 14);
  const LocalLayout layout(declaredCollections());
  int version = 0;
  auto database = SqliteDatabase::open(databasePath(folder), kMaxSizeBytes,
                                       [&](SqliteDatabase& unwritten) { version = layout.inspect(unwritten); });
  // A conversion may take the whole limit: it makes the data smaller.
  layout.bringUpToDate(*database, version, layoutProgress_);
  // Of the 1024 MiB, 16 are held back, which leaves 1008 for ordinary writes.
  database->setSizeLimit(kMaxSizeBytes, kDeleteReserveBytes);
  // Kept only now, so an exception in any step above leaves database_ empty.
  database_ = std::move(database);
  return *database_;
}

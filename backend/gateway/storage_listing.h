#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct StoredObject {
  QString name;
  QString id;
  QString updatedAt;
  QString createdAt;
  QByteArray metadataJson;
};

struct ListingOptions {
  QString prefix;  // without trailing '/'
  int limit = 100;
  int offset = 0;
  QString sortColumn = "name";  // "name", "created_at" or "updated_at"
  bool descending = false;
};

// Reads {"prefix","limit","offset","sortBy":{"column","order"}}; unknown sort columns fall back to name.
ListingOptions listingOptions(const QJsonObject& body);

// One folder's view of the objects below it (all of whose names start with folder): files
// directly in it, and one entry with null id and dates for each sub-folder, as the hosted
// storage service lists them; sorted, then offset and limit applied.
QJsonArray folderListing(const QList<StoredObject>& objects, const QString& folder, const ListingOptions& options);

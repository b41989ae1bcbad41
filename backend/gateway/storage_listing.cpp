/*
 * Turns a flat list of stored names into the JSON listing of one folder. listingOptions reduces
 * the request body to bounded values, which folderListing then uses without checking again. Names
 * lying deeper are merged into sub-folder entries before sorting and paging, so offset and limit
 * count listed entries, not stored objects.
 */
#include "storage_listing.h"

#include <QJsonDocument>
#include <QSet>
#include <algorithm>

ListingOptions listingOptions(const QJsonObject& body) {
  ListingOptions o;
  o.prefix = body.value("prefix").toString();
  while (o.prefix.endsWith('/')) o.prefix.chop(1);
  // Missing or non-integer numbers take the defaults; -5 becomes 0 and 250000 becomes 100000.
  o.limit = std::clamp(body.value("limit").toInt(100), 0, 100000);
  o.offset = std::max(body.value("offset").toInt(0), 0);
  const QJsonObject sortBy = body.value("sortBy").toObject();
  const QString column = sortBy.value("column").toString("name");
  if (column == "created_at" || column == "updated_at") o.sortColumn = column;
  o.descending = sortBy.value("order").toString().toLower() == "desc";
  return o;
}

// folder must be empty or end in '/': with "a/", the name "a/b/c.png" leaves "b/c.png" and yields
// the sub-folder "b".
QJsonArray folderListing(const QList<StoredObject>& objects, const QString& folder, const ListingOptions& options) {
  QList<StoredObject> entries;
  QSet<QString> folders;
  for (const StoredObject& o : objects) {
    const QString rest = o.name.mid(folder.size());
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0) {
      StoredObject file = o;
      file.name = rest;
      entries.append(file);
    } else if (!folders.contains(rest.left(slash))) {
      folders.insert(rest.left(slash));
      entries.append({rest.left(slash), {}, {}, {}, {}});
    }
  }
  // Dates compare as text, and sub-folders have empty ones, so they come first in ascending date
  // order.
  auto key = [&](const StoredObject& o) {
    if (options.sortColumn == "created_at") return o.createdAt;
    if (options.sortColumn == "updated_at") return o.updatedAt;
    return o.name;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const StoredObject& a, const StoredObject& b) {
    const QString ka = key(a), kb = key(b);
    return options.descending ? kb < ka : (ka < kb || (ka == kb && a.name < b.name));
  });
  QJsonArray out;
  // An offset past the end or a limit of 0 gives an empty array.
  for (qsizetype i = options.offset; i < entries.size() && out.size() < options.limit; ++i) {
    const StoredObject& o = entries[i];
    auto textOrNull = [](const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); };
    out.append(QJsonObject{
        {"name", o.name},
        {"id", textOrNull(o.id)},
        {"updated_at", textOrNull(o.updatedAt)},
        {"created_at", textOrNull(o.createdAt)},
        {"last_accessed_at", textOrNull(o.updatedAt)},
        {"metadata",
         o.metadataJson.isEmpty() ? QJsonValue() : QJsonValue(QJsonDocument::fromJson(o.metadataJson).object())}});
  }
  return out;
}

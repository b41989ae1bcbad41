#pragma once

// Small steps the business operations share on held records.

#include "base/date_time.h"

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstring>

// Whether two texts are equal, compared as bytes: the scans over every held sale compare ids of
// one length (UUIDs), which QString's equality hands to a general comparison each time.
inline bool sameText(const QString& a, const QString& b) {
  return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0;
}

// The held record whose key member is `id`: the live one, or with `includeDeleted` any.
template <class R>
R* findHeld(QList<R>& held, QString R::*key, const QString& id, bool includeDeleted = false) {
  for (R& record : held)
    if ((includeDeleted || !record.deleted) && record.*key == id) return &record;
  return nullptr;
}

// A soft delete at `now`: the record stays, flagged, with its deletion and update times.
template <class R>
void markSoftDeleted(R& record, const DateTime& now) {
  record.deleted = true;
  record.deletedAt = now;
  record.updatedAt = now;
}

// Each incoming record replaces the held one with the same key, or is appended.
template <class R, class Key>
void replaceOrAppendByKey(QList<R>& held, const QList<R>& incoming, Key key) {
  // A write's few records are looked for by a scan: an index of a long held list (the journal)
  // would cost more to build than it saves.
  constexpr qsizetype kScanned = 8;
  if (incoming.size() <= kScanned) {
    for (const R& record : incoming) {
      const QString wanted = key(record);
      auto found = std::find_if(held.begin(), held.end(), [&](const R& h) { return key(h) == wanted; });
      if (found != held.end()) {
        *found = record;
      } else {
        held.append(record);
      }
    }
    return;
  }
  QHash<QString, qsizetype> at;
  for (qsizetype i = 0; i < held.size(); ++i) at.insert(key(held[i]), i);
  for (const R& record : incoming) {
    if (auto found = at.constFind(key(record)); found != at.constEnd()) {
      held[*found] = record;
    } else {
      at.insert(key(record), held.size());
      held.append(record);
    }
  }
}

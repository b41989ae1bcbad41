#pragma once

// Small steps the business operations share on held records.

#include "base/later_than.h"

#include <QList>
#include <QString>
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


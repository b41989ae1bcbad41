#pragma once

// Small steps the business operations share on held records.

#include "base/date_time.h"

#include <QHash>
#include <QList>
#include <QString>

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

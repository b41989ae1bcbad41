#include "store/store_core.h"

#include "base/errors.h"
#include "store/local_database.h"

#include <sqlite3.h>

SqliteDatabase& StoreCore::database() { return localDatabase_.open(); }

void StoreCore::setScope(const std::optional<QString>& uid) {
  const QString trimmed = uid ? uid->trimmed() : QString();
  if (trimmed.isEmpty()) scope_.reset();
  else scope_ = trimmed;
}

QString StoreCore::requireOwnerUid() const {
  if (!scope_ || scope_->trimmed().isEmpty()) throw StateError(kNoUserBound);
  return *scope_;
}

void StoreCore::bindFilters(SqlStatement& st, const QList<Filter>& filters) {
  int index = 1;
  for (const auto& f : filters) {
    st.bind(index++, f.value);
    if (f.op == Filter::Op::Prefix) st.bind(index++, f.value);
  }
}

int StoreCore::sqlite3Changes() { return sqlite3_changes(database().handle()); }

std::int64_t StoreCore::lastInsertRowId() { return sqlite3_last_insert_rowid(database().handle()); }

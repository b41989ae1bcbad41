/*
 * Filters and orders rows straight from the cards of the RecordListModel underneath, not through
 * data() roles.
 */
#include "ui/kit/record_filter_proxy.h"

#include "ui/kit/record_list_model.h"

RecordFilterProxy::RecordFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) { setDynamicSortFilter(true); }

void RecordFilterProxy::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  invalidateFilter();
}

bool RecordFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (query_.isEmpty()) return true;
  // Only the keys are asked for, so rows whose model supplies them separately are filtered without
  // making their cards.
  const std::optional<QStringList> keys =
      RecordListModel::searchKeysAt(sourceModel()->index(sourceRow, 0, sourceParent));
  if (!keys) return true;
  for (const QString& key : *keys)
    if (key.contains(query_)) return true;
  return false;
}

bool RecordFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const RecordCard* a = RecordListModel::cardAt(left);
  const RecordCard* b = RecordListModel::cardAt(right);
  if (!a || !b) return QSortFilterProxyModel::lessThan(left, right);
  // Keys that cannot be compared give Unordered, so neither card counts as less.
  return QVariant::compare(a->sortKey, b->sortKey) == QPartialOrdering::Less;
}

#pragma once

// The search and the order of a record list over a RecordListModel: a card is shown when the
// query is empty or one of its search keys holds it, and, for a page that sorts, cards are
// ordered by their sort keys (sort(0) turns the order on; without it the model's order stays).
// A card that changes is filtered again on its own, so a record changed elsewhere appears or
// disappears under a running search without the rest of the list moving.

#include <QSortFilterProxyModel>

class RecordFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT

public:
  explicit RecordFilterProxy(QObject* parent = nullptr);

  // `query` as matched: trimmed and lower-cased by the page's rule.
  void setQuery(const QString& query);
  const QString& query() const { return query_; }

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
  QString query_;
};

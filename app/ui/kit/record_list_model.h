#pragma once

// A list of record cards kept by record id. The page hands it a builder (the cards of the records
// as they are now) and the change counters the records follow; whenever a counter moves the model
// builds the cards again and changes only what differs: a card that changed is one dataChanged,
// a record that came or went is one row inserted or removed, a record that moved is one row
// moved. The view's current row, selection, scroll position and focus therefore survive every
// change made elsewhere; only a wholesale reorder of many rows resets the list.
//
//   auto* model = new RecordListModel([this] { return cards(); }, this);
//   model->follow(state.itemsVersion);

#include "ui/kit/record_card.h"

#include <QAbstractListModel>
#include <QHash>
#include <functional>

class ChangeNotifier;

class RecordListModel : public QAbstractListModel {
  Q_OBJECT

public:
  enum Role { IdRole = Qt::UserRole + 1 };
  using Builder = std::function<QList<RecordCard>()>;

  explicit RecordListModel(Builder build, QObject* parent = nullptr);

  // Builds the cards again whenever `counter` notifies, for as long as the model lives.
  void follow(ChangeNotifier& counter);
  // Builds the cards now and brings the rows in step.
  void refresh();
  // Brings the rows in step with `cards` (ids unique).
  void sync(QList<RecordCard> cards);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  const RecordCard& card(int row) const { return cards_[row]; }
  // The row of the record, or -1.
  int rowOf(const QString& id) const;
  // The card behind an index of this model or of any proxy chain over it; null for others.
  static const RecordCard* cardAt(const QModelIndex& index);

private:
  void removeGone(const QList<RecordCard>& cards);
  void indexRows() const;

  Builder build_;
  QList<RecordCard> cards_;
  // Id -> row, rebuilt when rows moved since.
  mutable QHash<QString, int> rows_;
  mutable bool rowsStale_ = true;
};

#include "ui/kit/record_list_model.h"

#include "base/change_notifier.h"

#include <QAbstractProxyModel>
#include <QSet>
#include <algorithm>

namespace {

// Above this many moved rows one reset is cheaper for the view than moving each.
constexpr int kMostMoves = 64;

bool sameAction(const CardAction& a, const CardAction& b) {
  return a.name == b.name && a.tip == b.tip && a.enabled == b.enabled && a.key == b.key &&
         a.icon.cacheKey() == b.icon.cacheKey();
}

}  // namespace

bool sameCard(const RecordCard& a, const RecordCard& b) {
  return a.id == b.id && a.title == b.title && a.lines == b.lines && a.amount == b.amount && a.tint == b.tint &&
         a.badges == b.badges && a.iconBackground == b.iconBackground && a.icon.cacheKey() == b.icon.cacheKey() &&
         a.searchKeys == b.searchKeys && a.sortKey == b.sortKey &&
         std::equal(a.actions.begin(), a.actions.end(), b.actions.begin(), b.actions.end(), sameAction);
}

RecordListModel::RecordListModel(Builder build, QObject* parent) : QAbstractListModel(parent), build_(std::move(build)) {}

void RecordListModel::follow(ChangeNotifier& counter) {
  counter.addListener(this, [this] { refresh(); });
}

void RecordListModel::refresh() { sync(build_()); }

void RecordListModel::removeGone(const QList<RecordCard>& cards) {
  QSet<QString> wanted;
  wanted.reserve(cards.size());
  for (const RecordCard& card : cards) wanted.insert(card.id);
  for (int last = int(cards_.size()) - 1; last >= 0;) {
    if (wanted.contains(cards_[last].id)) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && !wanted.contains(cards_[first - 1].id)) --first;
    beginRemoveRows(QModelIndex(), first, last);
    cards_.remove(first, last - first + 1);
    rowsStale_ = true;
    endRemoveRows();
    last = first - 1;
  }
}

void RecordListModel::sync(QList<RecordCard> cards) {
  removeGone(cards);
  // Neighbouring changed cards are told in one dataChanged (a busy page disables every card's
  // actions at once); a lone changed card is a signal of its own row only.
  int changedFirst = -1;
  int changedLast = -1;
  const auto flushChanged = [&] {
    if (changedFirst >= 0) emit dataChanged(index(changedFirst), index(changedLast));
    changedFirst = changedLast = -1;
  };
  const auto takeIfChanged = [&](int row, RecordCard& card) {
    if (sameCard(cards_[row], card)) return;
    cards_[row] = std::move(card);
    if (changedFirst >= 0 && changedLast == row - 1) {
      changedLast = row;
      return;
    }
    flushChanged();
    changedFirst = changedLast = row;
  };
  int moves = 0;
  for (int i = 0; i < int(cards.size()); ++i) {
    if (i < int(cards_.size()) && cards_[i].id == cards[i].id) {
      takeIfChanged(i, cards[i]);
      continue;
    }
    flushChanged();
    const int from = rowOf(cards[i].id);
    if (from < 0) {
      // New records: the run of them that starts here, in one insert.
      int end = i + 1;
      while (end < int(cards.size()) && rowOf(cards[end].id) < 0) ++end;
      beginInsertRows(QModelIndex(), i, end - 1);
      for (int at = i; at < end; ++at) cards_.insert(at, std::move(cards[at]));
      rowsStale_ = true;
      endInsertRows();
      i = end - 1;
      continue;
    }
    if (++moves > kMostMoves) {
      beginResetModel();
      cards_ = std::move(cards);
      rowsStale_ = true;
      endResetModel();
      return;
    }
    // An earlier row cannot be this record's: rows before `i` already match the new order.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
    cards_.move(from, i);
    rowsStale_ = true;
    endMoveRows();
    takeIfChanged(i, cards[i]);
  }
  flushChanged();
}

void RecordListModel::indexRows() const {
  rows_.clear();
  rows_.reserve(cards_.size());
  for (int row = 0; row < int(cards_.size()); ++row) rows_.insert(cards_[row].id, row);
  rowsStale_ = false;
}

int RecordListModel::rowOf(const QString& id) const {
  if (rowsStale_) indexRows();
  return rows_.value(id, -1);
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cards_.size()); }

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const RecordCard& card = cards_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      return card.title;
    case Qt::DecorationRole:
      return card.icon.isNull() ? QVariant() : QVariant(card.icon);
    case IdRole:
      return card.id;
    case Qt::ToolTipRole: {
      QStringList texts{card.title};
      for (const CardText& line : card.lines) texts << line.text;
      return texts.join(QLatin1Char('\n'));
    }
    case Qt::AccessibleTextRole: {
      QStringList texts{card.title};
      for (const CardText& line : card.lines) texts << line.text;
      for (const CardBadge& badge : card.badges) texts << badge.text;
      if (!card.amount.text.isEmpty()) texts << card.amount.text;
      return texts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole: {
      QStringList tips;
      for (const CardAction& action : card.actions)
        if (action.enabled) tips << action.tip;
      return tips.join(QStringLiteral(", "));
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(IdRole, QByteArrayLiteral("recordId"));
  return names;
}

const RecordCard* RecordListModel::cardAt(const QModelIndex& index) {
  QModelIndex at = index;
  while (at.isValid()) {
    if (const auto* model = qobject_cast<const RecordListModel*>(at.model())) return &model->card(at.row());
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(at.model());
    if (!proxy) return nullptr;
    at = proxy->mapToSource(at);
  }
  return nullptr;
}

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
         a.searchKeys == b.searchKeys && a.sortKey == b.sortKey && a.primaryAction == b.primaryAction &&
         std::equal(a.actions.begin(), a.actions.end(), b.actions.begin(), b.actions.end(), sameAction);
}

namespace {

RecordListModel::Rows rowsOf(QList<RecordCard> cards) {
  RecordListModel::Rows rows;
  rows.ids.reserve(cards.size());
  for (const RecordCard& card : cards) rows.ids.append(card.id);
  rows.card = [cards = std::move(cards)](int row) { return cards[row]; };
  return rows;
}

}  // namespace

RecordListModel::RecordListModel(Builder build, QObject* parent)
    : QAbstractListModel(parent), build_([build = std::move(build)] { return rowsOf(build()); }), eager_(true) {}

RecordListModel::RecordListModel(RowsBuilder build, QObject* parent)
    : QAbstractListModel(parent), build_(std::move(build)) {}

void RecordListModel::follow(ChangeNotifier& counter) {
  counter.addListener(this, [this] { refresh(); });
}

void RecordListModel::refresh() { sync(build_()); }

void RecordListModel::sync(QList<RecordCard> cards) {
  eager_ = true;
  sync(rowsOf(std::move(cards)));
}

int RecordListModel::newRowOf(const QString& id) const {
  if (!newRows_) {
    newRows_.emplace();
    newRows_->reserve(current_.ids.size());
    for (int row = 0; row < int(current_.ids.size()); ++row) newRows_->insert(current_.ids[row], row);
  }
  return newRows_->value(id, -1);
}

void RecordListModel::removeGone() {
  for (int last = int(ids_.size()) - 1; last >= 0;) {
    if (newRowOf(ids_[last]) >= 0) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && newRowOf(ids_[first - 1]) < 0) --first;
    beginRemoveRows(QModelIndex(), first, last);
    ids_.remove(first, last - first + 1);
    cards_.remove(first, last - first + 1);
    rowsStale_ = true;
    endRemoveRows();
    last = first - 1;
  }
}

void RecordListModel::sync(Rows rows) {
  current_ = std::move(rows);
  newRows_.reset();
  const QStringList& ids = current_.ids;
  // Neighbouring changed cards are told in one dataChanged (a busy page disables every card's
  // actions at once); a lone changed card is a signal of its own row only.
  int changedFirst = -1;
  int changedLast = -1;
  const auto flushChanged = [&] {
    if (changedFirst >= 0) emit dataChanged(index(changedFirst), index(changedLast));
    changedFirst = changedLast = -1;
  };
  // Only a card made before can differ from what was shown; `row` is already the record's new row.
  const auto takeIfChanged = [&](int row) {
    if (!cards_[row]) return;
    RecordCard fresh = current_.card(row);
    if (sameCard(*cards_[row], fresh)) return;
    cards_[row] = std::move(fresh);
    if (changedFirst >= 0 && changedLast == row - 1) {
      changedLast = row;
      return;
    }
    flushChanged();
    changedFirst = changedLast = row;
  };
  if (ids_.isEmpty() && !ids.isEmpty()) {
    // The first fill: one insert, no card made.
    beginInsertRows(QModelIndex(), 0, int(ids.size()) - 1);
    ids_ = ids;
    cards_ = QList<std::optional<RecordCard>>(ids.size());
    rowsStale_ = true;
    endInsertRows();
  } else if (ids_ != ids) {
    // While rows move a view may ask for a card: it is then made by its record's id.
    moving_ = true;
    removeGone();
    int moves = 0;
    for (int i = 0; i < int(ids.size()); ++i) {
      if (i < int(ids_.size()) && ids_[i] == ids[i]) {
        takeIfChanged(i);
        continue;
      }
      flushChanged();
      const int from = rowOf(ids[i]);
      if (from < 0) {
        // New records: the run of them that starts here, in one insert.
        int end = i + 1;
        while (end < int(ids.size()) && rowOf(ids[end]) < 0) ++end;
        beginInsertRows(QModelIndex(), i, end - 1);
        for (int at = i; at < end; ++at) {
          ids_.insert(at, ids[at]);
          cards_.insert(at, std::nullopt);
        }
        rowsStale_ = true;
        endInsertRows();
        i = end - 1;
        continue;
      }
      if (++moves > kMostMoves) {
        beginResetModel();
        ids_ = ids;
        cards_ = QList<std::optional<RecordCard>>(ids.size());
        rowsStale_ = true;
        endResetModel();
        break;
      }
      // An earlier row cannot be this record's: rows before `i` already match the new order.
      beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
      ids_.move(from, i);
      cards_.move(from, i);
      rowsStale_ = true;
      endMoveRows();
      takeIfChanged(i);
    }
    moving_ = false;
  } else {
    for (int row = 0; row < int(ids.size()); ++row) takeIfChanged(row);
  }
  flushChanged();
  // A list built all at once holds every card, so each later change of any card is told.
  if (eager_)
    for (int row = 0; row < int(cards_.size()); ++row) card(row);
}

const RecordCard& RecordListModel::card(int row) const {
  std::optional<RecordCard>& held = cards_[row];
  if (held) return *held;
  if (!moving_) {
    held = current_.card(row);
    return *held;
  }
  const int newRow = newRowOf(ids_[row]);
  held = newRow < 0 ? RecordCard{.id = ids_[row]} : current_.card(newRow);
  return *held;
}

int RecordListModel::madeCards() const {
  return int(std::count_if(cards_.cbegin(), cards_.cend(), [](const auto& card) { return card.has_value(); }));
}

void RecordListModel::indexRows() const {
  rows_.clear();
  rows_.reserve(cards_.size());
  for (int row = 0; row < int(ids_.size()); ++row) rows_.insert(ids_[row], row);
  rowsStale_ = false;
}

int RecordListModel::rowOf(const QString& id) const {
  if (rowsStale_) indexRows();
  return rows_.value(id, -1);
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(ids_.size()); }

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (role == IdRole) return ids_[index.row()];
  const RecordCard& card = this->card(index.row());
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

namespace {

// The row of a RecordListModel behind an index of it or of a proxy chain over it.
std::pair<const RecordListModel*, int> recordRowOf(const QModelIndex& index) {
  QModelIndex at = index;
  while (at.isValid()) {
    if (const auto* model = qobject_cast<const RecordListModel*>(at.model())) return {model, at.row()};
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(at.model());
    if (!proxy) break;
    at = proxy->mapToSource(at);
  }
  return {nullptr, -1};
}

}  // namespace

const RecordCard* RecordListModel::cardAt(const QModelIndex& index) {
  const auto [model, row] = recordRowOf(index);
  return model ? &model->card(row) : nullptr;
}

std::optional<QStringList> RecordListModel::searchKeysAt(const QModelIndex& index) {
  const auto [model, row] = recordRowOf(index);
  if (!model) return std::nullopt;
  if (model->cards_[row] || !model->current_.searchKeys) return model->card(row).searchKeys;
  if (!model->moving_) return model->current_.searchKeys(row);
  const int newRow = model->newRowOf(model->ids_[row]);
  return newRow < 0 ? QStringList() : model->current_.searchKeys(newRow);
}

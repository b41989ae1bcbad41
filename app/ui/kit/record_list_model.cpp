#include "ui/kit/record_list_model.h"

#include "base/change_notifier.h"
#include "ui/kit/release_off_thread.h"

#include <QAbstractProxyModel>
#include <algorithm>
#include <utility>

namespace {

// Above this many moved rows one reset is cheaper for the view than moving each.
constexpr int kMostMoves = 64;

bool sameAction(const CardAction& a, const CardAction& b) {
  return a.name == b.name && a.tip == b.tip && a.enabled == b.enabled && a.key == b.key &&
         a.icon.cacheKey() == b.icon.cacheKey() && a.foot == b.foot && a.fill == b.fill &&
         a.dividerBefore == b.dividerBefore;
}

}  // namespace

bool sameCard(const RecordCard& a, const RecordCard& b) {
  return a.id == b.id && a.title == b.title && a.lines == b.lines && a.amount == b.amount && a.tint == b.tint &&
         a.badges == b.badges && a.iconBackground == b.iconBackground && a.icon.cacheKey() == b.icon.cacheKey() &&
         a.initials == b.initials && a.chips == b.chips && a.footBadge == b.footBadge &&
         a.searchKeys == b.searchKeys && a.sortKey == b.sortKey && a.primaryAction == b.primaryAction &&
         std::equal(a.actions.begin(), a.actions.end(), b.actions.begin(), b.actions.end(), sameAction) &&
         std::equal(a.menu.begin(), a.menu.end(), b.menu.begin(), b.menu.end(), sameAction);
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

bool RecordListModel::refresh() {
  sync(build_());
  return rowsChanged_;
}

void RecordListModel::sync(QList<RecordCard> cards) {
  eager_ = true;
  sync(rowsOf(std::move(cards)));
}

void RecordListModel::findWindow() {
  const QStringList& ids = current_.ids;
  const qsizetype most = std::min(ids_.size(), ids.size());
  const auto first = std::mismatch(ids_.cbegin(), ids_.cbegin() + most, ids.cbegin()).first - ids_.cbegin();
  const auto kept =
      std::mismatch(ids_.crbegin(), ids_.crbegin() + (most - first), ids.crbegin()).first - ids_.crbegin();
  window_ = {.first = int(first), .kept = int(kept)};
}

int RecordListModel::newRowOfRow(int row) const {
  if (row < window_.first) return row;
  const int shownEnd = int(ids_.size()) - window_.kept;
  if (row >= shownEnd) return row - shownEnd + int(current_.ids.size()) - window_.kept;
  if (!newRows_) {
    const int end = int(current_.ids.size()) - window_.kept;
    newRows_.emplace();
    newRows_->reserve(end - window_.first);
    for (int at = window_.first; at < end; ++at) newRows_->insert(current_.ids[at], at);
  }
  return newRows_->value(ids_[row], -1);
}

int RecordListModel::oldRowOf(const QString& id) const {
  if (!oldRows_) {
    const int end = int(ids_.size()) - window_.kept;
    oldRows_.emplace();
    oldRows_->reserve(end - window_.first);
    for (int at = window_.first; at < end; ++at) oldRows_->insert(ids_[at], at);
  }
  return oldRows_->value(id, -1);
}

void RecordListModel::flushChanged() {
  if (changedFirst_ >= 0) emit dataChanged(index(changedFirst_), index(changedLast_));
  changedFirst_ = changedLast_ = -1;
}

// Neighbouring changed cards are told in one dataChanged (a busy page disables every card's
// actions at once); a lone changed card is a signal of its own row only. Only a card made before
// can differ from what was shown; `row` is already the record's new row.
void RecordListModel::takeIfChanged(int row) {
  const RecordCard* held = made_.find(row);
  if (!held) return;
  RecordCard fresh = current_.card(row);
  if (sameCard(*held, fresh)) return;
  made_.put(row, std::move(fresh));
  if (changedFirst_ >= 0 && changedLast_ == row - 1) {
    changedLast_ = row;
    return;
  }
  flushChanged();
  changedFirst_ = changedLast_ = row;
}

void RecordListModel::removeGone() {
  for (int last = int(ids_.size()) - window_.kept - 1; last >= window_.first;) {
    if (newRowOfRow(last) >= 0) {
      --last;
      continue;
    }
    int first = last;
    while (first > window_.first && newRowOfRow(first - 1) < 0) --first;
    removeRun(first, last + 1);
    last = first - 1;
  }
}

void RecordListModel::removeRun(int at, int end) {
  rowsChanged_ = true;
  beginRemoveRows(QModelIndex(), at, end - 1);
  // The ids around the run are copied rather than the run removed in place: the list is shared
  // with the rows handed over before, and removing would first copy all of it. The old list may
  // be the last copy of half a million ids, freed on a worker.
  QStringList kept;
  kept.reserve(ids_.size() - (end - at));
  kept.append(QStringList(ids_.cbegin(), ids_.cbegin() + at));
  kept.append(QStringList(ids_.cbegin() + end, ids_.cend()));
  releaseOffThread(std::exchange(ids_, std::move(kept)));
  made_.removeRows(at, end - at);
  oldRows_.reset();
  rowsStale_ = true;
  endRemoveRows();
}

void RecordListModel::insertRun(int at, int end) {
  rowsChanged_ = true;
  beginInsertRows(QModelIndex(), at, end - 1);
  // Into an empty list (a page that opens) every row comes: the list handed over is shared whole
  // rather than its thousands of ids copied one by one.
  if (ids_.isEmpty() && at == 0 && end == current_.ids.size()) {
    ids_ = current_.ids;
  } else {
    ids_.insert(at, end - at, QString());
    std::copy(current_.ids.cbegin() + at, current_.ids.cbegin() + end, ids_.begin() + at);
  }
  made_.insertRows(at, end - at);
  oldRows_.reset();
  rowsStale_ = true;
  endInsertRows();
}

bool RecordListModel::syncWindow() {
  const QStringList& ids = current_.ids;
  const int end = int(ids.size()) - window_.kept;
  // When either side has nothing between the kept ends (a filter narrowed or cleared), the other
  // side's rows all go or all come, in one step and without looking each one up.
  const int shownEnd = int(ids_.size()) - window_.kept;
  if (end == window_.first) {
    if (shownEnd > window_.first) removeRun(window_.first, shownEnd);
    return true;
  }
  if (shownEnd == window_.first) {
    insertRun(window_.first, end);
    return true;
  }
  removeGone();
  int moves = 0;
  for (int i = window_.first; i < end; ++i) {
    if (i < int(ids_.size()) - window_.kept && ids_[i] == ids[i]) {
      takeIfChanged(i);
      continue;
    }
    flushChanged();
    const int from = oldRowOf(ids[i]);
    if (from < 0) {
      // New records: the run of them that starts here, in one insert.
      int runEnd = i + 1;
      while (runEnd < end && oldRowOf(ids[runEnd]) < 0) ++runEnd;
      insertRun(i, runEnd);
      i = runEnd - 1;
      continue;
    }
    if (++moves > kMostMoves) {
      rowsChanged_ = true;
      beginResetModel();
      ids_ = ids;
      made_.clear();
      rowsStale_ = true;
      endResetModel();
      return false;
    }
    // An earlier row cannot be this record's: rows before `i` already match the new order.
    rowsChanged_ = true;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
    ids_.move(from, i);
    made_.moveRow(from, i);
    oldRows_.reset();
    rowsStale_ = true;
    endMoveRows();
    takeIfChanged(i);
  }
  return true;
}

void RecordListModel::sync(Rows rows) {
  rowsChanged_ = false;
  current_ = std::move(rows);
  const QStringList& ids = current_.ids;
  if (ids_.isEmpty() && !ids.isEmpty()) {
    // The first fill: one insert, no card made.
    rowsChanged_ = true;
    beginInsertRows(QModelIndex(), 0, int(ids.size()) - 1);
    ids_ = ids;
    made_.clear();
    rowsStale_ = true;
    endInsertRows();
  } else if (ids_ != ids) {
    // Only the rows between those kept at both ends are inserted, removed or moved; while they
    // are, a view may ask for a card: it is then made by its record's new row.
    findWindow();
    moving_ = true;
    const QList<int> madeBefore = made_.rows();
    for (int row : madeBefore)
      if (row < window_.first) takeIfChanged(row);
    if (syncWindow())
      for (int row : made_.rows())
        if (row >= int(ids.size()) - window_.kept) takeIfChanged(row);
    moving_ = false;
    newRows_.reset();
    oldRows_.reset();
  } else {
    for (int row : made_.rows()) takeIfChanged(row);
  }
  flushChanged();
  // The same ids shared: the next hand-over of unchanged rows compares in a moment.
  ids_ = ids;
  // A list built all at once holds every card, so each later change of any card is told.
  if (eager_)
    for (int row = 0; row < int(ids_.size()); ++row) card(row);
}

const RecordCard& RecordListModel::card(int row) const {
  if (const RecordCard* held = made_.find(row)) return *held;
  if (!moving_) return made_.put(row, current_.card(row));
  const int newRow = newRowOfRow(row);
  return made_.put(row, newRow < 0 ? RecordCard{.id = ids_[row]} : current_.card(newRow));
}

int RecordListModel::madeCards() const { return made_.size(); }

void RecordListModel::indexRows() const {
  rows_.clear();
  rows_.reserve(ids_.size());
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
      for (const CardBadge& chip : card.chips) texts << chip.text;
      for (const CardBadge& badge : card.badges) texts << badge.text;
      if (card.footBadge) texts << card.footBadge->text;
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
  if (model->made_.find(row) || !model->current_.searchKeys) return model->card(row).searchKeys;
  if (!model->moving_) return model->current_.searchKeys(row);
  const int newRow = model->newRowOfRow(row);
  return newRow < 0 ? QStringList() : model->current_.searchKeys(newRow);
}

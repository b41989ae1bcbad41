#pragma once

// A list of record cards kept by record id. The page hands it a builder (the records as they are
// now) and the change counters the records follow; whenever a counter moves the model takes the
// records again and changes only what differs: a card that changed is one dataChanged, a record
// that came or went is one row inserted or removed, a record that moved is one row moved. The
// view's current row, selection, scroll position and focus therefore survive every change made
// elsewhere; only a wholesale reorder of many rows resets the list.
//
// Two kinds of builder:
//   - `Builder`: every card at once (small lists, tests);
//   - `RowsBuilder`: the records' ids and a way to make the card of one row. A card is made only
//     when something asks for it (the view paints it, a search reads its keys), so opening a list
//     of 10,000 records makes the cards of one screen. After a change only the cards made so far
//     are made again and compared; a card nobody has seen has nothing to repaint.
//
// Handing over the rows costs nothing per row: the ids are shared, not copied, and only the cards
// made are held. A sync compares the ids from both ends and works out the rows between the ones
// kept, so an insert into half a million rows reads them once and hashes only what changed.
//
//   auto* model = new RecordListModel([this] { return rows(); }, this);
//   model->follow(state.itemsVersion);

#include "ui/kit/made_cards.h"
#include "ui/kit/record_card.h"

#include <QAbstractListModel>
#include <QHash>
#include <functional>
#include <optional>

class ChangeNotifier;

class RecordListModel : public QAbstractListModel {
  Q_OBJECT

public:
  enum Role { IdRole = Qt::UserRole + 1 };
  using Builder = std::function<QList<RecordCard>()>;
  // The records listed now: their ids in order, and the card of the record at a row. `card` is
  // kept until the next refresh, so it must hold (or share) what it reads.
  struct Rows {
    QStringList ids;
    std::function<RecordCard(int row)> card;
    // The search keys of a row without making its card (optional: else the card's).
    std::function<QStringList(int row)> searchKeys{};
  };
  using RowsBuilder = std::function<Rows()>;

  explicit RecordListModel(Builder build, QObject* parent = nullptr);
  explicit RecordListModel(RowsBuilder build, QObject* parent = nullptr);

  // Builds the cards again whenever `counter` notifies, for as long as the model lives.
  void follow(ChangeNotifier& counter);
  // Builds the cards now and brings the rows in step; says whether rows came, went or moved (the
  // views have then taken the rows afresh).
  bool refresh();
  // Brings the rows in step with `cards` (ids unique).
  void sync(QList<RecordCard> cards);
  // Brings the rows in step with `rows` (ids unique); cards are made when asked for.
  void sync(Rows rows);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The card of a row, made now if nobody asked for it before.
  const RecordCard& card(int row) const;
  // How many cards were made and are held (for tests and benchmarks).
  int madeCards() const;
  // The row of the record, or -1.
  int rowOf(const QString& id) const;
  // The record id of a row, as IdRole gives it: read for every row of a long list, so without
  // making a QVariant for each.
  const QString& idAt(int row) const { return ids_[row]; }
  // The card behind an index of this model or of any proxy chain over it; null for others.
  static const RecordCard* cardAt(const QModelIndex& index);
  // The search keys of the record behind such an index, without making a card that is not made;
  // nothing for an index of another model.
  static std::optional<QStringList> searchKeysAt(const QModelIndex& index);

private:
  // The rows a sync changes: the ids before `first` and the last `kept` ids are the same in the
  // rows shown and in the rows brought in.
  struct Window {
    int first = 0;
    int kept = 0;
  };
  // Sets `window_` for the rows brought in.
  void findWindow();
  // Brings the rows of the window in step; false when that took a reset.
  bool syncWindow();
  void removeGone();
  void removeRun(int at, int end);
  void insertRun(int at, int end);
  // Takes the card of `row` again when one was made; a changed card joins the run to be told.
  void takeIfChanged(int row);
  void flushChanged();
  // Where the record now shown at `row` stands in the rows being brought in (-1: not among them).
  int newRowOfRow(int row) const;
  // The row of `id` among the changing rows shown now (-1: not among them).
  int oldRowOf(const QString& id) const;
  void indexRows() const;

  RowsBuilder build_;
  bool eager_ = false;
  QStringList ids_;
  // The card of each row once made; the rows last taken make the others.
  mutable MadeCards made_;
  Rows current_;
  // While rows are inserted, removed or moved (`ids_` and `current_` differ in order): the rows
  // that change, with their new rows by id and their rows shown by id (rebuilt when rows moved).
  bool moving_ = false;
  Window window_;
  mutable std::optional<QHash<QString, int>> newRows_;
  mutable std::optional<QHash<QString, int>> oldRows_;
  // The run of neighbouring changed rows not told yet (-1: none).
  int changedFirst_ = -1;
  int changedLast_ = -1;
  // Id -> row over all rows, made when asked for and rebuilt when rows moved since.
  mutable QHash<QString, int> rows_;
  mutable bool rowsStale_ = true;
  // The last sync inserted, removed or moved rows, or reset them.
  bool rowsChanged_ = false;
};

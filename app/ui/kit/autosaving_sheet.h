#pragma once

// A sheet of editable rows that saves itself (the purchase sheet, the factory expense sheet), the
// part every such sheet does alike, without widgets:
// - its own copy of the record the rows belong to, and the update time of the stored copy it saw
//   last, so a copy stored since by someone else (a sync, another screen) is known as news, and
//   the sheet's own writes are not;
// - the rows as typed, found by their key, a new row put on top with every other row folded;
// - the saves, one at a time (SaveQueue): a request during a save gives one more save after it,
//   and a failure comes back as the text the user reads, never as an exception;
// - the last removed row, held for Undo, and put back at its place or last.
// What is each sheet's own stays with it: what a save stores, how its rows and the record's lines
// map onto each other (the row's RowFieldTable), and how a newer copy merges with typed rows.
//
// A sheet names its rows in a shape:
//
//   struct PurchaseSheetShape {
//     using Record = Purchase;              // has updatedAt
//     using Row = SheetRow;
//     using Removed = RemovedPurchaseRow;   // what a delete took with the row, for its Undo
//     static constexpr QString Row::*key = &SheetRow::lineId;
//     static constexpr bool Row::*expanded = &SheetRow::isExpanded;
//   };
//   AutosavingSheet<PurchaseSheetShape> sheet_{[this] { return storeSheet(); }};
//
// The owner's save runs only while the sheet is there: a save the queue still holds when the
// sheet goes is dropped, so the owner's object is never reached after it was destroyed. UI thread
// only.

#include "async/task.h"
#include "base/date_time.h"
#include "ui/kit/save_queue.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

// `work`'s failure as the user reads it (messageOnly), or none when it succeeded.
Task<std::optional<QString>> failureTextOf(Task<> work);

template <class Shape>
class AutosavingSheet {
public:
  using Record = typename Shape::Record;
  using Row = typename Shape::Row;
  using RowPtr = std::shared_ptr<Row>;
  using Removed = typename Shape::Removed;

  // A removed row held for its Undo: the row, where it stood, and what its removal took with it
  // from the store (none: it was never stored).
  struct Held {
    RowPtr row;
    qsizetype index = 0;
    std::optional<Removed> removed{};
  };

  // `save` stores the rows as they stand.
  explicit AutosavingSheet(SaveQueue::Save save)
      : life_(std::make_shared<int>()),
        saves_([life = std::weak_ptr<int>(life_), save = std::move(save)] { return saveWhileThere(life, save); }) {}
  AutosavingSheet(const AutosavingSheet&) = delete;
  AutosavingSheet& operator=(const AutosavingSheet&) = delete;

  // ---- The record ----

  Record& record() { return record_; }
  const Record& record() const { return record_; }
  // `stored` is the copy the sheet saw last (opened, written by the sheet, or taken in): the one
  // it edits from now on.
  void seen(const Record& stored) {
    record_ = stored;
    lastSeen_ = stored.updatedAt;
  }
  // A record not stored yet: no stored copy seen.
  void startAfresh(Record fresh) {
    record_ = std::move(fresh);
    lastSeen_.reset();
  }
  // `stored` (null: not in the store) was stored after the copy the sheet saw last.
  bool isNews(const Record* stored) const { return stored && lastSeen_ && stored->updatedAt > *lastSeen_; }

  // ---- The rows ----

  QList<RowPtr>& rows() { return rows_; }
  const QList<RowPtr>& rows() const { return rows_; }
  qsizetype indexOf(const QString& key) const {
    for (qsizetype at = 0; at < rows_.size(); ++at)
      if ((*rows_[at]).*Shape::key == key) return at;
    return -1;
  }
  RowPtr row(const QString& key) const {
    const qsizetype at = indexOf(key);
    return at >= 0 ? rows_[at] : nullptr;
  }
  // `draft` on top, where typing goes, every other row folded.
  void prepend(RowPtr draft) {
    for (const RowPtr& other : rows_) (*other).*Shape::expanded = false;
    rows_.prepend(std::move(draft));
  }
  // `row` back at `index`, or last when rows went meanwhile.
  void putBack(RowPtr row, qsizetype index) { rows_.insert(std::clamp<qsizetype>(index, 0, rows_.size()), std::move(row)); }

  // ---- Saving ----

  bool isSaving() const { return saves_.isSaving(); }
  // The last save asked for through save() failed.
  bool lastSaveFailed() const { return lastSaveFailed_; }
  // Asks for a save; completes once a save that began after the call has ended, with its
  // failure's text, or none when it stored (or had nothing to store).
  Task<std::optional<QString>> save() {
    const std::weak_ptr<int> life = life_;
    // Named before the await: GCC 12 destroys a temporary made inside a co_await expression twice.
    Task<std::optional<QString>> saving = failureTextOf(saves_.request());
    std::optional<QString> failure = co_await std::move(saving);
    if (!life.expired()) lastSaveFailed_ = failure.has_value();
    co_return failure;
  }

  // ---- Undo ----

  bool holdsRemoved() const { return held_.has_value(); }
  const std::optional<Held>& held() const { return held_; }
  void hold(Held held) { held_ = std::move(held); }
  // The held row, no longer held.
  std::optional<Held> takeHeld() { return std::exchange(held_, std::nullopt); }
  void dropHeld() { held_.reset(); }

private:
  static Task<> saveWhileThere(std::weak_ptr<int> life, SaveQueue::Save save) {
    if (life.expired()) co_return;
    co_await save();
  }

  // Expires with the sheet: the saves and the coroutines check it after every await.
  std::shared_ptr<int> life_;
  Record record_{};
  std::optional<DateTime> lastSeen_;
  QList<RowPtr> rows_;
  std::optional<Held> held_;
  bool lastSaveFailed_ = false;
  SaveQueue saves_;
};

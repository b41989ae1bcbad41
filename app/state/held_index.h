#pragma once

// The positions of held records by a few keys (a sale by its id and by its customer, a batch by
// its product key and by its batch id ...), so that a write on a large shop finds its few
// records without scanning every list.
//
// The index is kept beside one held list and trusted only while that list holds the very data
// the index was made from: it keeps a shared copy of the list, so a change made to the list
// anywhere else gives the list data of its own (Qt copies shared data before any change) and the
// index makes itself again at its next use. No writer has to remember it. The writers of the sale
// path change the list through `put`, which keeps the index in step without copying the list and
// without making the index again. Readers of the lists therefore use const access (std::as_const,
// at(), a const reference): a non-const read copies the list away from the index, and the next
// lookup makes the index again.
//
// Every key of every record is indexed, the empty text too; a key may belong to several records.
// Positions come back in list order. Most keys (ids, receipt numbers) belong to one record, whose
// position is kept in the index's entry itself rather than in a list of its own: a large shop's
// indexes hold some hundreds of thousands of such keys.

#include "state/held_positions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class R, std::size_t Keys>
class HeldIndex {
public:
  using KeyOf = QString (*)(const R&);
  using Positions = HeldPositions;
  // Told of each record `put` changes while the index is current: its position, the record it
  // replaced (null for an append), and the list that now holds the new one. Each follower of the
  // puts (the suggestion memos, the kept balances ...) holds its own observer, named by its owner.
  using PutObserver = std::function<void(const QList<R>& held, qsizetype position, const R* before)>;

  explicit HeldIndex(std::array<KeyOf, Keys> keysOf) : keysOf_(keysOf) {}

  // The positions, ascending, of the records of `held` whose key number `which` is `key`.
  const Positions& positions(const QList<R>& held, std::size_t which, const QString& key) {
    refresh(held);
    const auto at = byKey_[which].constFind(key);
    return at == byKey_[which].constEnd() ? none_ : *at;
  }

  // Makes the index current for `held` (no-op when it is).
  void follow(const QList<R>& held) { refresh(held); }
  // The index is current for `held`: every change since it was made went through `put`.
  bool tracks(const QList<R>& held) const { return isCurrent(held); }
  // Moves on each time the index is dropped: a follower of the puts made while it was current
  // knows by it that it missed a change.
  std::uint64_t epoch() const { return epoch_; }
  // Sets the observer of `owner`; an empty one takes the owner's observer away.
  void setPutObserver(const void* owner, PutObserver observer) {
    std::erase_if(observers_, [owner](const auto& held) { return held.first == owner; });
    if (observer) observers_.emplace_back(owner, std::move(observer));
  }

  // Puts `record` at `position` of `held`, or appends it when `position` is -1.
  void put(QList<R>& held, qsizetype position, R record) {
    const bool current = isCurrent(held);
    // Let go of the shared copy first, so that the change below does not copy the whole list.
    pinned_ = QList<R>();
    if (position < 0) {
      position = held.size();
      held.append(std::move(record));
      if (current)
        for (std::size_t k = 0; k < Keys; ++k) byKey_[k][keysOf_[k](held[position])].append(position);
      if (current) tellObservers(held, position, nullptr);
    } else {
      std::array<QString, Keys> before;
      if (current)
        for (std::size_t k = 0; k < Keys; ++k) before[k] = keysOf_[k](held[position]);
      R replaced = std::exchange(held[position], std::move(record));
      if (current)
        for (std::size_t k = 0; k < Keys; ++k) rekey(k, position, before[k], keysOf_[k](held[position]));
      if (current) tellObservers(held, position, &replaced);
    }
    if (current) {
      pinned_ = held;
    } else {
      forget();
    }
  }

  // Drops the index and the copy it keeps; the next use makes it again.
  void forget() {
    pinned_ = QList<R>();
    for (auto& map : byKey_) map.clear();
    built_ = false;
    ++epoch_;
  }

private:
  void tellObservers(const QList<R>& held, qsizetype position, const R* before) const {
    for (const auto& observer : observers_) observer.second(held, position, before);
  }

  bool isCurrent(const QList<R>& held) const {
    return built_ && held.size() == pinned_.size() && held.constData() == pinned_.constData();
  }

  void refresh(const QList<R>& held) {
    if (isCurrent(held)) return;
    forget();
    for (std::size_t k = 0; k < Keys; ++k) {
      for (qsizetype i = 0; i < held.size(); ++i) byKey_[k][keysOf_[k](held[i])].append(i);
    }
    pinned_ = held;
    built_ = true;
  }

  void rekey(std::size_t k, qsizetype position, const QString& before, const QString& after) {
    if (before == after) return;
    auto old = byKey_[k].find(before);
    if (old != byKey_[k].end()) {
      old->removeOne(position);
      if (old->isEmpty()) byKey_[k].erase(old);
    }
    Positions& positions = byKey_[k][after];
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position) - positions.begin(), position);
  }

  std::array<KeyOf, Keys> keysOf_;
  std::array<QHash<QString, Positions>, Keys> byKey_;
  QList<R> pinned_;
  bool built_ = false;
  std::uint64_t epoch_ = 0;
  std::vector<std::pair<const void*, PutObserver>> observers_;
  const Positions none_;
};

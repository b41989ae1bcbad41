#pragma once

// Changes of held records made inside a write's commit, each taken back when that commit fails
// (WriteContext::undoOnFailure): memory follows the store's rollback while only the replaced
// records are kept, so a write of a few rows on a large shop copies a few rows, never a list.
// The indexed lists change through their index (HeldIndex::put), which keeps the index in step;
// a taken-back change drops the index, which makes itself again at its next use.

#include "state/held_index.h"
#include "sync/write_context.h"

#include <QList>
#include <QMap>
#include <optional>
#include <utility>

namespace HeldChanges {

// Puts `record` at `position` of `held`, or appends it when `position` is -1.
template <class R>
void put(const WriteContext& write, QList<R>& held, qsizetype position, R record) {
  if (position < 0) {
    const qsizetype size = held.size();
    held.append(std::move(record));
    write.undoOnFailure([&held, size] { held.resize(size); });
    return;
  }
  R before = std::exchange(held[position], std::move(record));
  write.undoOnFailure([&held, position, before = std::move(before)] { held[position] = before; });
}

// The same for a list kept with an index.
template <class R, std::size_t Keys>
void put(const WriteContext& write, HeldIndex<R, Keys>& index, QList<R>& held, qsizetype position, R record) {
  const qsizetype size = held.size();
  std::optional<R> before = position < 0 ? std::nullopt : std::optional<R>(held.at(position));
  index.put(held, position, std::move(record));
  write.undoOnFailure([&index, &held, size, position, before = std::move(before)] {
    if (before) held[position] = *before;
    else held.resize(size);
    index.forget();
  });
}

// Sets `key` of `held` to `value`, or removes it when `value` is absent.
template <class K, class V>
void set(const WriteContext& write, QMap<K, V>& held, const K& key, std::optional<V> value) {
  const auto at = held.constFind(key);
  std::optional<V> before = at == held.constEnd() ? std::nullopt : std::optional<V>(*at);
  if (value) held.insert(key, *value);
  else held.remove(key);
  write.undoOnFailure([&held, key, before = std::move(before)] {
    if (before) held.insert(key, *before);
    else held.remove(key);
  });
}

}  // namespace HeldChanges

#pragma once

// A value computed from the business lists and kept until one of the change counters it depends
// on moves: balances and suggestions are recomputed only after a write that could change them.
//
//   VersionedCache<QMap<QString, double>> balances({&state.partiesVersion, &state.purchasesVersion},
//                                                  [&] { return computeBalances(state); });
//   const auto& map = balances.value();  // computed at most once per counter change

#include "base/value_notifier.h"

#include <QList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using ChangeCounter = ValueNotifier<std::int64_t>;

template <class T>
class VersionedCache {
public:
  VersionedCache(std::vector<const ChangeCounter*> dependencies, std::function<T()> compute)
      : dependencies_(std::move(dependencies)), compute_(std::move(compute)) {}

  // The cached value, computed again when there is none or a dependency moved since.
  const T& value() {
    std::vector<std::int64_t> now = snapshotNow();
    if (!value_ || snapshot_ != now) {
      value_ = compute_();
      snapshot_ = std::move(now);
    }
    return *value_;
  }
  // Takes `value` as computed at the dependencies' current values.
  void seed(T value) {
    value_ = std::move(value);
    snapshot_ = snapshotNow();
  }
  void invalidate() {
    value_.reset();
    snapshot_.clear();
  }

private:
  std::vector<std::int64_t> snapshotNow() const {
    std::vector<std::int64_t> values;
    values.reserve(dependencies_.size());
    for (const ChangeCounter* counter : dependencies_) values.push_back(counter->value());
    return values;
  }

  std::vector<const ChangeCounter*> dependencies_;
  std::function<T()> compute_;
  std::optional<T> value_;
  std::vector<std::int64_t> snapshot_;
};

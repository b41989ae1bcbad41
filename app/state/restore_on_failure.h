#pragma once

#include <exception>
#include <tuple>

// Keeps copies of the held lists an operation changes inside its commit, and puts them back when
// the operation leaves by an exception: the store's transaction rolls back, and so does memory.
//
//   RestoreOnFailure guard(state.items, state.stockBatches);
//   write.commit([&] { ... store writes, then the lists ... });
//
// The copies share their data with the lists until the first change, so an operation that
// changes nothing copies nothing.
template <class... Lists>
class RestoreOnFailure {
public:
  explicit RestoreOnFailure(Lists&... lists)
      : lists_(lists...), saved_(lists...), exceptionsAtStart_(std::uncaught_exceptions()) {}
  RestoreOnFailure(const RestoreOnFailure&) = delete;
  RestoreOnFailure& operator=(const RestoreOnFailure&) = delete;
  ~RestoreOnFailure() {
    if (std::uncaught_exceptions() > exceptionsAtStart_) lists_ = saved_;
  }

private:
  std::tuple<Lists&...> lists_;
  std::tuple<Lists...> saved_;
  int exceptionsAtStart_;
};

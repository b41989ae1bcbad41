#pragma once

#include "base/date_time.h"

#include <cstdint>
#include <optional>

// Which of the bound owner's rows a sync load takes: those updated strictly after a time, or those
// this device changed and has not sent, entered in its change order at or below a mark
// (store/local_change_table.h).
class SyncRowSelection {
public:
  // Rows updated strictly after `time` (a time reads as this selection wherever one is asked for).
  SyncRowSelection(const DateTime& time) : updatedAfter_(time) {}  // NOLINT(google-explicit-constructor)
  static SyncRowSelection unsentUpTo(std::int64_t mark) {
    SyncRowSelection selection{DateTime()};
    selection.unsentUpTo_ = mark;
    return selection;
  }
  const DateTime& updatedAfter() const { return updatedAfter_; }
  // The mark of an unsent selection; none for one by time.
  std::optional<std::int64_t> unsentUpTo() const { return unsentUpTo_; }

private:
  DateTime updatedAfter_;
  std::optional<std::int64_t> unsentUpTo_;
};

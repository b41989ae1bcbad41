#pragma once

#include "base/date_time.h"

#include <QString>
#include <optional>

// One remembered form value (a category, product, item, party, customer or expense name)
// with the details shown beneath it.
struct FormMemorySuggestion {
  QString value;
  std::optional<QString> category = std::nullopt;
  std::optional<double> buyPrice = std::nullopt;
  std::optional<double> rate = std::nullopt;
  std::optional<QString> phone = std::nullopt;
  // The latest use of the value; every ranking sorts by it.
  DateTime lastUsedAt = DateTime();
  // "Inventory", "Purchase", "Sale", "Party" or "Customer".
  std::optional<QString> source = std::nullopt;

  // The present, non-empty details joined by " | ": category, "Buy 120.00", "Rate 150.00",
  // phone and source, in this order.
  QString subtitle() const;
};

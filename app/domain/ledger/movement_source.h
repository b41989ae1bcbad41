#pragma once

#include "base/date_time.h"
#include "domain/ledger/inventory_movement.h"

#include <cstdint>

// Where a movement comes from, which tells where the rest of it is read.
enum class SourceKind : std::uint8_t { purchaseLine, saleLine, stockBatch, legacyItem, itemEdit, expenseLine };

// A movement as the ledger keeps it: what its order and running balance need, and where the rest
// is. The item is a slot in the ledger's table of distinct trimmed names; the party, unit, amount,
// receipt number and the like are read from the source record when the movement is shown. Half
// a million of these are written and read again for a large shop's ledger, so one is four words,
// and its texts are neither copied nor counted per movement.
struct MovementSource {
  std::int64_t micros = 0;  // the date, since the epoch
  double quantity = 0;
  int itemSlot = 0;
  int record = 0;  // the record's index in its list
  int line = 0;    // the line's index in its record; 0 for records without lines
  SourceKind kind = SourceKind::purchaseLine;
  MovementType type = MovementType::inwards;
  bool affectsInventory : 1 = false;
  bool directEntry : 1 = false;  // a legacy item or the first manual batch of its product
  bool utc : 1 = false;          // the date is shown in UTC

  DateTime date() const { return DateTime::fromMicrosecondsSinceEpoch(micros, utc); }
};

static_assert(sizeof(MovementSource) == 32);

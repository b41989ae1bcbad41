#pragma once

#include "base/date_time.h"
#include "domain/ledger/inventory_movement.h"

#include <cstdint>

// Manual and adjustment batches and legacy items are all stock entered by hand.
enum class SourceKind : std::uint8_t { purchaseLine, saleLine, handEntry, itemEdit, expenseLine };

// A movement as the ledger keeps it: its numbers, and where its texts are. Names, parties and
// units are slots in the ledger's tables of distinct trimmed texts; receipt numbers, line ids,
// sale prices and expense names are read from the source record when a movement is shown, so
// that a ledger of half a million movements neither copies nor counts references to a string
// per movement.
struct MovementSource {
  SourceKind kind = SourceKind::purchaseLine;
  MovementType type = MovementType::inwards;
  bool affectsInventory = false;
  bool directEntry = false;  // a legacy item or the first manual batch of its product
  int itemSlot = 0;
  int partySlot = 0;  // purchases and sales
  int unitSlot = 0;   // purchase lines, batches and legacy items
  int record = 0;     // the record's index in its list
  int line = 0;       // the line's index in its record; 0 for records without lines
  double quantity = 0;
  double amount = 0;
  DateTime date{};
};

#pragma once

#include "domain/ledger/trimmed_name_slots.h"

#include <QHash>
#include <cstdint>
#include <vector>

// Groups the slots of a table of trimmed names by product key (the name lower-cased): two slots
// share a class exactly when their names' product keys are equal.
//
// A pass over a large shop asks this of thousands of names. Lower-casing each into a new string
// costs an allocation per name, so names of plain ASCII are hashed and compared as lower case
// character by character; only other names are lower-cased in full, and hashed the same way, so
// that a name whose lower case is plain ASCII (the Kelvin sign's "k") still meets its equals.
class ProductKeyClasses {
public:
  // `names` must outlive this object; slots it adds later are classed when asked for.
  explicit ProductKeyClasses(const TrimmedNameSlots& names) : names_(names) {}

  // The class of `slot`'s name, numbered from 0 in the order first asked for.
  int classOf(int slot);
  int size() const { return int(representatives_.size()); }

private:
  const TrimmedNameSlots& names_;
  std::vector<int> classBySlot_;       // -1 where not asked for yet
  std::vector<int> representatives_;   // a slot of each class
  std::vector<int> nextWithSameHash_;  // by class: another class whose key has the same hash, or -1
  QHash<std::uint64_t, int> firstByHash_;
};

#pragma once

#include "base/compact_id.h"

#include <QString>
#include <cstdint>
#include <vector>

// The distinct ids a held list names again and again, each under a number of four bytes. The
// stock journal names, in each of its hundreds of thousands of entries, the sale, purchase or
// item the entry follows and the batch it took from: some tens of thousands of ids, each named by
// many entries. Held once here, an entry holds their numbers instead of the ids themselves.
//
// Number 0 is the empty id; the others are given in the order the ids are first met and stay the
// same for the life of the table.
class IdNumbers {
public:
  // The number of the id with this text, given now when the id is new.
  std::uint32_t number(const QString& text);
  // The id under a number given before.
  const CompactId& id(std::uint32_t number) const { return number == 0 ? empty_ : ids_[number - 1]; }

private:
  // The slot holding the number of the id, or the empty slot where it goes.
  std::size_t slotOf(const CompactId& id, std::uint32_t hash) const;
  void grow();

  std::vector<CompactId> ids_;
  // The hash of each id's text, beside it: a look-up compares hashes before ids, and the table
  // grows without making any id's text again.
  std::vector<std::uint32_t> hashes_;
  // An open table of numbers by the hashes of their ids; 0 marks an empty slot. Kept at most half
  // full, so that a look-up ends in a slot or two.
  std::vector<std::uint32_t> slots_;
  CompactId empty_;
};

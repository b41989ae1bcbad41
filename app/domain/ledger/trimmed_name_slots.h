#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// Numbers the distinct trimmed names met in a pass over records, from 0 in the order first met.
//
// Records made from one another hold copies of a few names, and copies of a QString share their
// characters. A name is therefore looked up first by where its characters live, a pointer hash
// that never reads them; only a name at a new address is trimmed and looked up by its text.
// Addresses are remembered only for the life of this object: the names passed in must stay
// alive and unchanged meanwhile (the records of one computation).
class TrimmedNameSlots {
public:
  TrimmedNameSlots() = default;
  // Room for `expected` distinct names from the start: growing the tables rehashes every name
  // met so far, and hashing a name by its text reads characters that are seldom in the cache.
  explicit TrimmedNameSlots(qsizetype expected);

  // The slot of `name` with surrounding white space removed; names that are equal once trimmed
  // share their slot.
  int slotOf(const QString& name) {
    // A copy of a name met before is found by its address alone, here, without a call.
    if (keyed(name)) {
      const Place& known = places_[placeOf(keyOf(name.constData(), name.size()))];
      if (known.key != 0) return known.slot;
    }
    return slotOfNew(name);
  }
  // The trimmed name of `slot`, one string shared by every caller.
  const QString& name(int slot) const { return names_[slot]; }
  int size() const { return int(names_.size()); }
  // Every trimmed name, by slot.
  const QList<QString>& names() const { return names_; }

private:
  // An address and a length packed in one word, so that the table of a large shop's names stays
  // within the core's own cache: a pass looks a name up per record, in no order the cache could
  // follow. 0 marks an empty place (no string's characters live at address 0).
  using AddressKey = std::uint64_t;
  static AddressKey keyOf(const QChar* chars, qsizetype length) {
    // Addresses below 2^48 (all of user space but with five-level paging), which leaves the low
    // 16 bits for the length.
    return AddressKey(reinterpret_cast<std::uintptr_t>(chars)) << 16 | AddressKey(length);
  }
  static bool keyed(const QString& name) {
    return name.size() <= longestKeyed && reinterpret_cast<std::uintptr_t>(name.constData()) >> 48 == 0;
  }
  // The slot of a name at an address not remembered yet.
  int slotOfNew(const QString& name);
  // Longer names, and names at higher addresses, are looked up by their text only.
  static constexpr qsizetype longestKeyed = 0xFFFF;

  // Copies share their characters only where records were made from one another in memory; names
  // read from a file each have their own. Once addresses far outnumber the names they stand for,
  // names are evidently not shared, and a table growing by one place per record would cost a cache
  // miss per record for nothing: from then on only names' first addresses are remembered.
  static constexpr std::size_t kAddressesPerName = 4;
  static constexpr std::size_t kAddressesAnyway = 4096;

  std::size_t placeOf(AddressKey key) const {
    const std::size_t mask = places_.size() - 1;
    // Fibonacci hashing: heap addresses differ mostly in their middle bits.
    std::size_t place = std::size_t(key * 0x9E3779B97F4A7C15ull >> 32) & mask;
    while (places_[place].key != 0 && places_[place].key != key) place = (place + 1) & mask;
    return place;
  }
  void growAddresses();

  // A key beside its slot, so that a lookup that finds its key has its slot in the same cache line.
  struct Place {
    AddressKey key = 0;
    int slot = 0;
  };
  // Open addressing, a power of two long.
  std::vector<Place> places_ = std::vector<Place>(64);
  std::size_t addressCount_ = 0;
  QHash<QString, int> slotByName_;
  QList<QString> names_;
};

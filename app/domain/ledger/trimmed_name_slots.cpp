#include "domain/ledger/trimmed_name_slots.h"

#include <utility>

int TrimmedNameSlots::slotOf(const QString& name) {
  const std::size_t place = placeOf(name.constData(), name.size());
  if (addresses_[place].length >= 0) return addresses_[place].slot;
  QString trimmed = name.trimmed();
  auto known = slotByName_.constFind(trimmed);
  if (known == slotByName_.cend()) {
    known = slotByName_.insert(trimmed, int(names_.size()));
    names_.append(std::move(trimmed));
  }
  const int slot = *known;
  addresses_[place] = {.chars = name.constData(), .length = name.size(), .slot = slot};
  // Kept at most half full, so that a probe ends after a step or two.
  if (++addressCount_ * 2 > addresses_.size()) growAddresses();
  return slot;
}

std::size_t TrimmedNameSlots::placeOf(const QChar* chars, qsizetype length) const {
  const std::size_t mask = addresses_.size() - 1;
  // Fibonacci hashing of the address: heap addresses differ mostly in their middle bits.
  std::size_t place = std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(chars)) ^ std::uint64_t(length)) *
                                      0x9E3779B97F4A7C15ull >>
                                  32) &
                      mask;
  while (addresses_[place].length >= 0 && (addresses_[place].chars != chars || addresses_[place].length != length))
    place = (place + 1) & mask;
  return place;
}

void TrimmedNameSlots::growAddresses() {
  std::vector<Address> old = std::exchange(addresses_, std::vector<Address>(addresses_.size() * 2));
  for (const Address& address : old)
    if (address.length >= 0) addresses_[placeOf(address.chars, address.length)] = address;
}

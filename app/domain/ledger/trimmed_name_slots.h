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
  // The slot of `name` with surrounding white space removed; names that are equal once trimmed
  // share their slot.
  int slotOf(const QString& name);
  // The trimmed name of `slot`, one string shared by every caller.
  const QString& name(int slot) const { return names_[slot]; }
  int size() const { return int(names_.size()); }
  // Every trimmed name, by slot.
  const QList<QString>& names() const { return names_; }

private:
  struct Address {
    const QChar* chars = nullptr;
    qsizetype length = -1;  // -1: an empty place of the table
    int slot = 0;
  };

  std::size_t placeOf(const QChar* chars, qsizetype length) const;
  void growAddresses();

  std::vector<Address> addresses_ = std::vector<Address>(64);  // open addressing, a power of two long
  std::size_t addressCount_ = 0;
  QHash<QString, int> slotByName_;
  QList<QString> names_;
};

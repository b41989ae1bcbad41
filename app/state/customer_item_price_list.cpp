/*
 * Keeps customer item prices as compact rows instead of whole records. Texts that repeat across
 * rows are held once in a shared table, and a row carries only their numbers; the set of five
 * audit texts is shared the same way. append and replace pack a record through rowOf, which may
 * add to those tables, and at builds a full record again from the numbers. Looking up a price id
 * goes through a hash table of row positions that is built at the first search, kept up by append,
 * and dropped when a replace changes an id.
 */
#include "state/customer_item_price_list.h"

#include <QHashFunctions>
#include <cstring>

namespace {

// 32 hex digits, two for each of the 16 bytes, plus the four dashes that isDashAt places.
constexpr qsizetype kUuidLength = 36;

bool isDashAt(qsizetype at) { return at == 8 || at == 13 || at == 18 || at == 23; }

// Upper-case digits give -1, so an upper-case uuid is kept as a text: packed as bytes it would
// come back in lower case and no longer equal the stored id.
int lowerHexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The 16 bytes of a lower-case uuid text ("0f8e…-…"), which they give back exactly; none for any
// other text.
std::optional<std::array<std::uint8_t, 16>> uuidBytes(const QString& text) {
  if (text.size() != kUuidLength) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  std::size_t nibble = 0;
  for (qsizetype at = 0; at < kUuidLength; ++at) {
    const char16_t c = text[at].unicode();
    if (isDashAt(at)) {
      if (c != u'-') return std::nullopt;
      continue;
    }
    const int value = lowerHexValue(c);
    if (value < 0) return std::nullopt;
    // The even nibble is the high half of its byte: "a3" gives 10 << 4 = 160, then 160 | 3 = 163.
    bytes[nibble / 2] = std::uint8_t(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
    ++nibble;
  }
  return bytes;
}

QString uuidText(const std::array<std::uint8_t, 16>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The characters start out unset; the loop writes all 36, each a dash or a digit.
  QString text(kUuidLength, Qt::Uninitialized);
  QChar* out = text.data();
  std::size_t nibble = 0;
  for (qsizetype at = 0; at < kUuidLength; ++at) {
    if (isDashAt(at)) {
      out[at] = QLatin1Char('-');
      continue;
    }
    const std::uint8_t byte = bytes[nibble / 2];
    out[at] = QLatin1Char(kDigits[nibble % 2 == 0 ? byte >> 4 : byte & 0xF]);
    ++nibble;
  }
  return text;
}

}  // namespace

CustomerItemPriceList::CustomerItemPriceList(std::initializer_list<CustomerItemPrice> prices) {
  reserve(qsizetype(prices.size()));
  for (const CustomerItemPrice& price : prices) append(price);
}

CustomerItemPrice CustomerItemPriceList::at(qsizetype position) const {
  const Row& row = rows_[std::size_t(position)];
  CustomerItemPrice price;
  const Audit& audit = audits_[row.audit];
  // The order of the five texts must match the one in which rowOf fills the audit.
  price.createdByUserId = optionalText(audit.texts[0]);
  price.createdByDeviceId = optionalText(audit.texts[1]);
  price.createdByDeviceName = optionalText(audit.texts[2]);
  price.updatedByUserId = optionalText(audit.texts[3]);
  price.updatedByDeviceId = optionalText(audit.texts[4]);
  price.id = row.localId;
  price.priceId = idOf(row);
  price.ownerUid = texts_[row.ownerUid];
  price.customerKey = texts_[row.customerKey];
  price.itemId = texts_[row.itemId];
  price.itemKey = texts_[row.itemKey];
  price.itemName = texts_[row.itemName];
  price.price = row.price;
  // A time is held as microseconds plus a flag for UTC, so it comes back as the same kind of time,
  // not only the same instant.
  price.createdAt = DateTime::fromMicrosecondsSinceEpoch(row.createdAt, (row.flags & kCreatedAtUtc) != 0);
  price.updatedAt = DateTime::fromMicrosecondsSinceEpoch(row.updatedAt, (row.flags & kUpdatedAtUtc) != 0);
  price.deleted = (row.flags & kDeleted) != 0;
  if (row.flags & kHasDeletedAt)
    price.deletedAt = DateTime::fromMicrosecondsSinceEpoch(row.deletedAt, (row.flags & kDeletedAtUtc) != 0);
  return price;
}

DateTime CustomerItemPriceList::updatedAt(qsizetype position) const {
  const Row& row = rows_[std::size_t(position)];
  return DateTime::fromMicrosecondsSinceEpoch(row.updatedAt, (row.flags & kUpdatedAtUtc) != 0);
}

void CustomerItemPriceList::append(const CustomerItemPrice& price) {
  rows_.push_back(rowOf(price));
  // An empty table means none is built yet; the next positionOf then takes in this row with the
  // others, so loading many rows costs no hashing.
  if (!idSlots_.empty()) addToIdTable(size() - 1);
}

void CustomerItemPriceList::replace(qsizetype position, const CustomerItemPrice& price) {
  // rowOf only adds to the shared tables, so the texts and audit of the row replaced stay there
  // even when no row uses them any more.
  Row row = rowOf(price);
  // A row that keeps its id keeps its place in the id table; another id makes the table again.
  const bool sameIdAsBefore = sameId(rows_[std::size_t(position)], row);
  rows_[std::size_t(position)] = row;
  if (!sameIdAsBefore) {
    idSlots_.clear();
    idsUsed_ = 0;
  }
}

CustomerItemPriceList::Row CustomerItemPriceList::rowOf(const CustomerItemPrice& price) {
  Row row;
  row.localId = price.id;
  if (const auto bytes = uuidBytes(price.priceId)) {
    row.id = *bytes;
  } else {
    // An id that is no lower-case uuid is stored as its text number in the first four id bytes,
    // and the flag tells the two forms apart.
    const std::uint32_t number = textNumber(price.priceId);
    std::memcpy(row.id.data(), &number, sizeof number);
    row.flags |= kIdIsText;
  }
  row.ownerUid = textNumber(price.ownerUid);
  row.customerKey = textNumber(price.customerKey);
  row.itemId = textNumber(price.itemId);
  row.itemKey = textNumber(price.itemKey);
  row.itemName = textNumber(price.itemName);
  const Audit audit{{optionalTextNumber(price.createdByUserId), optionalTextNumber(price.createdByDeviceId),
                     optionalTextNumber(price.createdByDeviceName), optionalTextNumber(price.updatedByUserId),
                     optionalTextNumber(price.updatedByDeviceId)}};
  auto known = auditNumbers_.constFind(audit);
  if (known == auditNumbers_.constEnd()) {
    // The number is the index the audit gets by the push_back that follows, so the two steps must
    // stay together.
    known = auditNumbers_.insert(audit, std::uint32_t(audits_.size()));
    audits_.push_back(audit);
  }
  row.audit = *known;
  row.price = price.price;
  row.createdAt = price.createdAt.microsecondsSinceEpoch();
  row.updatedAt = price.updatedAt.microsecondsSinceEpoch();
  if (price.createdAt.isUtc()) row.flags |= kCreatedAtUtc;
  if (price.updatedAt.isUtc()) row.flags |= kUpdatedAtUtc;
  if (price.deleted) row.flags |= kDeleted;
  if (price.deletedAt) {
    row.flags |= kHasDeletedAt;
    row.deletedAt = price.deletedAt->microsecondsSinceEpoch();
    if (price.deletedAt->isUtc()) row.flags |= kDeletedAtUtc;
  }
  return row;
}

QString CustomerItemPriceList::idOf(const Row& row) const {
  if (!(row.flags & kIdIsText)) return uuidText(row.id);
  std::uint32_t number = 0;
  std::memcpy(&number, row.id.data(), sizeof number);
  return texts_[number];
}

// Equal texts get equal numbers, which lets rows be compared by number. Numbers are never reused
// or changed, as rows hold them as indexes into texts_.
std::uint32_t CustomerItemPriceList::textNumber(const QString& text) {
  auto known = textNumbers_.constFind(text);
  if (known == textNumbers_.constEnd()) {
    known = textNumbers_.insert(text, std::uint32_t(texts_.size()));
    texts_.append(text);
  }
  return *known;
}

// Gives the first row with the id, deleted or not, or -1. Though const, it may build the id table.
qsizetype CustomerItemPriceList::positionOf(const QString& priceId) const {
  if (rows_.empty()) return -1;
  Row probe;
  if (const auto bytes = uuidBytes(priceId)) {
    probe.id = *bytes;
  } else {
    // An id that is no uuid is one of the table's texts, or no row has it.
    const auto known = textNumbers_.constFind(priceId);
    if (known == textNumbers_.constEnd()) return -1;
    std::memcpy(probe.id.data(), &*known, sizeof(std::uint32_t));
    probe.flags = kIdIsText;
  }
  if (idSlots_.empty()) makeIdTable();
  // Slots hold the position plus one, since 0 marks a free slot: row 0 is stored as 1.
  const std::uint32_t slot = idSlots_[idSlot(probe)];
  return slot == 0 ? -1 : qsizetype(slot) - 1;
}

QHash<CustomerItemPriceList::Pair, std::optional<qsizetype>> CustomerItemPriceList::lastLiveRowsOf(
    const QSet<Pair>& pairs) const {
  QHash<Pair, std::optional<qsizetype>> found;
  // The pairs by the numbers of their texts; a pair with a text no row holds is named by none.
  QHash<std::pair<std::uint32_t, std::uint32_t>, Pair> wanted;
  for (const Pair& pair : pairs) {
    found.insert(pair, std::nullopt);
    const auto customerKey = textNumbers_.constFind(pair.first);
    const auto itemId = textNumbers_.constFind(pair.second);
    if (customerKey != textNumbers_.constEnd() && itemId != textNumbers_.constEnd())
      wanted.insert({*customerKey, *itemId}, pair);
  }
  // Walking from the end makes the first match the last live row of its pair. A matched pair is
  // dropped from the search, so the walk stops once none is left, and pairs without a match keep
  // nullopt.
  for (std::size_t at = rows_.size(); at-- > 0 && !wanted.isEmpty();) {
    const Row& row = rows_[at];
    if ((row.flags & kDeleted) || texts_[row.itemId].isEmpty()) continue;
    const auto pair = wanted.constFind({row.customerKey, row.itemId});
    if (pair == wanted.constEnd()) continue;
    found[*pair] = qsizetype(at);
    wanted.erase(pair);
  }
  return found;
}

std::size_t CustomerItemPriceList::idHash(const Row& row) const {
  return qHashBits(row.id.data(), row.id.size(), row.flags & kIdIsText);
}

bool CustomerItemPriceList::sameId(const Row& a, const Row& b) const {
  return (a.flags & kIdIsText) == (b.flags & kIdIsText) && a.id == b.id;
}

// Gives the slot that holds the row's id, or the free slot where it belongs. The mask needs a
// power-of-two size, and the probing ends only because some slot is always free.
std::size_t CustomerItemPriceList::idSlot(const Row& row) const {
  const std::size_t mask = idSlots_.size() - 1;
  for (std::size_t slot = idHash(row) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t position = idSlots_[slot];
    if (position == 0 || sameId(rows_[position - 1], row)) return slot;
  }
}

void CustomerItemPriceList::addToIdTable(qsizetype position) {
  // Keeps the table at most half full: with 16 slots, the ninth distinct id makes it larger.
  if (std::size_t(idsUsed_ + 1) * 2 > idSlots_.size()) {
    makeIdTable();  // made larger, with this row in it
    return;
  }
  const std::size_t slot = idSlot(rows_[std::size_t(position)]);
  if (idSlots_[slot] != 0) return;  // an earlier row has the id
  idSlots_[slot] = std::uint32_t(position + 1);
  ++idsUsed_;
}

void CustomerItemPriceList::makeIdTable() const {
  // Doubling from 16 keeps a power of two: 7 rows need 16 slots and fit, 8 rows need 18 and get
  // 32.
  std::size_t size = 16;
  while (size < rows_.size() * 2 + 2) size *= 2;
  idSlots_.assign(size, 0);
  idsUsed_ = 0;
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    const std::size_t slot = idSlot(rows_[position]);
    // With a repeated id the earliest row keeps the slot, as in addToIdTable.
    if (idSlots_[slot] != 0) continue;
    idSlots_[slot] = std::uint32_t(position + 1);
    ++idsUsed_;
  }
}

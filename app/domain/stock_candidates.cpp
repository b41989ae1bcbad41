#include "domain/stock_candidates.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t kHashSeed = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t kHashPrime = 0xff51afd7ed558ccdULL;
constexpr std::uint64_t kLaneOnes = 0x0001000100010001ULL;
constexpr std::uint64_t kBeyondAscii = kLaneOnes * 0xff80;  // set in a lane only above ASCII
// Setting 0x20 in every unit lowers the ASCII capitals and leaves the small letters, digits and
// blanks alone; the few other characters it merges only cost a full comparison.
constexpr std::uint64_t kAsciiCaseBits = kLaneOnes * 0x20;

// Four UTF-16 units from `at` as one word.
inline std::uint64_t loadUnits(const QChar* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Up to three units as one word, zero beyond the end.
inline std::uint64_t loadShortTail(const QChar* at, const QChar* end) {
  std::uint64_t word = 0;
  for (int lane = 0; at + lane < end; ++lane) word |= std::uint64_t(at[lane].unicode()) << (16 * lane);
  return word;
}

// A hash over the units four at a time, the last word ending at the end (overlapping the one
// before it). With `foldAscii` the units' ASCII case is folded first, and the hash fails
// (returns false, leaving `hash` unset) at a unit beyond ASCII.
template <bool foldAscii>
inline bool hashUnits(const QChar* begin, const QChar* end, std::uint64_t& hash) {
  const qsizetype length = end - begin;
  std::uint64_t h = kHashSeed ^ std::uint64_t(length);
  const auto mix = [&](std::uint64_t word) {
    if constexpr (foldAscii) {
      if (word & kBeyondAscii) return false;
      word |= kAsciiCaseBits;
    }
    h = (h ^ word) * kHashPrime;
    return true;
  };
  if (length < 4) {
    if (!mix(loadShortTail(begin, end))) return false;
  } else {
    for (const QChar* at = begin; at + 4 < end; at += 4) {
      if (!mix(loadUnits(at))) return false;
    }
    if (!mix(loadUnits(end - 4))) return false;
  }
  hash = h ^ (h >> 29);
  return true;
}

// The hash of a text that is already lowered; an ASCII one is hashed as a name would be.
std::uint64_t hashLowered(QStringView text) {
  std::uint64_t hash = 0;
  if (!hashUnits<true>(text.data(), text.data() + text.size(), hash))
    hashUnits<false>(text.data(), text.data() + text.size(), hash);
  return hash;
}

// Equal for every name whose product key is a key with this hash (see ProductKey). An ASCII
// name is keyed on the stack; others (and very long ones) build their key in full.
inline std::uint64_t nameHash(const QString& productName) {
  constexpr qsizetype kStackUnits = 128;
  char16_t kept[kStackUnits];
  qsizetype length = 0;
  for (const QChar c : productName) {
    const char16_t unit = c.unicode();
    if (unit >= 0x80 || length == kStackUnits) return hashLowered(productKey(productName));
    const char16_t lower = (unit >= 'A' && unit <= 'Z') ? char16_t(unit + ('a' - 'A')) : unit;
    if (keptInProductKey(QChar(lower))) kept[length++] = lower;
  }
  return hashLowered(QStringView(kept, length));
}

// The batch's name hash, made once per name: the memo is trusted only while it holds the very
// text of the batch's name (see ProductKeyHashMemo).
inline std::uint64_t batchNameHash(const StockBatch& batch) {
  ProductKeyHashMemo& memo = batch.productKeyHash;
  if (memo.name.isNull() || memo.name.constData() != batch.productName.constData() ||
      memo.name.size() != batch.productName.size()) {
    memo.hash = nameHash(batch.productName);
    memo.name = batch.productName;
  }
  return memo.hash;
}

}  // namespace

// An open-addressing table from key hash to the positions of the keys carrying it.
class ProductKeyTable {
public:
  explicit ProductKeyTable(const QList<ProductKey>& keys)
      : mask_(std::bit_ceil(std::size_t(keys.size()) * 2 + 1) - 1), slots_(mask_ + 1) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
      if (keys[i].isEmpty()) continue;
      Slot* slot = &slots_[keys[i].hash() & mask_];
      while (slot->used && slot->hash != keys[i].hash()) slot = &slots_[(slot - slots_.data() + 1) & mask_];
      slot->used = true;
      slot->hash = keys[i].hash();
      slot->keyIndexes.push_back(i);
      const std::uint64_t bit = filterBit(keys[i].hash());
      filter_[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
  }

  // False for almost every hash that no key carries, at the cost of one bit test: the scan
  // branches on this, and a branch that is nearly always false costs next to nothing.
  bool mayContain(std::uint64_t hash) const {
    const std::uint64_t bit = filterBit(hash);
    return (filter_[bit / 64] >> (bit % 64)) & 1;
  }

  // The positions of the keys with this hash, or null.
  const std::vector<qsizetype>* find(std::uint64_t hash) const {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (!slot.used) return nullptr;
      if (slot.hash == hash) return &slot.keyIndexes;
    }
  }

private:
  struct Slot {
    bool used = false;
    std::uint64_t hash = 0;
    std::vector<qsizetype> keyIndexes;  // the same product asked twice, or names whose hashes collide
  };
  static constexpr std::uint64_t kFilterBits = 4096;
  static std::uint64_t filterBit(std::uint64_t hash) { return hash >> (64 - std::countr_zero(kFilterBits)); }

  std::size_t mask_;
  std::vector<Slot> slots_;
  std::uint64_t filter_[kFilterBits / 64] = {};
};

ProductKey::ProductKey(const QString& productName) : text_(productKey(productName)), hash_(hashLowered(text_)) {
  for (const QChar c : std::as_const(text_)) ascii_ = ascii_ && c.unicode() < 0x80;
}

bool ProductKey::matches(const QString& productName) const {
  // Every unit of a name gives at most one unit of its key: a shorter name cannot match an ASCII
  // key, and is refused without reading its characters.
  if (ascii_ && productName.size() < text_.size()) return false;
  const QChar* wanted = text_.constData();
  qsizetype at = 0;
  for (const QChar c : productName) {
    const char16_t unit = c.unicode();
    if (unit >= 0x80) return productKey(productName) == text_;
    const char16_t lower = (unit >= 'A' && unit <= 'Z') ? char16_t(unit + ('a' - 'A')) : unit;
    if (!keptInProductKey(QChar(lower))) continue;
    // The key is built front to back, so an ASCII unit that differs here differs in the full key.
    if (at == text_.size() || wanted[at].unicode() != lower) return false;
    ++at;
  }
  return at == text_.size();
}

QList<ProductKey> distinctProductKeys(const QStringList& names) {
  QList<ProductKey> keys;
  QSet<QString> seen;
  for (const QString& name : names) {
    ProductKey key(name);
    if (key.isEmpty() || seen.contains(key.text())) continue;
    seen.insert(key.text());
    keys.append(std::move(key));
  }
  return keys;
}

ProductKeyIndex::ProductKeyIndex(const QList<ProductKey>& keys)
    : keys_(keys), table_(std::make_unique<ProductKeyTable>(keys)) {}

ProductKeyIndex::~ProductKeyIndex() = default;

qsizetype ProductKeyIndex::find(const QString& productName) const { return find(productName, nameHash(productName)); }

qsizetype ProductKeyIndex::find(const StockBatch& batch) const { return find(batch.productName, batchNameHash(batch)); }

qsizetype ProductKeyIndex::find(const QString& productName, std::uint64_t hash) const {
  if (!table_->mayContain(hash)) return -1;
  const auto* keyIndexes = table_->find(hash);
  if (!keyIndexes) return -1;
  for (const qsizetype key : *keyIndexes)
    if (keys_[key].matches(productName)) return key;
  return -1;
}

StockCandidates::StockCandidates(const QList<StockBatch>& batches, const QList<ProductKey>& keys)
    : candidates_(keys.size()) {
  const ProductKeyTable table(keys);
  for (qsizetype i = 0; i < batches.size(); ++i) {
    const StockBatch& batch = batches[i];
    if (!(batch.remainingQuantity > kStockTolerance) || batch.deleted) continue;
    const std::uint64_t hash = batchNameHash(batch);
    if (!table.mayContain(hash)) continue;
    const auto* keyIndexes = table.find(hash);
    if (!keyIndexes) continue;
    for (const qsizetype key : *keyIndexes) {
      if (keys[key].matches(batch.productName)) candidates_[key].append(i);
    }
  }
  for (QList<qsizetype>& positions : candidates_) {
    std::stable_sort(positions.begin(), positions.end(),
                     [&](qsizetype a, qsizetype b) { return batches[a].createdAt < batches[b].createdAt; });
  }
}

#pragma once

#include "records/customer_item_price.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// The remembered prices the state holds, in a form of their own. A large shop remembers a price
// for nearly every customer and item it sold, hundreds of thousands of rows; as CustomerItemPrice
// records each would take some 260 bytes and a heap block for its id. A row here takes under a
// hundred bytes and no heap block: its id, when it is a lower-case uuid text as price ids are, as
// its 16 bytes (any other id as a text); its texts (owner, customer key, item, and who entered it)
// as numbers into one table of the distinct texts the list holds; its instants as plain numbers.
//
// A row reads back as exactly the record it was made from (at, iteration by value); the price
// lookups read the fields they need without making one.
class CustomerItemPriceList {
public:
  CustomerItemPriceList() = default;
  CustomerItemPriceList(std::initializer_list<CustomerItemPrice> prices);

  qsizetype size() const { return qsizetype(rows_.size()); }
  bool isEmpty() const { return rows_.empty(); }
  void reserve(qsizetype count) { rows_.reserve(std::size_t(count)); }

  // The record of the row at `position`.
  CustomerItemPrice at(qsizetype position) const;
  void append(const CustomerItemPrice& price);
  void replace(qsizetype position, const CustomerItemPrice& price);

  // Fields of the row at `position`, read without making its record.
  const QString& customerKey(qsizetype position) const { return texts_[rows_[std::size_t(position)].customerKey]; }
  const QString& itemId(qsizetype position) const { return texts_[rows_[std::size_t(position)].itemId]; }
  double price(qsizetype position) const { return rows_[std::size_t(position)].price; }
  bool isDeleted(qsizetype position) const { return (rows_[std::size_t(position)].flags & kDeleted) != 0; }
  DateTime updatedAt(qsizetype position) const;

  // The first row with the id, or -1.
  qsizetype positionOf(const QString& priceId) const;

  // A customer key and an item id.
  using Pair = std::pair<QString, QString>;
  // For each pair, the last row that is live, has an item id and names the pair; none when no row
  // does. One pass over the rows, from the end.
  QHash<Pair, std::optional<qsizetype>> lastLiveRowsOf(const QSet<Pair>& pairs) const;

  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = CustomerItemPrice;
    using difference_type = std::ptrdiff_t;
    using reference = CustomerItemPrice;
    using pointer = void;

    const_iterator() = default;
    const_iterator(const CustomerItemPriceList* list, qsizetype position) : list_(list), position_(position) {}
    CustomerItemPrice operator*() const { return list_->at(position_); }
    const_iterator& operator++() {
      ++position_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++position_;
      return before;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

  private:
    const CustomerItemPriceList* list_ = nullptr;
    qsizetype position_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

private:
  // Flags of a row.
  static constexpr std::uint16_t kDeleted = 1;
  static constexpr std::uint16_t kHasDeletedAt = 2;
  static constexpr std::uint16_t kCreatedAtUtc = 4;
  static constexpr std::uint16_t kUpdatedAtUtc = 8;
  static constexpr std::uint16_t kDeletedAtUtc = 16;
  // The id is a text of the table (its number in the first four bytes of `id`), not a uuid.
  static constexpr std::uint16_t kIdIsText = 32;

  // Who entered a row: the numbers of its five audit texts, each the text's number plus one, or 0
  // for none.
  struct Audit {
    std::array<std::uint32_t, 5> texts{};
    friend bool operator==(const Audit&, const Audit&) = default;
    friend std::size_t qHash(const Audit& audit, std::size_t seed) {
      return qHashRange(audit.texts.begin(), audit.texts.end(), seed);
    }
  };

  struct Row {
    std::int64_t localId = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t deletedAt = 0;
    double price = 0;
    std::array<std::uint8_t, 16> id{};
    std::uint32_t ownerUid = 0;
    std::uint32_t customerKey = 0;
    std::uint32_t itemId = 0;
    std::uint32_t itemKey = 0;
    std::uint32_t itemName = 0;
    std::uint32_t audit = 0;
    std::uint16_t flags = 0;
  };

  Row rowOf(const CustomerItemPrice& price);
  QString idOf(const Row& row) const;
  // The number of the text in the table, added when new.
  std::uint32_t textNumber(const QString& text);
  std::uint32_t optionalTextNumber(const OptionalText& text) { return text ? textNumber(*text) + 1 : 0; }
  OptionalText optionalText(std::uint32_t number) const {
    return number == 0 ? OptionalText() : OptionalText(texts_[number - 1]);
  }

  // The id table: each slot the position of a row plus one (0 for an empty slot), for the first
  // row of each id; made when first asked for and kept in step by append and replace.
  std::size_t idHash(const Row& row) const;
  bool sameId(const Row& a, const Row& b) const;
  // The slot that holds the id of `row`, or the empty slot where it would go.
  std::size_t idSlot(const Row& row) const;
  void addToIdTable(qsizetype position);
  void makeIdTable() const;

  std::vector<Row> rows_;
  QList<QString> texts_;
  QHash<QString, std::uint32_t> textNumbers_;
  std::vector<Audit> audits_;
  QHash<Audit, std::uint32_t> auditNumbers_;
  mutable std::vector<std::uint32_t> idSlots_;
  mutable qsizetype idsUsed_ = 0;
};

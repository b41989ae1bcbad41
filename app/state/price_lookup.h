#pragma once

#include "state/customer_item_price_list.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// (Customer key, item id) -> the held remembered price that answers for them. A large shop
// remembers a price for nearly every customer and item it sold, so the lookup keeps no texts and
// no values of its own: each pair is a 4-byte slot of an open-addressed table holding the
// position of its row in the held list, and a lookup reads the price from that row. A row at
// that position that no longer names the pair (the list was replaced and the table not yet made
// again) answers nothing.
class PriceLookup {
public:
  // Made again from the held prices: each pair answers with its last live price that has an
  // item id.
  void rebuild(const CustomerItemPriceList& held);
  void clear();

  // The position of the row that answers for the pair; none when none does.
  std::optional<qsizetype> position(const CustomerItemPriceList& held, const QString& customerKey,
                                    const QString& itemId) const;
  // The price of the row that answers for the pair; none when none does.
  std::optional<double> price(const CustomerItemPriceList& held, const QString& customerKey,
                              const QString& itemId) const;
  // Makes the row at `position` the one that answers for the pair; none forgets the pair.
  void set(const CustomerItemPriceList& held, const QString& customerKey, const QString& itemId,
           std::optional<qsizetype> position);

  // The number of pairs that answer.
  qsizetype size() const { return used_; }

private:
  // The slot that holds the pair, or the empty slot where it would go.
  std::size_t slotOf(const CustomerItemPriceList& held, const QString& customerKey, const QString& itemId) const;
  std::size_t home(const QString& customerKey, const QString& itemId) const;
  // Grows the table so that one more pair keeps it at most half full.
  void reserveOneMore(const CustomerItemPriceList& held);
  void erase(const CustomerItemPriceList& held, std::size_t slot);

  // A row's position plus one; 0 for an empty slot. The size is a power of two.
  std::vector<std::uint32_t> slots_;
  qsizetype used_ = 0;
};

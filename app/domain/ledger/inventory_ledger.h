#pragma once

#include "domain/ledger/inventory_movement.h"
#include "domain/ledger/ledger_records.h"
#include "domain/ledger/movement_source.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

// What the movements of one ledger share: the records they come from (Qt lists share their
// data, so keeping them copies nothing, and a later change of the business state's lists leaves
// these as they were), the movements in the order they were assembled, their running balances
// and the distinct trimmed item names they point into.
struct LedgerTables {
  LedgerRecords records{};
  std::vector<MovementSource> sources{};
  std::vector<double> totals{};  // by place in `sources`; meaningful for movements that affect inventory
  QList<QString> items{};
};

// A list of inventory movements kept lean: one place per movement in tables every copy and
// every filtered ledger shares. A movement is made, texts and all, only when it is asked for,
// which is when a row is shown or printed.
class InventoryLedger {
public:
  InventoryLedger() = default;
  // The movements at `places` of `tables`' sources, in that order.
  InventoryLedger(std::shared_ptr<const LedgerTables> tables, QList<std::uint32_t> places);

  qsizetype size() const { return places_.size(); }
  bool isEmpty() const { return places_.isEmpty(); }

  // The movement at `index`, made now.
  InventoryMovement operator[](qsizetype index) const;
  QList<InventoryMovement> toList() const;

  // Parts of the movement at `index`, read without making the rest of it.
  MovementType type(qsizetype index) const { return source(index).type; }
  DateTime date(qsizetype index) const { return source(index).date(); }
  const QString& item(qsizetype index) const { return tables_->items[source(index).itemSlot]; }
  QString party(qsizetype index) const;

  // The movements for which `keep(index)` holds, in their order, sharing this ledger's tables.
  template <class Keep>
  InventoryLedger kept(Keep keep) const {
    QList<std::uint32_t> places;
    for (qsizetype i = 0; i < size(); ++i)
      if (keep(i)) places.append(places_[i]);
    return {tables_, std::move(places)};
  }

  // Walks the movements, making each as it is reached.
  class const_iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = InventoryMovement;
    using difference_type = qsizetype;
    using pointer = void;
    using reference = InventoryMovement;

    const_iterator(const InventoryLedger* ledger, qsizetype index) : ledger_(ledger), index_(index) {}
    InventoryMovement operator*() const { return (*ledger_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

  private:
    const InventoryLedger* ledger_;
    qsizetype index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

private:
  const MovementSource& source(qsizetype index) const { return tables_->sources[places_[index]]; }

  std::shared_ptr<const LedgerTables> tables_{};
  QList<std::uint32_t> places_;
};

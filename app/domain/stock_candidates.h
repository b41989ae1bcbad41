#pragma once

#include "records/stock_batch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// A requested product name's key (productKey), with what a batch scan needs to compare
// batch names with it quickly.
class ProductKey {
public:
  explicit ProductKey(const QString& productName);

  const QString& text() const { return text_; }
  bool isEmpty() const { return text_.isEmpty(); }
  // Whether the product key of `productName` equals the key.
  bool matches(const QString& productName) const;
  // Equal to the scan's hash of every name that matches the key; other names almost always differ.
  std::uint64_t hash() const { return hash_; }

private:
  QString text_;
  bool ascii_ = true;
  std::uint64_t hash_ = 0;
};

// The keys of the names, each key once, without the empty key.
QList<ProductKey> distinctProductKeys(const QStringList& names);

class ProductKeyTable;

// Which of a few product keys a name has, with one hash of the name: the scans over every batch
// or item use it instead of building each name's key. A batch's name is hashed once and the hash
// kept with the batch (StockBatch::productKeyHash), so a scan repeated over the same batches
// reads each hash instead of making it again.
class ProductKeyIndex {
public:
  // `keys` must outlive the index.
  explicit ProductKeyIndex(const QList<ProductKey>& keys);
  ~ProductKeyIndex();
  ProductKeyIndex(const ProductKeyIndex&) = delete;
  ProductKeyIndex& operator=(const ProductKeyIndex&) = delete;

  // The position of the first key the name's product key equals, or -1.
  qsizetype find(const QString& productName) const;
  // The same for a batch's name, whose hash the batch keeps from one lookup to the next.
  qsizetype find(const StockBatch& batch) const;

private:
  qsizetype find(const QString& productName, std::uint64_t hash) const;

  const QList<ProductKey>& keys_;
  std::unique_ptr<ProductKeyTable> table_;
};

// The batches that can give stock to each of a few requested products, found in one pass over
// the batch list: a live batch with more than the tolerance left whose name matches the key.
// Each product's batches are in first-in-first-out order: oldest first, and batches made at the
// same moment in their list order.
class StockCandidates {
public:
  StockCandidates(const QList<StockBatch>& batches, const QList<ProductKey>& keys);

  // The batch positions for keys[keyIndex]; empty keys have none.
  const QList<qsizetype>& oldestFirst(qsizetype keyIndex) const { return candidates_[keyIndex]; }

private:
  QList<QList<qsizetype>> candidates_;
};

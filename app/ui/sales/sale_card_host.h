#pragma once

// What a sale card asks of the page that shows it: the services, the holder of the sale a list
// row stands for, the page's customer and rights at this moment, and the calls by which the card
// tells the page that its sale was saved, is gone, or no longer holds unsaved rows.

#include "ui/kit/page_services.h"
#include "ui/sales/sale_form_rules.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <cstdint>

class Page;

struct SaleCardSettings {
  QString customerName{};
  QString phone{};
  // For new rows: the tax setting's percentage while tax is on, else 0.
  double taxPercentage = 0;
  bool canCreate = false;
  bool canUpdate = false;
  bool canDelete = false;
  // Neither create nor update: every card is locked.
  bool readOnly() const { return !canCreate && !canUpdate; }
};

class SaleCardHost {
public:
  virtual ~SaleCardHost() = default;
  virtual PageServices services() const = 0;
  // The page whose one change at a time a card's save or delete is.
  virtual Page* page() = 0;
  // The holder behind a list row's id, or null when the row is no card.
  virtual SaleCardHolderPtr holderOf(const QString& entryId) const = 0;
  // The same for a row of the list's model (found by its row, where the id needs a look-up).
  virtual SaleCardHolderPtr holderAt(const QModelIndex& index) const = 0;
  virtual SaleCardSettings cardSettings() const = 0;
  // The categories a product row offers (the fixed ones, the items' and the remembered ones).
  virtual const QStringList& categoryOptions() const = 0;
  // The holder's sale was stored, the holder holding it as stored, before the card tells whether
  // rows are still unsaved; `salesBefore` is the sales' change counter as it stood when the save
  // began.
  virtual void cardStored(const SaleCardHolderPtr& holder, std::int64_t salesBefore) = 0;
  // The holder's sale was stored and its card folded.
  virtual void cardSaved(const SaleCardHolderPtr& holder) = 0;
  // The card was folded or unfolded by the user.
  virtual void cardFoldChanged() = 0;
  virtual void cardDeleted(const SaleCardHolderPtr& holder) = 0;
  virtual void cardUnsavedCleared() = 0;
};

#pragma once

// What the sale form page decides, without widgets: which sales and payments belong to the page's
// customer, the cards it shows and in which order, how the cards follow the business state while
// keeping the ones being edited, the list of cards and payments merged by date, and the total.

#include "records/customer_payment.h"
#include "ui/sales/customer_payment_rules.h"
#include "records/sale.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Where the business state holds a stored sale now, by its id (null: not held).
using HeldSaleLookup = std::function<const Sale*(const QString& saleId)>;

// One sale shown as a card. The page makes it and keeps it by sale id across every refresh; the
// card reads the sale and writes the two flags.
//
// A busy customer has thousands of stored sales and most of their cards stay folded, off screen:
// such a holder takes only the sale's id, date and number (what the list orders and keys rows by)
// and copies the sale itself from the business state the first time anyone reads it. Until then
// it has shown nothing, so the copy shows the sale as it is held when it first appears; from then
// on the holder keeps its copy until the page hands it the sale again.
class SaleCardHolder {
public:
  // A new unsaved sale for a blank card, or any sale held whole.
  explicit SaleCardHolder(Sale sale, bool expanded = false);
  // The stored sale `held`, copied from `lookup` when first read.
  SaleCardHolder(const Sale& held, std::shared_ptr<const HeldSaleLookup> lookup);

  // The stored sale, as the business state held it when the page last handed it over (or as it
  // holds it when first read); the unsaved sale of a blank card.
  const Sale& sale() const;
  void setSale(Sale sale);
  // Hands the holder the sale as the business state holds it now: a holder not read yet only
  // takes its keys again.
  void follow(const Sale& held);
  const QString& saleId() const { return saleId_; }
  const DateTime& date() const { return date_; }
  std::int64_t receiptNo() const { return receiptNo_; }

  // The card shows its rows (the blank card added last); a save or the header toggles it.
  bool isExpanded = false;
  // The card's rows differ from the stored lines.
  bool hasUnsaved = false;

private:
  void takeKeys(const Sale& sale) const;

  // Null until first read for a stored sale taken through `lookup_`.
  mutable std::unique_ptr<Sale> sale_;
  std::shared_ptr<const HeldSaleLookup> lookup_;
  // The keys are those of the sale the holder shows, so they move when its first read finds the
  // sale changed.
  mutable QString saleId_;
  mutable DateTime date_;
  mutable std::int64_t receiptNo_ = 0;
};
using SaleCardHolderPtr = std::shared_ptr<SaleCardHolder>;

// One line of the page's list: a sale card, a stored payment, or a payment row being written or
// edited.
struct SaleFormEntry {
  SaleCardHolderPtr card{};
  // Held apart, so that an entry stays small: a busy customer's list has thousands of sale cards
  // and the entries are merged and moved at every change.
  std::shared_ptr<const CustomerPayment> payment{};
  CustomerPaymentRowPtr paymentRow{};
  // The payment's place among the page's payments, newest first, from 1.
  int paymentNumber = 0;
  DateTime date() const;
  // The list key: a sale's own id (shared with the sale, so a busy customer's rows cost no new
  // text each), or "payment:" with the payment's id.
  QString id() const;
};

namespace SaleFormRules {

inline const QString kRetailScope = QStringLiteral("RETAIL");

// The page's customer scope: the trimmed id, or the walk-in customer's "RETAIL" when blank.
QString scopeOf(const QString& customerId);
// A record of that customer id belongs to the page: the walk-in scope takes blank ids and
// "RETAIL", any other scope its own id exactly.
bool matchesScope(const QString& scope, const std::optional<QString>& customerId);
// The live sales of the scope among `sales`, newest first; equal dates by receipt number, highest
// first. The sales are read where they are (a busy customer has thousands): none is copied.
// `total`, when given, takes the total with tax of those sales, summed in the order of `sales`.
QList<const Sale*> scopeSales(const QList<const Sale*>& sales, const QString& scope, double* total = nullptr);
// The live payments of the scope, newest first.
QList<CustomerPayment> scopePayments(const QList<CustomerPayment>& payments, const QString& scope);

// The cards when the page opens: one per live sale of the scope among `sales`, and, for a user
// who may create sales, a blank expanded one on top (made by `newBlank`). The stored sales' cards
// copy their sale through `lookup` when first read (`sales` are where the state holds them now).
// `total`, when given, takes the stored sales' total as pageTotal gives it over the same sales in
// the same order.
QList<SaleCardHolderPtr> loadCards(const QList<const Sale*>& sales, const QString& scope, bool canCreate,
                                   const std::function<Sale()>& newBlank,
                                   const std::shared_ptr<const HeldSaleLookup>& lookup, double* total = nullptr);
// The cards brought in step with the business state: never-saved cards (whose sale `isStored`
// does not know) first as they stand, then each live sale of the scope among `sales` with its old
// holder (flags kept, sale handed over again) or a new one reading through `lookup`; cards of
// sales deleted or moved away are dropped; a blank card on top when none is left and the user may
// create sales. `isStored` is asked only about the cards whose sale is not among the scope's live
// sales.
QList<SaleCardHolderPtr> syncCards(const QList<SaleCardHolderPtr>& current, const QList<const Sale*>& sales,
                                   const std::function<bool(const QString& saleId)>& isStored, const QString& scope,
                                   bool canCreate, const std::function<Sale()>& newBlank,
                                   const std::shared_ptr<const HeldSaleLookup>& lookup);
// The cards after the save of `saved` (whose holder now holds the sale as stored), when no other
// sale changed since `current` was brought in step: the saved card moves to its place among the
// stored cards, every other card stays as it is, and a blank card comes on top when no never-saved
// card is left and the user may create sales; the same cards as syncCards would make, without
// reading the customer's other sales again. Nothing when the card cannot be placed that way (its
// sale is no longer a live sale of the scope, or another card's sale has the same date and number,
// which only the held order decides): the cards are then brought in step afresh.
std::optional<QList<SaleCardHolderPtr>> placeSavedCard(const QList<SaleCardHolderPtr>& current,
                                                       const SaleCardHolderPtr& saved,
                                                       const std::function<bool(const QString& saleId)>& isStored,
                                                       const QString& scope, bool canCreate,
                                                       const std::function<Sale()>& newBlank);
// The cards and payments merged by date, newest first; on equal dates the cards come first, each
// in its own order. A payment open in a row (`paymentRows`, by payment id) shows as that row,
// at the row's date; a new row shows beside the stored payments. Payments are numbered from the
// newest.
QList<SaleFormEntry> mergedEntries(const QList<SaleCardHolderPtr>& cards, const QList<CustomerPayment>& payments,
                                   const QList<CustomerPaymentRowPtr>& paymentRows = {});
// The total with tax of the scope's live sales (what is typed and unsaved does not count).
double pageTotal(const QList<Sale>& sales, const QString& scope);
// The same total over the held sales the state's index finds for the scope: nothing is copied, as
// a busy customer has thousands of sales.
double pageTotal(const QList<const Sale*>& sales, const QString& scope);
// Any card holds unsaved rows.
bool anyUnsaved(const QList<SaleCardHolderPtr>& cards);

}  // namespace SaleFormRules

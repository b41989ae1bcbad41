/*
 * Carries out one drawn write at a time on a device's books and answers with a line of text that
 * says what came of it. writeOnce chooses an action by weight for an owner or a staff user; most
 * actions then pick a live record or make a new one, run the books' operation to its end, and look
 * the record up again. What the books hold after the write, not what was asked for, is what goes
 * to the ledger, as a value, a deletion or a decision. Without a ledger the writes still run and
 * nothing is noted.
 */
#include "soak_actions.h"

#include "base/errors.h"
#include "common/run_task.h"

#include <QUuid>

#include <functional>

namespace {

// One minute for each operation; an action that runs several operations gives each of them the
// full time.
constexpr int kSoakWriteTimeoutMs = 60000;

// Answers the first match, or null. The pointer leads into the list itself, so it must not be kept
// across a write that may change the list.
template <class R>
const R* soakFind(const QList<R>& records, const std::function<bool(const R&)>& matches) {
  for (const R& record : records)
    if (matches(record)) return &record;
  return nullptr;
}

// "table:key" -> the record's review status and deleted flag, for every kind a review decides.
QMap<QString, QPair<int, bool>> soakReviewStates(const AppState& books) {
  // Deleted records are kept in the map, because a review can delete a record and the comparison
  // in decideReview has to see that flag change.
  QMap<QString, QPair<int, bool>> states;
  auto add = [&](const QString& table, const QString& key, int review, bool deleted) {
    states.insert(table + QLatin1Char(':') + key, {review, deleted});
  };
  for (const Party& r : books.parties) add(QStringLiteral("parties"), r.partyId, r.reviewStatus, r.deleted);
  for (const Customer& r : books.customers) add(QStringLiteral("customers"), r.customerId, r.reviewStatus, r.deleted);
  for (const Sale& r : books.sales) add(QStringLiteral("sales"), r.saleId, r.reviewStatus, r.deleted);
  for (const Purchase& r : books.purchases) add(QStringLiteral("purchases"), r.purchaseId, r.reviewStatus, r.deleted);
  for (const Payment& r : books.payments) add(QStringLiteral("payments"), r.paymentId, r.reviewStatus, r.deleted);
  for (const CustomerPayment& r : books.customerPayments)
    add(QStringLiteral("customer_payments"), r.paymentId, r.reviewStatus, r.deleted);
  return states;
}

}  // namespace

// A refusal is an expected outcome here, for instance when a staff user picks another's record, so
// an AppError becomes the answer's text. Any other exception passes on to the caller.
QString SoakActions::writeOnce(const SoakWriter& writer) {
  using Write = QString (SoakActions::*)(const SoakWriter&);
  // The weights are relative shares, not percentages. A weight of 0 means that kind of user never
  // makes the write.
  struct Choice {
    Write write;
    int ownerWeight;
    int staffWeight;
  };
  // The owner's weights add up to 111 and the staff's to 84, so a new sale is 16 of 111 owner
  // writes and 18 of 84 staff writes. Reviews and renaming the business fall to the owner alone.
  // The total is summed at each call, so a row can be added or changed without touching anything
  // else.
  static const Choice choices[] = {
      {&SoakActions::newParty, 8, 8},        {&SoakActions::editParty, 6, 6},
      {&SoakActions::deleteParty, 2, 2},     {&SoakActions::newCustomer, 6, 6},
      {&SoakActions::editCustomer, 5, 5},    {&SoakActions::deleteCustomer, 2, 2},
      {&SoakActions::newSale, 16, 18},       {&SoakActions::editSale, 10, 10},
      {&SoakActions::deleteSale, 4, 4},      {&SoakActions::newPurchase, 8, 5},
      {&SoakActions::deletePurchase, 1, 1},  {&SoakActions::newPayment, 5, 5},
      {&SoakActions::newCustomerPayment, 5, 5}, {&SoakActions::decideReview, 12, 0},
      {&SoakActions::newEmployee, 3, 1},     {&SoakActions::editEmployee, 3, 1},
      {&SoakActions::markAttendance, 6, 2},  {&SoakActions::closeSalaryMonth, 1, 1},
      {&SoakActions::newExpense, 4, 2},      {&SoakActions::renameBusiness, 4, 0},
  };
  int total = 0;
  for (const Choice& choice : choices) total += writer.owner ? choice.ownerWeight : choice.staffWeight;
  int roll = below(total);
  for (const Choice& choice : choices) {
    // Takes each weight off the roll until it drops below zero. For an owner, rolls 0 to 7 make a
    // party and 8 to 13 edit one: 13 less 8 is 5, and 5 less 6 is -1, which stops at editParty. A
    // zero weight leaves the roll as it was, so that row is passed over.
    roll -= writer.owner ? choice.ownerWeight : choice.staffWeight;
    if (roll >= 0) continue;
    try {
      return (this->*choice.write)(writer);
    } catch (const AppError& refusal) {
      return QStringLiteral("refused: ") + refusal.message();
    }
  }
  // Any roll from 0 up to the total less one stops at some row above, so this line only closes the
  // function.
  return QStringLiteral("nothing");
}

// The counter rises with every call, so no name is given twice by one object, and the tag keeps
// apart objects that have different tags. newParty and newCustomer rely on this to find their
// record by name.
QString SoakActions::uniqueName(const char* kind) {
  return QString::fromLatin1(kind) + QLatin1Char(' ') + tag_ + QLatin1Char('-') + QString::number(++counter_);
}

// Does nothing without a ledger. Deletions and decisions go to the ledger directly, so those
// places test for it themselves.
void SoakActions::record(const QString& table, const QString& key, const QString& value, const SoakWriter& writer) {
  if (ledger_) ledger_->written(table, key, value, writer.name, writer.owner);
}

// Answers a live record, or null when none qualifies, even if others exist that the writer did not
// make. The pointer leads into the books' list, so callers copy the id or the whole record before
// they start a write.
template <class R>
const R* SoakActions::pick(const QList<R>& records, const SoakWriter& writer) {
  // A staff user mostly picks one of their own records, sometimes another's (which is refused).
  const bool ownOnly = !writer.owner && below(5) > 0;
  QList<const R*> candidates;
  for (const R& record : records) {
    if (record.deleted) continue;
    // A record without a creator counts as having an empty creator id, so it does not match a
    // writer whose id is not empty.
    if (ownOnly && record.createdByUserId.value_or(QString()) != writer.userId) continue;
    candidates.append(&record);
  }
  if (candidates.isEmpty()) return nullptr;
  return candidates.at(below(int(candidates.size())));
}

QString SoakActions::newParty(const SoakWriter& writer) {
  const QString name = uniqueName("Party");
  const QString phone = QString::number(below(1000));
  runTask(writer.books.partyOperations.addParty(name, phone), kSoakWriteTimeoutMs);
  // The result of addParty is not used for the id, so the new party is found by its name, which no
  // other call of uniqueName has given.
  const Party* made = soakFind<Party>(writer.books.parties, [&](const Party& p) { return p.name == name; });
  if (!made) return QStringLiteral("party not made");
  record(QStringLiteral("parties"), made->partyId, soakValueOf(*made), writer);
  return QStringLiteral("new party ") + made->partyId;
}

QString SoakActions::editParty(const SoakWriter& writer) {
  const Party* party = pick(writer.books.parties, writer);
  if (!party) return QStringLiteral("no party to edit");
  // The id is copied because the party pointer may not outlive the update, which can change the
  // list it leads into.
  const QString partyId = party->partyId;
  runTask(writer.books.partyOperations.updateParty(partyId, uniqueName("Party"), QString::number(below(1000))),
          kSoakWriteTimeoutMs);
  const Party* held = soakFind<Party>(writer.books.parties, [&](const Party& p) { return p.partyId == partyId; });
  // The value is read from the books after the update, so the ledger gets what they really hold.
  // If the party is no longer listed, nothing is noted.
  if (held) record(QStringLiteral("parties"), partyId, soakValueOf(*held), writer);
  return QStringLiteral("edited party ") + partyId;
}

QString SoakActions::deleteParty(const SoakWriter& writer) {
  const Party* party = pick(writer.books.parties, writer);
  if (!party) return QStringLiteral("no party to delete");
  const QString partyId = party->partyId;
  runTask(writer.books.partyOperations.deleteParty(partyId), kSoakWriteTimeoutMs);
  const Party* held = soakFind<Party>(writer.books.parties, [&](const Party& p) { return p.partyId == partyId; });
  // The ledger hears of a deletion only when the party is still listed and carries the deleted
  // flag. A party that stayed live is not reported.
  if (held && held->deleted && ledger_) ledger_->deleted(QStringLiteral("parties"), partyId);
  return QStringLiteral("deleted party ") + partyId;
}

QString SoakActions::newCustomer(const SoakWriter& writer) {
  const QString name = uniqueName("Customer");
  runTask(writer.books.customerOperations.addCustomer(name, QString::number(below(1000)), std::nullopt),
          kSoakWriteTimeoutMs);
  // Found by its unique name, as in newParty, because the id is not known beforehand.
  const Customer* made =
      soakFind<Customer>(writer.books.customers, [&](const Customer& c) { return c.name == name; });
  if (!made) return QStringLiteral("customer not made");
  record(QStringLiteral("customers"), made->customerId, soakValueOf(*made), writer);
  return QStringLiteral("new customer ") + made->customerId;
}

QString SoakActions::editCustomer(const SoakWriter& writer) {
  const Customer* customer = pick(writer.books.customers, writer);
  if (!customer) return QStringLiteral("no customer to edit");
  const QString customerId = customer->customerId;
  runTask(writer.books.customerOperations.updateCustomer(customerId, uniqueName("Customer"),
                                                         QString::number(below(1000))),
          kSoakWriteTimeoutMs);
  const Customer* held =
      soakFind<Customer>(writer.books.customers, [&](const Customer& c) { return c.customerId == customerId; });
  // An update that was refused by an exception never gets here, so the ledger keeps the value it
  // had.
  if (held) record(QStringLiteral("customers"), customerId, soakValueOf(*held), writer);
  return QStringLiteral("edited customer ") + customerId;
}

QString SoakActions::deleteCustomer(const SoakWriter& writer) {
  const Customer* customer = pick(writer.books.customers, writer);
  if (!customer) return QStringLiteral("no customer to delete");
  const QString customerId = customer->customerId;
  runTask(writer.books.customerOperations.deleteCustomerCascade(customerId), kSoakWriteTimeoutMs);
  const Customer* held =
      soakFind<Customer>(writer.books.customers, [&](const Customer& c) { return c.customerId == customerId; });
  // Only the customer's own deletion is noted, whatever else the cascade changed.
  if (held && held->deleted && ledger_) ledger_->deleted(QStringLiteral("customers"), customerId);
  return QStringLiteral("deleted customer ") + customerId;
}

QString SoakActions::newSale(const SoakWriter& writer) {
  Sale sale = Sale::create();
  // One sale in three tries for a known customer. When the draw fails, or pick finds none, the
  // sale goes to RETAIL.
  const Customer* customer = below(3) == 0 ? pick(writer.books.customers, writer) : nullptr;
  sale.customerId = customer ? customer->customerId : QStringLiteral("RETAIL");
  sale.customerName = customer ? customer->name : QStringLiteral("RETAIL");
  const int lineCount = 1 + below(2);
  for (int i = 0; i < lineCount; ++i) {
    SaleLine line = SaleLine::create();
    // Each line draws its product on its own, so the two lines of a sale may name the same one.
    line.itemName = soakProducts().at(below(int(soakProducts().size())));
    line.quantity = 1 + below(3);
    line.rate = 100;
    line.isSaved = true;
    sale.lines.append(line);
  }
  const QString saleId = sale.saleId;
  runTask(writer.books.saleOperations.addSale(sale), kSoakWriteTimeoutMs);
  // The sale's id is set before the write, so it can be looked up by id and needs no unique name.
  const Sale* held = soakFind<Sale>(writer.books.sales, [&](const Sale& s) { return s.saleId == saleId; });
  if (!held) return QStringLiteral("sale not made");
  record(QStringLiteral("sales"), saleId, soakValueOf(*held), writer);
  return QStringLiteral("new sale ") + saleId;
}

QString SoakActions::editSale(const SoakWriter& writer) {
  const Sale* sale = pick(writer.books.sales, writer);
  if (!sale || sale->lines.isEmpty()) return QStringLiteral("no sale to edit");
  // The change is made on a copy, so the books' own record stays untouched until the operation
  // writes it.
  Sale edited = *sale;
  SaleLine& line = edited.lines[below(int(edited.lines.size()))];
  // The new quantity, 1 to 4, may equal the old one, so an edit can leave the sale's value as it
  // was.
  line.quantity = 1 + below(4);
  const QString saleId = edited.saleId;
  // The copy keeps its sale id, and going through addSale again with that id is what makes this an
  // edit and not a new sale.
  runTask(writer.books.saleOperations.addSale(edited), kSoakWriteTimeoutMs);
  const Sale* held = soakFind<Sale>(writer.books.sales, [&](const Sale& s) { return s.saleId == saleId; });
  if (held) record(QStringLiteral("sales"), saleId, soakValueOf(*held), writer);
  return QStringLiteral("edited sale ") + saleId;
}

QString SoakActions::deleteSale(const SoakWriter& writer) {
  const Sale* sale = pick(writer.books.sales, writer);
  if (!sale) return QStringLiteral("no sale to delete");
  const QString saleId = sale->saleId;
  runTask(writer.books.saleOperations.deleteSale(saleId), kSoakWriteTimeoutMs);
  const Sale* held = soakFind<Sale>(writer.books.sales, [&](const Sale& s) { return s.saleId == saleId; });
  // As with parties, the flag in the books decides, not the fact that the call came back.
  if (held && held->deleted && ledger_) ledger_->deleted(QStringLiteral("sales"), saleId);
  return QStringLiteral("deleted sale ") + saleId;
}

QString SoakActions::newPurchase(const SoakWriter& writer) {
  const Party* party = pick(writer.books.parties, writer);
  // With no party to pick, the purchase names one made up on the spot: a new id and a unique name.
  // No party record is added here.
  const QString partyId = party ? party->partyId : QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString partyName = party ? party->name : uniqueName("Party");
  QList<PurchaseLine> lines;
  const int lineCount = 1 + below(2);
  for (int i = 0; i < lineCount; ++i) {
    PurchaseLine line = PurchaseLine::create();
    line.product = soakProducts().at(below(int(soakProducts().size())));
    line.category = QStringLiteral("Yarn");
    // Rows bring in 20 to 59 units while a sale line takes at most 4, so one stocked row can cover
    // many sales.
    line.quantity = 20 + below(40);
    line.price = 10;
    line.addToInventory = true;
    line.isSaved = true;
    line.syncedToInventory = true;
    lines.append(line);
  }
  const Purchase purchase = Purchase::create(1, DateTime::now(), partyName, partyId, lines);
  runTask(writer.books.purchaseOperations.addPurchase(purchase), kSoakWriteTimeoutMs);
  const Purchase* held =
      soakFind<Purchase>(writer.books.purchases, [&](const Purchase& p) { return p.purchaseId == purchase.purchaseId; });
  // A purchase that the books do not hold puts nothing into stock, since this comes before the
  // stocking loop.
  if (!held) return QStringLiteral("purchase not made");
  record(QStringLiteral("purchases"), purchase.purchaseId, soakValueOf(*held), writer);
  // Each row goes into stock in a write of its own, as the purchase sheet puts it there.
  int stocked = 0;
  for (const PurchaseLine& line : purchase.lines) {
    // A refused row is left out of the count and the next one is still tried. Without this catch
    // the refusal would reach writeOnce, which would report the whole write as refused although
    // the purchase is already in the books and the ledger.
    try {
      runTask(writer.books.purchaseInventory.addOrUpdateItemFromPurchase(
                  PurchaseRowStock::of(purchase.purchaseId, line)),
              kSoakWriteTimeoutMs);
      ++stocked;
    } catch (const AppError&) {
    }
  }
  return QStringLiteral("new purchase %1, %2 rows stocked").arg(purchase.purchaseId).arg(stocked);
}

QString SoakActions::deletePurchase(const SoakWriter& writer) {
  const Purchase* purchase = pick(writer.books.purchases, writer);
  if (!purchase) return QStringLiteral("no purchase to delete");
  const QString purchaseId = purchase->purchaseId;
  runTask(writer.books.purchaseOperations.softDeletePurchase(purchaseId), kSoakWriteTimeoutMs);
  const Purchase* held =
      soakFind<Purchase>(writer.books.purchases, [&](const Purchase& p) { return p.purchaseId == purchaseId; });
  // The soft delete leaves the purchase in the list with its flag set, which is what this test
  // looks for.
  if (held && held->deleted && ledger_) ledger_->deleted(QStringLiteral("purchases"), purchaseId);
  return QStringLiteral("deleted purchase ") + purchaseId;
}

QString SoakActions::newPayment(const SoakWriter& writer) {
  const Party* party = pick(writer.books.parties, writer);
  if (!party) return QStringLiteral("no party to pay");
  // Everything needed from the party is copied into the payment here, before the write, so the
  // pointer is not used afterwards. The amount is 10 to 99.
  const Payment payment = Payment::create(1, DateTime::now(), party->name, party->partyId, party->phone,
                                          10 + below(90), PaymentType::cash, std::nullopt, std::nullopt);
  runTask(writer.books.partyPayments.addPayment(payment), kSoakWriteTimeoutMs);
  const Payment* held = soakFind<Payment>(writer.books.payments,
                                          [&](const Payment& p) { return p.paymentId == payment.paymentId; });
  if (!held) return QStringLiteral("payment not made");
  record(QStringLiteral("payments"), payment.paymentId, soakValueOf(*held), writer);
  return QStringLiteral("new payment ") + payment.paymentId;
}

QString SoakActions::newCustomerPayment(const SoakWriter& writer) {
  const Customer* customer = pick(writer.books.customers, writer);
  if (!customer) return QStringLiteral("no customer to pay");
  CustomerPayment payment = CustomerPayment::create();
  // The id and the name are copied before the write for the same reason as in newPayment.
  payment.customerId = customer->customerId;
  payment.customerName = customer->name;
  payment.amount = 10 + below(90);
  payment.date = DateTime::now();
  const QString paymentId = payment.paymentId;
  runTask(writer.books.customerPaymentOperations.addCustomerPayment(payment), kSoakWriteTimeoutMs);
  const CustomerPayment* held = soakFind<CustomerPayment>(
      writer.books.customerPayments, [&](const CustomerPayment& p) { return p.paymentId == paymentId; });
  if (!held) return QStringLiteral("customer payment not made");
  // The ledger's value is made from the amount the books hold, not from the amount drawn above.
  record(QStringLiteral("customer_payments"), paymentId, soakAmountValue(held->amount), writer);
  return QStringLiteral("new customer payment ") + paymentId;
}

// Confirms, rejects or reverts one pending entry, then finds what that changed by comparing the
// review states before and after. This way records other than the entry's own are noted too if the
// decision moved them.
QString SoakActions::decideReview(const SoakWriter& writer) {
  const QList<PendingReviewEntry> entries = writer.books.pendingReviews.allPendingReviews();
  if (entries.isEmpty()) return QStringLiteral("nothing to review");
  // Taken as a copy, so its callbacks and its title remain usable after the decision has run.
  const PendingReviewEntry entry = entries.at(below(int(entries.size())));
  const QMap<QString, QPair<int, bool>> before = soakReviewStates(writer.books);
  // Draws 0 and 1 confirm, 2 rejects and 3 reverts. An entry that offers no revert is confirmed on
  // a 3 as well, which makes that three draws in four.
  const int choice = below(4);
  QString decision;
  if (choice == 3 && entry.onRevert) {
    decision = QStringLiteral("reverted");
    runTask((*entry.onRevert)(), kSoakWriteTimeoutMs);
  } else if (choice == 2) {
    decision = QStringLiteral("rejected");
    runTask(entry.onReject(), kSoakWriteTimeoutMs);
  } else {
    decision = QStringLiteral("confirmed");
    runTask(entry.onConfirm(), kSoakWriteTimeoutMs);
  }
  const QMap<QString, QPair<int, bool>> after = soakReviewStates(writer.books);
  for (auto state = after.cbegin(); state != after.cend(); ++state) {
    // A record absent before compares as status 0 and not deleted, so a new one in just that state
    // counts as unchanged. Records that left the books are not seen, because the loop walks the
    // later map.
    if (before.value(state.key()) == state.value() || !ledger_) continue;
    // Table names hold no colon, so the first one ends the table: "sales:ab" gives "sales" and
    // "ab", and a colon inside the key would stay in the key.
    const qsizetype colon = state.key().indexOf(QLatin1Char(':'));
    const QString table = state.key().left(colon);
    const QString key = state.key().mid(colon + 1);
    ledger_->decided(table, key);
    // Noted as deleted only when the flag went from unset to set, after the decision itself. A
    // record already deleted whose status alone changed is noted just as decided.
    if (state.value().second && !before.value(state.key()).second) ledger_->deleted(table, key);
  }
  return decision + QLatin1Char(' ') + entry.kind + QLatin1Char(' ') + entry.title;
}

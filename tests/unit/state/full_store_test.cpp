// A store full for everything else still lets the owner delete: a sale is deleted (its stock given
// back) where a new item is refused for want of room, and the state offers the notice that tells
// the owner what to do. So is every other record, through whichever write its delete takes, and
// a payment taken back.

#include "unit/state/manual_item_fixture.h"

#include <functional>

namespace {

// Brings a store to its limit. The order matters: make the records under test, then call
// `limitTheStore`, which measures the file as it is at that moment, then `fill`.
class FullStoreTest : public ManualItemTest {
protected:
  // A limit `room` above what is stored, with a reserve for deletes.
  void limitTheStore(std::int64_t room, std::int64_t reserve = 64 * 1024) {
    SqliteDatabase& database = store().database();
    // Page count times page size is the size of the whole file, free pages included.
    const std::int64_t fileBytes = database.queryInt("PRAGMA page_count") * database.queryInt("PRAGMA page_size");
    // The limit includes the reserve, so ordinary writes get `room` and deletes get `room` plus
    // `reserve`. With a room of 96 KiB and the default reserve, the limit lies 160 KiB above the
    // present size, of which the last 64 KiB are kept for deletes.
    database.setSizeLimit(fileBytes + room + reserve, reserve);
  }
  // Makes items until one is refused for want of room; answers how many were made.
  int fill() {
    QString refusal;
    int count = 0;
    // The cap ends the loop if nothing is ever refused; the refusal is then empty and the check
    // after the loop fails.
    for (; count < 5000; ++count) {
      // The number in the name runs on across calls, so a second `fill` makes new names and cannot
      // be refused for a duplicate. It also advances for the refused item, which `count` leaves
      // out.
      refusal = refusedMessage(state->manualItems.createManualItem(
          Item::create(QStringLiteral("General"), QStringLiteral("Filler %1").arg(fillers_++), 1, 1)));
      if (!refusal.isEmpty()) break;
    }
    // Guards against taking some other refusal for a full store.
    EXPECT_TRUE(refusal.contains(QStringLiteral("reached its size limit"))) << refusal.toStdString();
    return count;
  }

  // Kept per test, not per call, as the next number for a filler name.
  int fillers_ = 0;
};

TEST_F(FullStoreTest, ASaleIsDeletedWhenTheStoreIsFullForEverythingElse) {
  createItem(QStringLiteral("Tea"), 50);
  sellLines(QStringLiteral("S1"), {line(QStringLiteral("Tea"), 2)});
  sellLines(QStringLiteral("S2"), {line(QStringLiteral("Tea"), 3)});
  // With no limit set yet there is nothing to warn about, so the notice checked at the end comes
  // from the full store.
  EXPECT_FALSE(state->storageRoomNotice());

  limitTheStore(96 * 1024);
  const int fillers = fill();
  // The later bound of a quarter needs a fair number to divide: with 21 fillers, fewer than 5 more
  // may fit after the delete.
  ASSERT_GT(fillers, 20);

  // This writes more than a flag, since the stock of the sale goes back to Tea, and it does so
  // just after a new item was refused.
  EXPECT_EQ(refusedMessage(state->saleOperations.deleteSale(QStringLiteral("S1"))), QString());
  EXPECT_TRUE(store().getByKey<Sale>(QStringLiteral("S1"))->deleted);
  EXPECT_TRUE(heldSale(QStringLiteral("S1"))->deleted);
  EXPECT_FALSE(store().getByKey<Sale>(QStringLiteral("S2"))->deleted);
  // The reserve, two thirds of the room the fillers took, is for deletes only: what the delete
  // left in partly filled pages takes a few more at most.
  EXPECT_LT(fill(), fillers / 4);
  // Asked for after the second `fill`, so the store has again refused an item by then.
  const std::optional<QString> notice = state->storageRoomNotice();
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->contains(QStringLiteral("deleting still works"))) << notice->toStdString();
}

// Declared early because the functions in `Removal` take the fixture by reference, while the
// fixture in turn returns a vector of `Removal`.
class FullStoreRemovalTest;

// One kind of record the owner may remove (or a change the owner may take back): how one is made
// while there is room, how the owner removes it, and whether it is gone.
struct Removal {
  // Names the entry in the trace of a failed check.
  const char* kind;
  // Called with a rising number, from which each call makes a record of its own. It may throw an
  // `AppError` once the store is full, and then no id is answered.
  std::function<QString(FullStoreRemovalTest&, int)> make;  // answers the record's id
  // The id is taken by value because a coroutine copies its parameters into its frame; a reference
  // there could outlive the string it names.
  std::function<Task<>(FullStoreRemovalTest&, QString)> remove;
  // Asked only after a removal that was not refused. It reads the held state, and what counts as
  // gone differs by entry: a deleted flag, a paid amount of 0, or a request that has left review.
  std::function<bool(FullStoreRemovalTest&, const QString&)> gone;
};

// `idOf` picks the id field, so one function serves every list whose records carry a `deleted`
// flag.
template <class List, class IdOf>
bool heldDeleted(const List& held, const QString& id, IdOf idOf) {
  for (const auto& record : held)
    if (idOf(record) == id) return record.deleted;
  // A record that is no longer held counts as not deleted: a removal has to leave it in the list
  // with its flag set.
  return false;
}

// Marks the held record with the id pending delete, as a staff user's request arrives, and stores
// it with `save`; answers the id.
template <class R, class IdOf, class Save>
QString askToDelete(QList<R>& held, const QString& id, IdOf idOf, Save save) {
  // The loop takes references, so the held record itself is changed and `save` receives that same
  // record, keeping list and store alike.
  for (R& record : held) {
    if (idOf(record) != id) continue;
    record.reviewStatus = 1;
    record.pendingByUserId = QStringLiteral("staff-1");
    record.pendingAt = DateTime::now();
    record.updatedAt = DateTime::now();
    // If this throws for want of room, the id is never answered, so the caller does not list the
    // record among those to remove.
    save(record);
  }
  return id;
}

template <class List, class IdOf>
bool leftReview(const List& held, const QString& id, IdOf idOf) {
  // Both halves matter: a rejected request clears the status and keeps the record, whereas
  // carrying out the request would leave it deleted.
  for (const auto& record : held)
    if (idOf(record) == id) return record.reviewStatus == 0 && !record.deleted;
  return false;
}

class FullStoreRemovalTest : public FullStoreTest {
protected:
  // The table of removals, run on the fixture's state.
  static std::vector<Removal> removals();
  // Every write queued so far (the salary recounts that attendance starts among them) has ended.
  void drainWrites() {
    // An empty write queued behind the others: once it has run, those ahead of it have ended. The
    // lambda captures nothing, so the coroutine does not depend on the lambda object after it is
    // moved away.
    LocalStep nothing = [](WriteContext) -> Task<> { co_return; };
    runTask(state->writes().direct(std::nullopt, std::move(nothing)));
  }

  // Shared owners of the payments, purchases, attendance and salary months in the table. The test
  // sets them before it makes any record; the entries read them through the fixture at each call,
  // not when the table is built.
  QString partyId_, customerId_, employeeId_;
};

// Each entry receives the fixture as an argument, since a static function has no `this`. Entries
// that use the local helpers below capture them by copy, because the returned functions outlive
// this call.
std::vector<Removal> FullStoreRemovalTest::removals() {
  using T = FullStoreRemovalTest;
  const auto expenseId = [](const FactoryExpense& e) { return e.factoryExpenseId; };
  const auto partyId = [](const Party& p) { return p.partyId; };
  const auto paymentId = [](const Payment& p) { return p.paymentId; };
  const auto purchaseId = [](const Purchase& p) { return p.purchaseId; };
  const auto saleId = [](const Sale& s) { return s.saleId; };
  // Builds ids and names that differ by round and by entry: `text("S", 3)` is `S3`, while the
  // entry for delete requests on sales uses `SR3`.
  const auto text = [](const char* prefix, int i) { return QString::fromLatin1(prefix) + QString::number(i); };
  return {
      {"sale",
       [=](T& t, int i) {
         t.sellLines(text("S", i), {t.line(QStringLiteral("Tea"), 1)});
         return text("S", i);
       },
       [](T& t, QString id) { return t.state->saleOperations.deleteSale(id); },
       [](T& t, const QString& id) { return t.heldSale(id)->deleted; }},
      {"purchase",
       [=](T& t, int i) {
         runTask(t.state->purchaseOperations.addPurchase(
             t.purchaseOf(text("P", i), t.partyId_, {t.row(text("pl", i), QStringLiteral("Yarn"), 1)})));
         return text("P", i);
       },
       [](T& t, QString id) { return t.state->purchaseOperations.softDeletePurchase(id); },
       [](T& t, const QString& id) { return t.heldPurchase(id)->deleted; }},
      {"purchase row",
       [=](T& t, int i) {
         // Two rows are made so that removing one leaves a purchase with a live row; the kept row
         // has its own id prefix.
         runTask(t.state->purchaseOperations.addPurchase(t.purchaseOf(
             text("R", i), t.partyId_,
             {t.row(text("kept", i), QStringLiteral("Yarn"), 1), t.row(text("r", i), QStringLiteral("Silk"), 1)})));
         return text("R", i);
       },
       [](T& t, QString id) -> Task<> {
         // The row id is rebuilt from the purchase id: `R12` without its first letter is `12`,
         // which gives `r12`, the id that `make` used for the Silk row.
         co_await t.state->purchaseRows.deleteRow(id, QStringLiteral("r") + id.mid(1));
       },
       [](T& t, const QString& id) {
         // Only a row that is found and still live counts as not removed; a row dropped from the
         // list passes just like a flagged one.
         for (const PurchaseLine& line : t.heldPurchase(id)->lines)
           if (line.lineId == QStringLiteral("r") + id.mid(1) && !line.deleted) return false;
         return true;
       }},
      {"party payment",
       [=](T& t, int i) {
         runTask(t.state->partyPayments.addPayment(Payment::create(i + 1, DateTime::local(2026, 3, 1), QString(),
                                                                   t.partyId_, QString(), 5, PaymentType::cash,
                                                                   std::nullopt, std::nullopt, text("pay", i))));
         return text("pay", i);
       },
       [](T& t, QString id) { return t.state->partyPayments.deletePaymentById(id); },
       [](T& t, const QString& id) {
         return heldDeleted(t.state->payments, id, [](const Payment& p) { return p.paymentId; });
       }},
      {"party",
       [=](T& t, int i) {
         runTask(t.state->partyOperations.addParty(text("Mill ", i), QString()));
         // The operation makes the id itself, so it is read from the last held party, which relies
         // on new parties being appended.
         return t.state->parties.last().partyId;
       },
       [](T& t, QString id) { return t.state->partyOperations.deleteParty(id); },
       [](T& t, const QString& id) {
         return heldDeleted(t.state->parties, id, [](const Party& p) { return p.partyId; });
       }},
      {"customer",
       [=](T& t, int i) {
         runTask(t.state->customerOperations.addCustomer(text("Buyer ", i), QString(), std::nullopt));
         // As with parties, this relies on the new customer being the last one held.
         return t.state->customers.last().customerId;
       },
       [](T& t, QString id) { return t.state->customerOperations.deleteCustomerCascade(id); },
       [](T& t, const QString& id) {
         return heldDeleted(t.state->customers, id, [](const Customer& c) { return c.customerId; });
       }},
      {"customer payment",
       [=](T& t, int i) {
         CustomerPayment payment = CustomerPayment::create();
         // The id is replaced with a numbered one so that it is known for the removal.
         payment.paymentId = text("cp", i);
         payment.customerId = t.customerId_;
         payment.amount = 5;
         runTask(t.state->customerPaymentOperations.addCustomerPayment(payment));
         return payment.paymentId;
       },
       [](T& t, QString id) { return t.state->customerPaymentOperations.deleteCustomerPayment(id); },
       [](T& t, const QString& id) {
         return heldDeleted(t.state->customerPayments, id, [](const CustomerPayment& p) { return p.paymentId; });
       }},
      {"item", [=](T& t, int i) { return t.createItem(text("Thread ", i), 0).itemId; },
       [](T& t, QString id) { return t.state->manualItems.deleteItem(id); },
       [](T& t, const QString& id) { return t.heldItem(id)->deleted; }},
      {"expense sheet",
       [=](T& t, int i) {
         runTask(t.state->expenseOperations.addFactoryExpense(
             FactoryExpense::create(DateTime::local(2026, 2, 1), {ExpenseLine::create("Dye", 5)}, text("x", i))));
         return text("x", i);
       },
       [](T& t, QString id) { return t.state->expenseOperations.deleteFactoryExpense(id); },
       [](T& t, const QString& id) {
         return heldDeleted(t.state->factoryExpenses, id, [](const FactoryExpense& e) { return e.factoryExpenseId; });
       }},
      {"employee",
       [=](T& t, int i) {
         // The id exists from `create` on, so it can be answered without searching the held list.
         Employee employee = Employee::create(text("Weaver ", i), kOwner, std::nullopt, 30000);
         runTask(t.state->employeeOperations.addEmployee(employee));
         return employee.employeeId;
       },
       [](T& t, QString id) { return t.state->employeeOperations.deleteEmployee(id); },
       [](T& t, const QString& id) {
         return heldDeleted(t.state->employees, id, [](const Employee& e) { return e.employeeId; });
       }},
      {"attendance",
       [](T& t, int i) {
         // One employee takes all the marks, so each round needs its own day: round 0 is 1 January
         // 2025 and round 31 is 1 February.
         const QDate date = QDate(2025, 1, 1).addDays(i);
         const DateTime day = DateTime::local(date.year(), date.month(), date.day());
         return runTask(t.state->attendanceOperations.markAttendanceForDate(
                            day, t.employeeId_, QStringLiteral("present"), QStringLiteral("catching up")))
             .attendanceId;
       },
       [](T& t, QString id) { return t.state->attendanceOperations.deleteAttendanceRecord(id); },
       [](T& t, const QString& id) {
         return heldDeleted(t.state->attendanceRecords, id, [](const AttendanceRecord& a) { return a.attendanceId; });
       }},
      {"salary payment",
       [](T& t, int i) {
         // Walks through the months of a year, then steps back a year: round 0 is January 2024,
         // round 11 December 2024 and round 12 January 2023. No month repeats.
         const EmployeeSalaryMonth month =
             runTask(t.state->salaryMonthOperations.closeSalaryMonth(t.employeeId_, i % 12 + 1, 2024 - i / 12));
         // The month has to be closed first, as that yields the id to pay. If the store refuses
         // this second write, the month is not listed, although it was closed.
         runTask(t.state->salaryMonthOperations.markSalaryAsPaid(month.salaryMonthId));
         return month.salaryMonthId;
       },
       [](T& t, QString id) { return t.state->salaryMonthOperations.resetSalaryPayment(id); },
       [](T& t, const QString& id) {
         // The month itself stays; only its payment is taken back, so the amount is tested instead
         // of a deleted flag.
         for (const EmployeeSalaryMonth& month : t.state->salaryMonths)
           if (month.salaryMonthId == id) return month.paidAmount == 0;
         return false;
       }},
      // The owner's rejections of staff delete requests.
      {"expense sheet's delete request",
       [=](T& t, int i) {
         runTask(t.state->expenseOperations.addFactoryExpense(
             FactoryExpense::create(DateTime::local(2026, 2, 1), {ExpenseLine::create("Dye", 5)}, text("xr", i))));
         // The request is written straight into the held list and the store, so only the owner's
         // rejection runs through an operation.
         return askToDelete(t.state->factoryExpenses, text("xr", i), expenseId,
                            [&t](FactoryExpense& e) { t.store().upsertFactoryExpense(e); });
       },
       [](T& t, QString id) { return t.state->expenseOperations.restoreExpense(id); },
       [=](T& t, const QString& id) { return leftReview(t.state->factoryExpenses, id, expenseId); }},
      {"party's delete request",
       [=](T& t, int i) {
         runTask(t.state->partyOperations.addParty(text("Kept mill ", i), QString()));
         // The id is read before `askToDelete` starts, while the party just added is still the
         // last one.
         return askToDelete(t.state->parties, t.state->parties.last().partyId, partyId,
                            [&t](Party& p) { t.store().upsertParty(p); });
       },
       [](T& t, QString id) { return t.state->partyOperations.restoreParty(id); },
       [=](T& t, const QString& id) { return leftReview(t.state->parties, id, partyId); }},
      {"party payment's delete request",
       [=](T& t, int i) {
         runTask(t.state->partyPayments.addPayment(Payment::create(i + 100, DateTime::local(2026, 3, 1), QString(),
                                                                   t.partyId_, QString(), 5, PaymentType::cash,
                                                                   std::nullopt, std::nullopt, text("payr", i))));
         return askToDelete(t.state->payments, text("payr", i), paymentId,
                            [&t](Payment& p) { t.store().upsertPayment(p); });
       },
       [](T& t, QString id) { return t.state->partyPayments.restorePayment(id); },
       [=](T& t, const QString& id) { return leftReview(t.state->payments, id, paymentId); }},
      {"purchase's delete request",
       [=](T& t, int i) {
         runTask(t.state->purchaseOperations.addPurchase(
             t.purchaseOf(text("PR", i), t.partyId_, {t.row(text("prl", i), QStringLiteral("Yarn"), 1)})));
         // The store write is passed in because each kind of record has its own upsert; the
         // reference to the fixture is used only during this call.
         return askToDelete(t.state->purchases, text("PR", i), purchaseId,
                            [&t](Purchase& p) { t.store().upsertPurchase(p); });
       },
       [](T& t, QString id) { return t.state->purchaseReview.restorePurchase(id); },
       [=](T& t, const QString& id) { return leftReview(t.state->purchases, id, purchaseId); }},
      {"sale's delete request",
       [=](T& t, int i) {
         t.sellLines(text("SR", i), {t.line(QStringLiteral("Tea"), 1)});
         return askToDelete(t.state->sales, text("SR", i), saleId, [&t](Sale& s) { t.store().upsertSale(s); });
       },
       [](T& t, QString id) { return t.state->saleOperations.restoreSale(id); },
       [=](T& t, const QString& id) { return leftReview(t.state->sales, id, saleId); }},
  };
}

// Records of every kind made in turn until the store refuses one, as a shop fills its store over
// the years (so every table's pages end full, and a removal that makes a row longer needs a new
// page): every one of them is still removed, each through the write its removal takes.
TEST_F(FullStoreRemovalTest, EveryKindOfRecordIsRemovedWhenTheStoreIsFullForEverythingElse) {
  // Two entries sell one Tea each per round, at most 2000 over 1000 rounds, so the stock outlasts
  // the loop.
  createItem(QStringLiteral("Tea"), 100000);
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  partyId_ = state->parties.last().partyId;
  runTask(state->customerOperations.addCustomer(QStringLiteral("Bilal"), QString(), std::nullopt));
  customerId_ = state->customers.last().customerId;
  Employee clerk = Employee::create(QStringLiteral("Clerk"), kOwner, std::nullopt, 30000);
  // The salary entry counts back from 2024, and round 288 reaches January 2000, the month of
  // joining.
  clerk.joinDate = DateTime::local(2000, 1, 6);
  runTask(state->employeeOperations.addEmployee(clerk));
  employeeId_ = clerk.employeeId;

  // A reserve for a few thousand removals, each with its outbox row where it is a command.
  limitTheStore(512 * 1024, 8 * 1024 * 1024);
  const std::vector<Removal> table = removals();
  // Ids by entry: `made[k]` belongs to `table[k]`, and both loops below rely on that shared index.
  std::vector<QStringList> made(table.size());
  QString full;
  // Ends at the first refusal. If 1000 rounds pass without one, `full` stays empty and the
  // assertion after the loop fails.
  for (int i = 0; full.isEmpty() && i < 1000; ++i) {
    // One record of each kind per round makes all the tables grow together, instead of one kind
    // taking all the room.
    for (std::size_t k = 0; k < table.size() && full.isEmpty(); ++k) {
      try {
        // When `make` throws, nothing is appended, so the list holds only records that were made
        // completely.
        made[k] << table[k].make(*this, i);
      } catch (const AppError& error) {
        full = error.message();
      }
    }
  }
  ASSERT_TRUE(full.contains(QStringLiteral("reached its size limit"))) << full.toStdString();

  // Only listed ids are removed. The shared party, customer, employee and Tea are not among them,
  // so removing one kind does not take away the owner that a later kind needs.
  for (std::size_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(table[k].kind);
    // Without this, a kind with few or no records would pass with hardly a removal tried.
    ASSERT_GT(made[k].size(), 10);
    int refused = 0;
    QString firstRefusal;
    for (const QString& id : made[k]) {
      const QString refusal = refusedMessage(table[k].remove(*this, id));
      // Refusals are counted and reported once per kind. The increment runs only for a refusal,
      // and the comparison sees the old count, so just the first message is kept.
      if (!refusal.isEmpty() && refused++ == 0) firstRefusal = refusal;
      if (refusal.isEmpty()) {
        EXPECT_TRUE(table[k].gone(*this, id)) << id.toStdString();
      }
    }
    EXPECT_EQ(refused, 0) << "of " << made[k].size() << ", first: " << firstRefusal.toStdString();
  }
  // Lets recounts and other queued writes finish while the fixture, its state and its store still
  // exist.
  drainWrites();
}

}  // namespace

/*
 * Checks when a pulled sale counts as a staff edit that the held copy has not seen. Each case
 * starts from the same staff sale and a held copy with its stock taken, changes one or both, and
 * asks isUnseenStaffEdit for the answer.
 */
#include "domain/staff/staff_sale_versions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A staff user's sale of three bags as the staff command left it, and the owner's device's copy of
// it with the stock taken.
Sale staffVersion() {
  Sale sale = Sale::create();
  sale.customerId = QStringLiteral("RETAIL");
  sale.updatedByUserId = QStringLiteral("staff-1");
  SaleLine line = SaleLine::create();
  line.itemName = QStringLiteral("Cotton Yarn");
  line.quantity = 3;
  line.rate = 100;
  line.isSaved = true;
  sale.lines = {line};
  return sale;
}

// Takes the sale by value, so the caller's version stays as it was.
Sale stockTakenCopyOf(Sale sale) {
  sale.stockApplied = true;
  // Stock data differs from the staff version from here on, yet "the same version again" expects
  // false: such differences are no edit.
  sale.lines[0].stockBatchAllocations = {StockBatchAllocation{}};
  // Makes the held copy two hours newer. The cases expecting true show that a later time on the
  // held copy does not hide an edit.
  sale.updatedAt = sale.updatedAt.addSeconds(7200);
  return sale;
}

TEST(StaffSaleVersions, OnlyAStaffEditTheHeldCopyNeverSawReplacesIt) {
  const Sale first = staffVersion();
  struct Case {
    const char* what;
    // The pulled copy comes first, as in isUnseenStaffEdit.
    std::function<void(Sale& pulled, Sale& held)> change;
    bool unseenEdit;
  };
  const Case cases[] = {
      {"the staff user changed a quantity", [](Sale& pulled, Sale&) { pulled.lines[0].quantity = 5; }, true},
      {"the staff user added a line", [](Sale& pulled, Sale&) { pulled.lines.append(pulled.lines[0]); }, true},
      {"the staff user changed the customer",
       [](Sale& pulled, Sale&) { pulled.customerId = QStringLiteral("C-1"); }, true},
      {"the same version again", [](Sale&, Sale&) {}, false},
      {"the owner edited the held copy",
       [](Sale&, Sale& held) {
         held.lines[0].quantity = 4;
         held.updatedByUserId = QStringLiteral("owner-1");
       },
       false},
      {"another staff user's version", [](Sale& pulled, Sale&) {
         // The quantity change alone would give true, so the different user id is what turns the
         // answer to false. The later cases that set 5 work the same way, each with its own
         // blocking condition.
         pulled.lines[0].quantity = 5;
         pulled.updatedByUserId = QStringLiteral("staff-2");
       }, false},
      {"the pulled copy had its stock taken",
       [](Sale& pulled, Sale&) {
         pulled.lines[0].quantity = 5;
         pulled.stockApplied = true;
       },
       false},
      {"the backend took the pulled copy's stock",
       [](Sale& pulled, Sale&) {
         pulled.lines[0].quantity = 5;
         pulled.cloudStockApplied = true;
       },
       false},
      {"the pulled copy is deleted",
       [](Sale& pulled, Sale&) {
         pulled.lines[0].quantity = 5;
         pulled.deleted = true;
       },
       false},
      {"the held copy is deleted",
       [](Sale& pulled, Sale& held) {
         pulled.lines[0].quantity = 5;
         held.deleted = true;
       },
       false},
      {"the held copy has no stock taken",
       [](Sale& pulled, Sale& held) {
         pulled.lines[0].quantity = 5;
         held.stockApplied = false;
       },
       false},
      {"the pulled copy names no user",
       [](Sale& pulled, Sale& held) {
         pulled.lines[0].quantity = 5;
         pulled.updatedByUserId.reset();
         // Cleared on both sides, so the ids are still equal: two missing users do not count as
         // the same user.
         held.updatedByUserId.reset();
       },
       false},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case keep one change from leaking into the next.
    Sale pulled = first;
    Sale held = stockTakenCopyOf(first);
    c.change(pulled, held);
    EXPECT_EQ(isUnseenStaffEdit(pulled, held), c.unseenEdit) << c.what;
  }
}

}  // namespace

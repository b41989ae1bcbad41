// Which lines of a sale take stock on the backend, and the key that makes a repeated call harmless.

#include "sync/stock_deltas.h"

#include <gtest/gtest.h>

namespace {

// Sets isSaved because unsaved lines are not counted. The name is kept as given, outer spaces
// included, so trimming is left to the code under test.
SaleLine line(const char* name, double quantity) {
  SaleLine l = SaleLine::create();
  l.itemName = QString::fromUtf8(name);
  l.quantity = quantity;
  l.isSaved = true;
  return l;
}

// Joins the deltas in list order, so a comparison checks their order as well as names and amounts;
// no deltas give an empty text.
QString text(const QList<StockDelta>& deltas) {
  QStringList parts;
  for (const StockDelta& d : deltas) parts << d.itemName + QLatin1Char('=') + QString::number(d.delta);
  return parts.join(QLatin1Char(','));
}

// Names are trimmed but keep their case: " Rice " 2 and "Rice" 1.5 merge into -3.5, while "rice"
// stays apart at -1. When lines[0] drops out, 1.5 of Rice remains.
TEST(StockDeltas, OnlySavedLiveSoldLinesOfAnAppliedSaleCount) {
  const struct {
    const char* name;
    void (*change)(Sale&);
    const char* expected;
  } cases[] = {
      {"counted lines", [](Sale&) {}, "Rice=-3.5,rice=-1"},
      {"stock not consumed here", [](Sale& s) { s.stockApplied = false; }, ""},
      {"deleted sale", [](Sale& s) { s.deleted = true; }, ""},
      {"unsaved line", [](Sale& s) { s.lines[0].isSaved = false; }, "Rice=-1.5,rice=-1"},
      {"deleted line", [](Sale& s) { s.lines[0].deleted = true; }, "Rice=-1.5,rice=-1"},
      {"loan line", [](Sale& s) { s.lines[0].isLoan = true; }, "Rice=-1.5,rice=-1"},
      {"no quantity", [](Sale& s) { s.lines[0].quantity = 0; }, "Rice=-1.5,rice=-1"},
      {"blank name", [](Sale& s) { s.lines[2].itemName = QStringLiteral("  "); }, "Rice=-3.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because change() alters the sale and would otherwise spoil the
    // next one.
    Sale sale = Sale::create();
    sale.stockApplied = true;
    sale.lines = {line(" Rice ", 2), line("Rice", 1.5), line("rice", 1)};
    c.change(sale);
    EXPECT_EQ(text(stockDeltasOf(sale)).toStdString(), c.expected);
  }
}

// Equal input must give an equal key, or a repeated call would look like a new one. Another sale
// or another amount, here -3 instead of -2, must change it.
TEST(StockDeltas, TheKeyFollowsTheSaleAndItsDeltas) {
  const QList<StockDelta> deltas{{.itemName = QStringLiteral("Rice"), .delta = -2}};
  const QList<StockDelta> more{{.itemName = QStringLiteral("Rice"), .delta = -3}};
  EXPECT_EQ(stockDeltaKey(QStringLiteral("S-1"), deltas), stockDeltaKey(QStringLiteral("S-1"), deltas));
  EXPECT_NE(stockDeltaKey(QStringLiteral("S-1"), deltas), stockDeltaKey(QStringLiteral("S-2"), deltas));
  EXPECT_NE(stockDeltaKey(QStringLiteral("S-1"), deltas), stockDeltaKey(QStringLiteral("S-1"), more));
}

}  // namespace

// A stored row whose body does not decode, met by the start-up load: the load stops with an error
// that names the row, and so do the writes, so that the user is never shown empty lists that take
// new records beside the one that cannot be read (an item of the same name, a receipt number
// given twice).

#include "common/stored_rows.h"
#include "unit/state/manual_item_fixture.h"

namespace {

TEST_F(ManualItemTest, ARowThatDoesNotDecodeStopsTheStartUpLoadWithItsNameAndTheWritesAfterIt) {
  createItem(QStringLiteral("Tea"), 5);
  sellLines(QStringLiteral("S1"), {line(QStringLiteral("Tea"), 1)});
  const qsizetype storedItems = store().findAll<Item>({}).size();
  stored_rows::rewriteStoredBytes(store().database().path(), QStringLiteral("Sale"), QStringLiteral("saleId"),
                                  QStringLiteral("S1"), QByteArray("\xa3\x61x", 3));

  state->clearAllCaches();
  const QString loadError = refusedMessage(state->initializeFromStorage());
  EXPECT_TRUE(loadError.contains(QStringLiteral("the stored Sale with key \"S1\" does not decode")))
      << loadError.toStdString();
  EXPECT_TRUE(state->items.isEmpty()) << "nothing is shown as if it were all there";

  const QString itemRefusal = refusedMessage(state->manualItems.createManualItem(
      Item::create(QStringLiteral("General"), QStringLiteral("Tea"), 10, 1)));
  EXPECT_TRUE(itemRefusal.contains(QStringLiteral("is damaged and needs repair"))) << itemRefusal.toStdString();
  const FactoryExpense sheet =
      FactoryExpense::create(DateTime::local(2026, 3, 1), {ExpenseLine::create("Tea", 5)}, QStringLiteral("x1"));
  const QString expenseRefusal = refusedMessage(state->expenseOperations.addFactoryExpense(sheet));
  EXPECT_TRUE(expenseRefusal.contains(QStringLiteral("is damaged and needs repair"))) << expenseRefusal.toStdString();

  EXPECT_EQ(store().findAll<Item>({}).size(), storedItems);
  EXPECT_FALSE(store().containsKey<FactoryExpense>(QStringLiteral("x1")));
}

}  // namespace

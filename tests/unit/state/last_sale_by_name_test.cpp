// When each item was last sold, and the items' order by it, as the quick-sell grid lists them:
// kept by the state as sales are stored, they equal a plain walk over every held line (and the
// items ranked afresh by it) after any mix of new sales,
// edits, deletes (an undone quick sale among them), a reset and sales a synchronisation stored,
// and the saves through the state's operations never make the sales index again.

#include "unit/state/sales_fixture.h"

#include "state/app_state.h"

#include <functional>

namespace {

class LastSaleByNameTest : public SalesTest {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    storeBatches({batch("A", "Cotton Yarn", 50, 10, 1), batch("B", "Silk", 50, 30, 2)});
    storeItem("yarn", "Cotton Yarn", 50);
    storeItem("silk", "Silk", 50);
    storeCustomer("c1", "Bilal");
    load();
  }

  // The plain walk: every live line of every live sale, by its trimmed, lower-cased item name.
  QHash<QString, DateTime> walkedTimes() const {
    QHash<QString, DateTime> last;
    for (const Sale& sale : std::as_const(state->sales)) {
      if (sale.deleted) continue;
      for (const SaleLine& line : sale.lines) {
        const QString key = line.itemName.trimmed().toLower();
        if (line.deleted || key.isEmpty()) continue;
        if (!last.contains(key) || last[key] < line.dateTime) last[key] = line.dateTime;
      }
    }
    return last;
  }
  QString walked() const {
    const QHash<QString, DateTime> times = walkedTimes();
    QMap<QString, DateTime> last;
    for (auto it = times.cbegin(); it != times.cend(); ++it) last.insert(it.key(), it.value());
    return describe(last);
  }
  QString kept() const {
    QMap<QString, DateTime> last;
    const QHash<QString, DateTime>& latest = state->suggestionMemos.lastSaleByName();
    for (auto it = latest.cbegin(); it != latest.cend(); ++it) last.insert(it.key(), it.value());
    return describe(last);
  }
  // The quick-sell order as the state keeps it, and as ranking the items afresh by the walk gives it.
  QStringList keptOrder() const { return namesAt(state->suggestionMemos.itemsBySoldRecency()); }
  QStringList orderAfresh() const { return namesAt(itemsBySoldRecency(std::as_const(state->items), walkedTimes())); }
  QStringList namesAt(const QList<qsizetype>& places) const {
    QStringList names;
    for (const qsizetype place : places) names << std::as_const(state->items).at(place).name;
    return names;
  }
  static QString describe(const QMap<QString, DateTime>& last) {
    QStringList out;
    for (auto it = last.cbegin(); it != last.cend(); ++it) out << it.key() + QLatin1Char('=') + it->toIso8601String();
    return out.join(QLatin1Char('\n'));
  }
  static SaleLine soldOn(const char* item, int day, int hour = 12) {
    SaleLine l = line(QString::fromLatin1(item), 1, 20);
    l.dateTime = DateTime::local(2026, 3, day, hour);
    return l;
  }
  Sale storedSale(const QString& id) const {
    for (const Sale& stored : std::as_const(state->sales))
      if (stored.saleId == id) return stored;
    ADD_FAILURE() << "no sale " << id.toStdString();
    return {};
  }
};

TEST_F(LastSaleByNameTest, SavesEditsDeletesResetsAndPulledSalesGiveWhatWalkingEveryLineGives) {
  ASSERT_EQ(kept(), walked());  // made once here
  const std::uint64_t epoch = state->heldIndexes.sales.epoch();
  struct Step {
    const char* what;
    std::function<void()> run;
    // Whether the step goes through the state's own saves, which move the kept times on.
    bool throughSaves;
  };
  const QList<Step> steps{
      {"a new sale", [&] { save(sale("s1", {soldOn("Cotton Yarn", 10), soldOn("Silk", 9)}, "c1")); }, true},
      {"another customer's later sale, the name written otherwise",
       [&] { save(sale("s2", {soldOn(" cotton YARN ", 12)}, "RETAIL")); }, true},
      {"two quick sales of one item, the newest undone",
       [&] {
         save(sale("q1", {soldOn("Silk", 13)}));
         save(sale("q2", {soldOn("Silk", 14)}));
         runTask(state->saleOperations.deleteSale(QStringLiteral("q2")));
       },
       true},
      {"an edit moves a line back in time and deletes another",
       [&] {
         Sale edited = storedSale(QStringLiteral("s2"));
         edited.lines[0].dateTime = DateTime::local(2026, 3, 2, 12);
         edited.lines.append(soldOn("Silk", 20));
         edited.lines.last().deleted = true;
         save(edited);
       },
       true},
      {"an edit renames a line to another item", [&] {
         Sale edited = storedSale(QStringLiteral("q1"));
         edited.lines[0].itemName = QStringLiteral("Cotton Yarn");
         save(edited);
       }, true},
      {"a sale deleted with all its lines", [&] { runTask(state->saleOperations.deleteSale(QStringLiteral("s1"))); },
       true},
      {"a sale a synchronisation stored, then reloaded",
       [&] {
         Sale pulled = sale("p1", {soldOn("Silk", 25), soldOn("Wool", 3)});
         store().upsertSale(pulled);
         runTask(state->refreshLocalState());
       },
       false},
      {"a sale saved after the reload", [&] { save(sale("s3", {soldOn("Cotton Yarn", 26)})); }, false},
      {"a reset", [&] { state->clearAllCaches(true); }, false},
      {"the books loaded again after the reset", [&] { load(); }, false},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(kept(), walked()) << step.what;
    EXPECT_EQ(keptOrder(), orderAfresh()) << step.what;
    if (step.throughSaves) {
      EXPECT_EQ(state->heldIndexes.sales.epoch(), epoch) << step.what;
    }
  }
  EXPECT_TRUE(state->suggestionMemos.lastSaleByName().contains(QStringLiteral("silk")));
}

}  // namespace

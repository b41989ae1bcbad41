// The ranking of sold products kept sale by sale gives what ranking every line afresh gives, after
// any mix of new sales, edits and deletes: the latest use wins, equal times go to the line met
// first, and deleted, non-inventory and blank lines count for nothing.

#include "domain/form_memory_suggestion_service.h"
#include "domain/sale_line_ranking.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

DateTime at(int day, int hour = 12) { return DateTime::local(2026, 3, day, hour, 0); }

SaleLine soldLine(const QString& item, int day, double rate = 10, const QString& category = QStringLiteral("Bag")) {
  SaleLine line = SaleLine::create();
  line.itemName = item;
  line.category = category;
  line.rate = rate;
  line.dateTime = at(day);
  return line;
}

Sale soldSale(const QString& id, int updatedDay, QList<SaleLine> lines) {
  Sale sale = Sale::create();
  sale.saleId = id;
  sale.updatedAt = at(updatedDay, 1);
  sale.lines = std::move(lines);
  return sale;
}

QString describe(const QMap<QString, FormMemorySuggestion>& uses) {
  QStringList out;
  for (auto it = uses.cbegin(); it != uses.cend(); ++it)
    out << it.key() + QLatin1Char('=') + it->value + QLatin1Char('|') + it->category.value_or(QStringLiteral("-")) +
               QLatin1Char('|') + (it->rate ? QString::number(*it->rate) : QStringLiteral("-")) + QLatin1Char('|') +
               it->lastUsedAt.toIso8601String();
  return out.join(QLatin1Char('\n'));
}

// The list of sales and the ranking changed together, as the state's put does.
struct RankedSales {
  QList<Sale> sales;
  SaleLineRanking ranking;

  void add(Sale sale) {
    sales.append(std::move(sale));
    ranking.replace(sales, sales.size() - 1, nullptr);
  }
  void change(const QString& id, const std::function<void(Sale&)>& edit) {
    for (qsizetype i = 0; i < sales.size(); ++i) {
      if (sales[i].saleId != id) continue;
      const Sale before = sales[i];
      edit(sales[i]);
      ranking.replace(sales, i, &before);
      return;
    }
    FAIL() << "no sale " << id.toStdString();
  }
};

TEST(SaleLineRanking, FollowingEachSaleGivesWhatRankingEveryLineGives) {
  RankedSales shop;
  shop.add(soldSale(QStringLiteral("s1"), 1, {soldLine(QStringLiteral("Sugar"), 3), soldLine(QStringLiteral("Rice"), 2)}));
  shop.ranking.rebuild(shop.sales);
  // Each step, then the comparison with a ranking made afresh.
  const QList<std::pair<const char*, std::function<void()>>> steps{
      {"a later use of the same product, spelt otherwise",
       [&] { shop.add(soldSale(QStringLiteral("s2"), 1, {soldLine(QStringLiteral(" sugar "), 5, 12)})); }},
      {"an equal time: the line met first keeps it",
       [&] { shop.add(soldSale(QStringLiteral("s3"), 1, {soldLine(QStringLiteral("SUGAR"), 5, 99, QStringLiteral("Sack"))})); }},
      {"a record update later than its lines dates them",
       [&] { shop.add(soldSale(QStringLiteral("s4"), 9, {soldLine(QStringLiteral("Oil"), 2, 0)})); }},
      {"lines that count for nothing",
       [&] {
         SaleLine manual = soldLine(QStringLiteral("Tea"), 20);
         manual.nonInventory = true;
         SaleLine gone = soldLine(QStringLiteral("Rice"), 20);
         gone.deleted = true;
         shop.add(soldSale(QStringLiteral("s5"), 1, {manual, gone, soldLine(QStringLiteral("  "), 20)}));
       }},
      {"an edit moves the latest use back to an older sale",
       [&] { shop.change(QStringLiteral("s2"), [](Sale& sale) { sale.lines[0].dateTime = at(1); }); }},
      {"an edit renames a line: the old product falls back, the new one appears",
       [&] { shop.change(QStringLiteral("s1"), [](Sale& sale) { sale.lines[1].itemName = QStringLiteral("Flour"); }); }},
      {"a deleted line",
       [&] { shop.change(QStringLiteral("s3"), [](Sale& sale) { sale.lines[0].deleted = true; }); }},
      {"a deleted sale takes its products' uses with it",
       [&] { shop.change(QStringLiteral("s1"), [](Sale& sale) { sale.deleted = true; }); }},
      {"a restored sale gives them back", [&] { shop.change(QStringLiteral("s1"), [](Sale& sale) { sale.deleted = false; }); }},
      {"a sale whose lines all go", [&] { shop.change(QStringLiteral("s4"), [](Sale& sale) { sale.lines.clear(); }); }},
      {"a line added to an edited sale, same time as another sale's",
       [&] {
         shop.change(QStringLiteral("s2"), [](Sale& sale) { sale.lines.append(soldLine(QStringLiteral("Flour"), 2, 7)); });
       }},
  };
  for (const auto& [what, step] : steps) {
    step();
    const QString afresh = describe(FormMemorySuggestionService::latestSaleLineUses(shop.sales));
    EXPECT_EQ(describe(shop.ranking.latest()), afresh) << what;
    // A ranking made over the whole list at this step (one product written several ways) agrees.
    SaleLineRanking fresh;
    fresh.rebuild(shop.sales);
    EXPECT_EQ(describe(fresh.latest()), afresh) << what;
  }
}

}  // namespace

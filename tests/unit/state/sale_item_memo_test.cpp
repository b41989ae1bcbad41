// The sale form's item suggestions follow each stored sale without ranking every sale line again:
// after new sales, an edit and a delete through the state's operations they equal the suggestions
// ranked afresh from every sale, and the sales index (whose puts the ranking follows) was never
// made again. The same suggestions folded for a field's ranking follow them too: a field offers
// what folding the fresh suggestions would offer, whatever is typed. Let go of when the pages are
// left, the rankings made again equal those taken afresh, whatever was saved meanwhile.

#include "unit/state/sales_fixture.h"

#include "domain/customer_keys.h"
#include "domain/form_memory_suggestion_service.h"
#include "domain/last_sale_by_name.h"
#include "domain/suggestion_ranking.h"
#include "state/app_state.h"

#include <algorithm>

namespace {

class SaleItemMemoTest : public SalesTest {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    storeBatches({batch("A", "Cotton Yarn", 50, 10, 1), batch("B", "Silk", 50, 30, 2)});
    storeItem("yarn", "Cotton Yarn", 50);
    storeItem("silk", "Silk", 50);
    storeCustomer("c1", "Bilal");
    load();
  }

  QString memoNow() { return describe(state->suggestionMemos.saleItemMemorySuggestionsFor(QStringLiteral("c1"))); }
  QString rankedAfresh() { return describe(suggestionsAfresh()); }
  QList<FormMemorySuggestion> suggestionsAfresh() {
    const FormMemorySuggestionService::PriceLookup lookup = [this](const QString& customer, const QString& itemId) {
      return state->priceMemory.customerItemPrice(customer, itemId);
    };
    return FormMemorySuggestionService::saleItemSuggestionsForCustomer(lookup, customerKeyFor(QStringLiteral("c1")),
                                                                       state->items, state->sales);
  }
  // What a field offers for each typed text: from the state's folded memo, and folded afresh.
  QString offeredNow() { return offered(state->suggestionMemos.saleItemRankingFor(QStringLiteral("c1"))); }
  QString offeredAfresh() { return offered(SuggestionRanking(suggestionsAfresh())); }
  static QString offered(const SuggestionRanking& ranking) {
    QStringList out;
    for (const QString& typed : {QString(), QStringLiteral("s"), QStringLiteral("SILK"), QStringLiteral("yarn")})
      out << typed + QStringLiteral(": ") + describe(ranking.rank(typed, 20));
    return out.join(QLatin1Char('\n'));
  }
  static QString describe(const QList<FormMemorySuggestion>& list) {
    QStringList out;
    for (const FormMemorySuggestion& s : list)
      out << s.value + QLatin1Char('|') + s.subtitle() + QLatin1Char('|') + s.lastUsedAt.toIso8601String();
    return out.join(QLatin1Char('\n'));
  }
};

TEST_F(SaleItemMemoTest, SavesEditsAndDeletesMoveTheSuggestionsAsRankingAfreshWould) {
  ASSERT_EQ(memoNow(), rankedAfresh());  // made once here
  ASSERT_EQ(offeredNow(), offeredAfresh());
  const std::uint64_t epoch = state->heldIndexes.sales.epoch();
  const QList<std::pair<const char*, std::function<void()>>> steps{
      {"a new sale", [&] { save(sale("s1", {line("Cotton Yarn", 2, 11), line("Silk", 1, 35)}, "c1")); }},
      {"another customer's sale of another item", [&] { save(sale("s2", {line("Silk", 1, 40)}, "RETAIL")); }},
      {"an edit", [&] {
         // Read through const access, as the screens do: a non-const read copies the list
         // away from its index, and the index (and the ranking) would be made again.
         Sale edited;
         for (const Sale& stored : std::as_const(state->sales))
           if (stored.saleId == QStringLiteral("s1")) edited = stored;
         edited.lines[0].rate = 13;
         edited.lines[1].deleted = true;
         save(edited);
       }},
      {"a delete", [&] { runTask(state->saleOperations.deleteSale(QStringLiteral("s2"))); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    EXPECT_EQ(memoNow(), rankedAfresh()) << what;
    EXPECT_EQ(offeredNow(), offeredAfresh()) << what;
    EXPECT_EQ(state->heldIndexes.sales.epoch(), epoch) << what;
  }
  EXPECT_EQ(state->heldIndexes.sales.epoch(), epoch);
}

// The categories a form offers follow the same saves: a new sale moves them on, an edit or a
// delete has them taken again, and whichever way a category is written they equal the categories
// taken afresh from every item, purchase and sale.
TEST_F(SaleItemMemoTest, SavesEditsAndDeletesMoveTheCategoriesAsTakingThemAfreshWould) {
  const auto described = [](const QList<FormMemorySuggestion>& categories) {
    QStringList out;
    for (const FormMemorySuggestion& s : categories)
      out << s.value + QLatin1Char('|') + s.source.value_or(QString()) + QLatin1Char('|') + s.lastUsedAt.toIso8601String();
    return out.join(QLatin1Char('\n'));
  };
  const auto categoriesNow = [&] { return described(state->suggestionMemos.categoryMemorySuggestions()); };
  const auto categoriesAfresh = [&] {
    return described(FormMemorySuggestionService::categorySuggestions(state->items, state->purchases, state->sales));
  };
  const auto lineIn = [](const char* item, const char* category, int day) {
    SaleLine l = line(QString::fromLatin1(item), 1, 20);
    l.category = QString::fromLatin1(category);
    l.dateTime = DateTime::local(2026, 3, day, 12);
    return l;
  };
  ASSERT_EQ(categoriesNow(), categoriesAfresh());
  const QList<std::pair<const char*, std::function<void()>>> steps{
      {"a new sale", [&] { save(sale("s1", {lineIn("Cotton Yarn", "Bale", 12), lineIn("Silk", "Roll", 11)}, "c1")); }},
      {"the same category written otherwise, later",
       [&] { save(sale("s2", {lineIn("Silk", " bale ", 14), lineIn("Silk", "ROLL", 2)}, "RETAIL")); }},
      {"an edit takes a category's latest use away", [&] {
         Sale edited;
         for (const Sale& stored : std::as_const(state->sales))
           if (stored.saleId == QStringLiteral("s2")) edited = stored;
         edited.lines[0].category = QStringLiteral("Sack");
         save(edited);
       }},
      {"a new sale after the edit", [&] { save(sale("s3", {lineIn("Cotton Yarn", "bale", 15)}, "c1")); }},
      {"a delete", [&] { runTask(state->saleOperations.deleteSale(QStringLiteral("s3"))); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    EXPECT_EQ(categoriesNow(), categoriesAfresh()) << what;
  }
}

// The rankings the fields built are let go of when the pages are left, and made again when next
// asked: let go before a save, after it, or both, what the forms are offered equals what taking
// every list afresh gives.
TEST_F(SaleItemMemoTest, ListsLetGoOfAndMadeAgainEqualThoseTakenAfresh) {
  const auto categories = [](const QList<FormMemorySuggestion>& list) {
    QStringList out;
    for (const FormMemorySuggestion& s : list) out << s.value + QLatin1Char('|') + s.lastUsedAt.toIso8601String();
    return out.join(QLatin1Char(','));
  };
  const auto soldOrder = [this](const QHash<QString, DateTime>& lastSold) {
    QStringList out;
    for (const qsizetype place : itemsBySoldRecency(state->items, lastSold)) out << state->items.at(place).name;
    return out.join(QLatin1Char(','));
  };
  const auto offeredByTheState = [&] {
    return QStringList{memoNow(), offeredNow(), categories(state->suggestionMemos.categoryMemorySuggestions()),
                       soldOrder(state->suggestionMemos.lastSaleByName())};
  };
  const auto takenAfresh = [&] {
    LastSaleByName lastSold;
    lastSold.rebuild(state->sales);
    return QStringList{rankedAfresh(), offeredAfresh(),
                       categories(FormMemorySuggestionService::categorySuggestions(state->items, state->purchases,
                                                                                   state->sales)),
                       soldOrder(lastSold.latest())};
  };
  ASSERT_EQ(offeredByTheState(), takenAfresh());
  struct Case {
    const char* what;
    bool letGoBefore;
    bool letGoAfter;
    std::function<void()> step;
  };
  const QList<Case> cases{
      {"a new sale after the lists went", true, false,
       [&] { save(sale("s1", {line("Cotton Yarn", 2, 11), line("Silk", 1, 35)}, "c1")); }},
      {"another customer's sale, the lists going after it", false, true,
       [&] { save(sale("s2", {line("Silk", 1, 40)}, "RETAIL")); }},
      {"an edit between two goings", true, true, [&] {
         const auto held = std::find_if(state->sales.cbegin(), state->sales.cend(),
                                        [](const Sale& s) { return s.saleId == QStringLiteral("s1"); });
         Sale edited = *held;
         edited.lines[0].deleted = true;
         save(edited);
       }},
      {"a delete after the lists went", true, false,
       [&] { runTask(state->saleOperations.deleteSale(QStringLiteral("s2"))); }},
  };
  for (const Case& c : cases) {
    if (c.letGoBefore) state->letGoOfPageCaches();
    c.step();
    EXPECT_EQ(offeredByTheState(), takenAfresh()) << c.what;
    if (c.letGoAfter) {
      state->letGoOfPageCaches();
      EXPECT_EQ(offeredByTheState(), takenAfresh()) << c.what << ", made again";
    }
  }
}

}  // namespace

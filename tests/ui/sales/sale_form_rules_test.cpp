// The sale form's decisions without widgets: which records belong to the page's customer, the
// order of the cards, how they follow the business state, the merged list and the total.

#include "ui/sales/sale_form_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

Sale saleOf(const QString& id, std::optional<QString> customer, DateTime date, qint64 receiptNo, bool deleted = false) {
  Sale sale = Sale::create();
  sale.saleId = id;
  sale.customerId = std::move(customer);
  sale.date = date;
  sale.receiptNo = receiptNo;
  sale.deleted = deleted;
  return sale;
}

// The sales as the page hands them over: where they are held.
QList<const Sale*> held(const QList<Sale>& sales) {
  QList<const Sale*> pointers;
  for (const Sale& sale : sales) pointers.append(&sale);
  return pointers;
}

// The state's look-up over `sales` as they stand whenever it is asked.
std::shared_ptr<const HeldSaleLookup> lookupIn(const QList<Sale>& sales) {
  return std::make_shared<const HeldSaleLookup>([&sales](const QString& id) -> const Sale* {
    const auto found =
        std::find_if(sales.cbegin(), sales.cend(), [&id](const Sale& sale) { return sale.saleId == id; });
    return found == sales.cend() ? nullptr : &*found;
  });
}

QStringList idsOf(const QList<SaleCardHolderPtr>& cards) {
  QStringList ids;
  for (const SaleCardHolderPtr& card : cards) ids << card->saleId();
  return ids;
}

const DateTime kNoon = DateTime::local(2026, 12, 1, 12);

TEST(SaleFormRules, TheScopeTakesItsOwnIdOrEveryWalkInForm) {
  const struct {
    const char* scope;
    std::optional<QString> id;
    bool matches;
  } cases[] = {{"c1", QStringLiteral("c1"), true},     {"c1", QStringLiteral(" c1 "), true},
               {"c1", QStringLiteral("C1"), false},    {"c1", std::nullopt, false},
               {"RETAIL", std::nullopt, true},         {"RETAIL", QStringLiteral(""), true},
               {"RETAIL", QStringLiteral("RETAIL"), true}, {"RETAIL", QStringLiteral("c1"), false}};
  for (const auto& c : cases)
    EXPECT_EQ(SaleFormRules::matchesScope(QString::fromLatin1(c.scope), c.id), c.matches)
        << c.scope << " / " << c.id.value_or(QStringLiteral("none")).toStdString();
  EXPECT_EQ(SaleFormRules::scopeOf(QStringLiteral("  ")), QStringLiteral("RETAIL"));
  EXPECT_EQ(SaleFormRules::scopeOf(QStringLiteral(" c1 ")), QStringLiteral("c1"));
}

TEST(SaleFormRules, CardsAreNewestFirstWithTheBlankOnTopForAUserWhoMayCreate) {
  const QList<Sale> sales{saleOf("old", QStringLiteral("c1"), kNoon.addSeconds(-60), 1),
                          saleOf("tie-low", QStringLiteral("c1"), kNoon, 2),
                          saleOf("tie-high", QStringLiteral("c1"), kNoon, 3),
                          saleOf("gone", QStringLiteral("c1"), kNoon, 4, true),
                          saleOf("other", QStringLiteral("c2"), kNoon, 5)};
  int blanks = 0;
  const auto blank = [&blanks] { return saleOf(QStringLiteral("blank-%1").arg(++blanks), QStringLiteral("c1"), kNoon, 9); };
  const QList<SaleCardHolderPtr> cards = SaleFormRules::loadCards(held(sales), QStringLiteral("c1"), true, blank, lookupIn(sales));
  EXPECT_EQ(idsOf(cards), QStringList({"blank-1", "tie-high", "tie-low", "old"}));
  EXPECT_TRUE(cards.first()->isExpanded);
  EXPECT_FALSE(cards[1]->isExpanded);
  EXPECT_EQ(idsOf(SaleFormRules::loadCards(held(sales), QStringLiteral("c1"), false, blank, lookupIn(sales))),
            QStringList({"tie-high", "tie-low", "old"}));
}

TEST(SaleFormRules, CardsAreNewestFirstWhateverOrderTheSalesAreHeldIn) {
  // "twin-1" and "twin-2" share their date and number: they keep the order they are held in.
  const QList<Sale> all{saleOf("old", QStringLiteral("c1"), kNoon.addSeconds(-60), 1),
                        saleOf("noon-2", QStringLiteral("c1"), kNoon, 2),
                        saleOf("noon-3", QStringLiteral("c1"), kNoon, 3),
                        saleOf("late", QStringLiteral("c1"), kNoon.addSeconds(60), 4),
                        saleOf("twin-1", QStringLiteral("c1"), kNoon, 2),
                        saleOf("twin-2", QStringLiteral("c1"), kNoon, 2)};
  const auto pick = [&all](std::initializer_list<int> at) {
    QList<const Sale*> sales;
    for (const int i : at) sales.append(&all[i]);
    return sales;
  };
  const struct {
    const char* held;
    QList<const Sale*> sales;
    QStringList cards;
  } cases[] = {
      {"oldest first", pick({0, 1, 2, 3}), {"late", "noon-3", "noon-2", "old"}},
      {"newest first", pick({3, 2, 1, 0}), {"late", "noon-3", "noon-2", "old"}},
      {"mixed", pick({1, 3, 0, 2}), {"late", "noon-3", "noon-2", "old"}},
      {"oldest first with twins", pick({0, 4, 5, 3}), {"late", "twin-1", "twin-2", "old"}},
      {"newest first with twins", pick({3, 4, 5, 0}), {"late", "twin-1", "twin-2", "old"}},
      {"one", pick({2}), {"noon-3"}},
  };
  const auto blank = [] { return Sale(); };
  for (const auto& c : cases)
    EXPECT_EQ(idsOf(SaleFormRules::loadCards(c.sales, QStringLiteral("c1"), false, blank, lookupIn(all))), c.cards) << c.held;
}

TEST(SaleFormRules, TheCardsLoadedBringThePageTotalToTheBit) {
  // Amounts whose sum in floating point depends on the order they are added in.
  QList<Sale> all;
  const double rates[] = {0.1, 0.2, 0.3, 1e16, -1e16, 0.7, 123.45};
  for (int i = 0; i < int(std::size(rates)); ++i) {
    Sale sale = saleOf(QStringLiteral("s%1").arg(i), QStringLiteral("c1"), kNoon.addSeconds(i % 3 * 60), i);
    SaleLine line = SaleLine::create();
    line.quantity = 1;
    line.rate = rates[i];
    line.taxPercentage = i % 2 ? 17 : 0;
    sale.lines = {line};
    all.append(sale);
  }
  all[3].deleted = true;
  all[5].customerId = QStringLiteral("c2");
  QList<qsizetype> positions{6, 0, 4, 1, 5, 3, 2};
  QList<const Sale*> sales;
  for (const qsizetype at : positions) sales.append(&all[at]);
  double total = -1;
  SaleFormRules::loadCards(
      sales, QStringLiteral("c1"), true, [] { return Sale(); }, lookupIn(all), &total);
  EXPECT_EQ(total, SaleFormRules::pageTotal(sales, QStringLiteral("c1")));
}

TEST(SaleFormRules, ABusyCustomersSalesLoadAsAFewDo) {
  // Enough sales for the pass over them to read far ahead of where it stands, with walk-in sales
  // (no id, blank, "RETAIL"), other customers' and deleted ones among them, sales of no line or of
  // several, and dates and numbers shared so that only the held order decides between some.
  QList<Sale> all;
  for (int i = 0; i < 120; ++i) {
    const std::optional<QString> customers[] = {QStringLiteral("c1"), std::nullopt, QStringLiteral("c2"),
                                                QStringLiteral(""), QStringLiteral("c1"), QStringLiteral("RETAIL")};
    Sale sale = saleOf(QStringLiteral("s%1").arg(i), customers[i % 6], kNoon.addSeconds((i * 37) % 11 * 60), i % 5,
                       i % 7 == 3);
    for (int l = 0; l < i % 4; ++l) {
      SaleLine line = SaleLine::create();
      line.quantity = 1 + l;
      line.rate = 0.1 * (i + 1);
      line.taxPercentage = l % 2 ? 17 : 0;
      line.deleted = (i + l) % 9 == 0;
      sale.lines.append(line);
    }
    all.append(sale);
  }
  QList<const Sale*> stored = held(all);
  QList<const Sale*> shuffled = stored;
  for (qsizetype i = 0; i < shuffled.size(); ++i) shuffled.swapItemsAt(i, (i * 53 + 7) % shuffled.size());
  const auto blank = [] { return Sale(); };
  for (const QString& scope : {QStringLiteral("c1"), QStringLiteral("RETAIL")})
    for (const QList<const Sale*>& sales : {stored, shuffled}) {
      // Newest first, equal dates by number, highest first; then the held order. The total is
      // summed over the held order.
      QList<const Sale*> listed;
      double expectedTotal = 0;
      for (const Sale* sale : sales)
        if (!sale->deleted && SaleFormRules::matchesScope(scope, sale->customerId)) {
          listed.append(sale);
          expectedTotal += sale->totalWithTax();
        }
      std::stable_sort(listed.begin(), listed.end(), [](const Sale* a, const Sale* b) {
        return a->date != b->date ? b->date < a->date : a->receiptNo > b->receiptNo;
      });
      QStringList expected;
      for (const Sale* sale : listed) expected << sale->saleId;
      double total = -1;
      EXPECT_EQ(idsOf(SaleFormRules::loadCards(sales, scope, false, blank, lookupIn(all), &total)), expected) << scope.toStdString();
      EXPECT_EQ(total, expectedTotal) << scope.toStdString();
      EXPECT_EQ(SaleFormRules::scopeSales(sales, scope), listed) << scope.toStdString();
    }
}

TEST(SaleFormRules, FollowingTheStateKeepsHoldersAndNeverSavedCards) {
  QList<Sale> sales{saleOf("s1", QStringLiteral("c1"), kNoon, 1), saleOf("s2", QStringLiteral("c1"), kNoon, 2)};
  int blanks = 0;
  const auto blank = [&blanks] { return saleOf(QStringLiteral("blank-%1").arg(++blanks), QStringLiteral("c1"), kNoon, 9); };
  QList<SaleCardHolderPtr> cards = SaleFormRules::loadCards(held(sales), QStringLiteral("c1"), true, blank, lookupIn(sales));
  const SaleCardHolderPtr typed = cards[2];  // s1, with typed rows
  typed->hasUnsaved = true;
  typed->isExpanded = true;

  // s2 deleted elsewhere, s3 added, s1 changed: the typed card keeps its holder and flags.
  sales[0].receiptNo = 11;
  sales[1].deleted = true;
  sales.append(saleOf("s3", QStringLiteral("c1"), kNoon.addSeconds(60), 3));
  QStringList asked;
  const auto isStored = [&sales, &asked](const QString& id) {
    asked << id;
    return std::any_of(sales.cbegin(), sales.cend(), [&id](const Sale& sale) { return sale.saleId == id; });
  };
  cards = SaleFormRules::syncCards(cards, held(sales), isStored, QStringLiteral("c1"), true, blank, lookupIn(sales));
  EXPECT_EQ(idsOf(cards), QStringList({"blank-1", "s3", "s1"}));
  // Only the cards the scope's live sales do not list are looked up: the blank one and the
  // deleted sale's, not the customer's every sale.
  EXPECT_EQ(asked, QStringList({"blank-1", "s2"}));
  EXPECT_EQ(cards[2], typed);
  EXPECT_TRUE(cards[2]->hasUnsaved && cards[2]->isExpanded);
  EXPECT_EQ(cards[2]->sale().receiptNo, 11);

  // The blank card saved: no never-saved card is left, so a new blank one comes on top.
  sales.append(cards[0]->sale());
  cards = SaleFormRules::syncCards(cards, held(sales), isStored, QStringLiteral("c1"), true, blank, lookupIn(sales));
  EXPECT_EQ(idsOf(cards).first(), QStringLiteral("blank-2"));
  EXPECT_EQ(cards.size(), 4);
}

// A stored sale's card copies the sale from the books only when it is first read: whatever the
// books went through before that read (an edit, the list moved in memory, the sale gone), the
// card shows the sale as the books hold it then, and keeps that copy until the page hands it the
// sale again.
TEST(SaleFormRules, AStoredSalesCardShowsTheBooksAtItsFirstReadAndKeepsThatUntilHandedAgain) {
  const auto lineOf = [](double quantity) {
    SaleLine line = SaleLine::create();
    line.itemName = QStringLiteral("Sugar");
    line.quantity = quantity;
    line.rate = 100;
    return line;
  };
  const auto edit = [&lineOf](QList<Sale>& books) {
    books[0].receiptNo = 11;
    books[0].date = kNoon.addSeconds(600);
    books[0].lines = {lineOf(5)};
  };
  const struct {
    const char* what;
    // What happens to the books (and the card) before and after the card is first read.
    std::function<void(QList<Sale>&, SaleCardHolder&)> before;
    std::function<void(QList<Sale>&, SaleCardHolder&)> after;
    qint64 receiptNo;
    int seconds;
    int lines;
  } cases[] = {
      {"read as loaded", {}, {}, 1, 0, 1},
      {"edited before the first read", [&](QList<Sale>& books, SaleCardHolder&) { edit(books); }, {}, 11, 600, 1},
      {"edited after the first read: the copy stays", {}, [&](QList<Sale>& books, SaleCardHolder&) { edit(books); },
       1, 0, 1},
      {"edited after the first read, then handed again",
       {},
       [&](QList<Sale>& books, SaleCardHolder& card) {
         edit(books);
         card.follow(books[0]);
       },
       11, 600, 1},
      {"edited and handed again before the first read",
       [&](QList<Sale>& books, SaleCardHolder& card) {
         edit(books);
         card.follow(books[0]);
       },
       {}, 11, 600, 1},
      {"the books' list moved in memory before the first read",
       [](QList<Sale>& books, SaleCardHolder&) {
         QList<Sale> moved;
         moved.reserve(books.size() * 64);
         for (const Sale& sale : std::as_const(books)) moved.append(sale);
         books.swap(moved);
       },
       {}, 1, 0, 1},
      {"the books no longer hold it: its id, date and number, nothing else",
       [](QList<Sale>& books, SaleCardHolder&) { books.clear(); }, {}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QList<Sale> books{saleOf("s1", QStringLiteral("c1"), kNoon, 1), saleOf("s2", QStringLiteral("c1"), kNoon, 2)};
    books[0].lines = {lineOf(2)};
    const QList<SaleCardHolderPtr> cards =
        SaleFormRules::loadCards(held(books), QStringLiteral("c1"), false, [] { return Sale(); }, lookupIn(books));
    ASSERT_EQ(idsOf(cards), QStringList({"s2", "s1"}));
    SaleCardHolder& card = *cards[1];
    if (c.before) c.before(books, card);
    const Sale& first = card.sale();
    if (c.after) c.after(books, card);
    // The reference the first read gave still stands for what the card shows.
    const Sale& shown = card.sale();
    EXPECT_EQ(&shown, &first);
    EXPECT_EQ(shown.saleId, QStringLiteral("s1"));
    EXPECT_EQ(shown.receiptNo, c.receiptNo);
    EXPECT_EQ(shown.date, kNoon.addSeconds(c.seconds));
    ASSERT_EQ(shown.lines.size(), c.lines);
    if (c.lines) {
      EXPECT_EQ(shown.lines[0].quantity, c.receiptNo == 11 ? 5 : 2);
    }
    // The keys the list orders and finds the card by are the shown sale's.
    EXPECT_EQ(card.saleId(), shown.saleId);
    EXPECT_EQ(card.receiptNo(), shown.receiptNo);
    EXPECT_EQ(card.date(), shown.date);
  }
}

// A card's own save placed without reading the customer's sales again: each case against what
// bringing the cards in step afresh makes of the same books, holder for holder, or refused where
// only the held order could tell.
TEST(SaleFormRules, ASavedCardTakesThePlaceBringingInStepWouldGiveIt) {
  const QString scope = QStringLiteral("c1");
  const struct {
    const char* what;
    // Cards of the page before the save: "+name" a never-saved card, else a stored sale.
    QStringList cards;
    // The card saved, and the date (seconds from noon) and number its sale is stored with.
    const char* saved;
    int seconds;
    qint64 receiptNo;
    bool canCreate;
    // The sale stored away from the page (another customer, or deleted).
    bool movedAway;
    bool placed;
  } cases[] = {
      {"the blank card saved newest", {"+b", "s3", "s2", "s1"}, "b", 600, 9, true, false, true},
      {"the blank card saved with an older date", {"+b", "s3", "s2", "s1"}, "b", 150, 9, true, false, true},
      {"the blank card saved oldest", {"+b", "s3", "s2", "s1"}, "b", -600, 9, true, false, true},
      {"a second blank card stays on top", {"+a", "+b", "s3", "s2", "s1"}, "b", 600, 9, true, false, true},
      {"no blank card for a user who may not create", {"+b", "s3", "s2", "s1"}, "b", 600, 9, false, false, true},
      {"a stored sale edited to a later date", {"+b", "s3", "s2", "s1"}, "s1", 900, 1, true, false, true},
      {"a stored sale edited to an earlier date", {"+b", "s3", "s2", "s1"}, "s3", -900, 3, true, false, true},
      {"a stored sale edited, same place", {"+b", "s3", "s2", "s1"}, "s2", 200, 2, true, false, true},
      {"a date between two sales of one minute, by number", {"+b", "s3", "s2", "s1"}, "b", 300, 0, true, false, true},
      {"the same date and number as another sale", {"+b", "s3", "s2", "s1"}, "b", 200, 2, true, false, false},
      {"the sale moved away from the page", {"+b", "s3", "s2", "s1"}, "s2", 200, 2, true, true, false},
      {"the only card, saved", {"+b"}, "b", 0, 9, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // s1 at noon, s2 at 200 s and s3 at 300 s past it (numbers 1, 2, 3).
    QList<Sale> sales;
    QList<SaleCardHolderPtr> cards;
    for (const QString& card : c.cards) {
      const bool neverSaved = card.startsWith(QLatin1Char('+'));
      const QString id = neverSaved ? card.mid(1) : card;
      const qint64 number = neverSaved ? 0 : id.mid(1).toLongLong();
      const int seconds = number == 1 ? 0 : number == 2 ? 200 : 300;
      const Sale sale = saleOf(id, scope, kNoon.addSeconds(seconds), number);
      if (!neverSaved) sales.append(sale);
      cards.append(std::make_shared<SaleCardHolder>(sale, neverSaved));
    }
    // The save: the card's holder holds the sale as stored, and the books hold it.
    const auto saved = std::find_if(cards.cbegin(), cards.cend(), [&c](const SaleCardHolderPtr& card) {
      return card->saleId() == QLatin1String(c.saved);
    });
    ASSERT_NE(saved, cards.cend());
    Sale stored = saleOf(QString::fromLatin1(c.saved), c.movedAway ? QStringLiteral("c2") : scope,
                         kNoon.addSeconds(c.seconds), c.receiptNo);
    (*saved)->setSale(stored);
    (*saved)->isExpanded = false;
    const auto inBooks = std::find_if(sales.begin(), sales.end(), [&stored](const Sale& sale) {
      return sale.saleId == stored.saleId;
    });
    if (inBooks != sales.end()) *inBooks = stored;
    else sales.append(stored);
    const auto isStored = [&sales](const QString& id) {
      return std::any_of(sales.cbegin(), sales.cend(), [&id](const Sale& sale) { return sale.saleId == id; });
    };
    int blanks = 0;
    const auto blank = [&blanks] { return saleOf(QStringLiteral("new-%1").arg(++blanks), QStringLiteral("c1"), kNoon, 10); };

    const std::optional<QList<SaleCardHolderPtr>> placed =
        SaleFormRules::placeSavedCard(cards, *saved, isStored, scope, c.canCreate, blank);
    ASSERT_EQ(placed.has_value(), c.placed);
    if (!placed) continue;
    blanks = 0;
    const QList<SaleCardHolderPtr> afresh =
        SaleFormRules::syncCards(cards, held(sales), isStored, scope, c.canCreate, blank, lookupIn(sales));
    EXPECT_EQ(idsOf(*placed), idsOf(afresh));
    // The same holders, the blank one made anew alike.
    for (int i = 0; i < int(afresh.size()) && i < int(placed->size()); ++i) {
      if (!afresh[i]->saleId().startsWith(QLatin1String("new-"))) {
        EXPECT_EQ((*placed)[i], afresh[i]) << i;
      }
    }
  }
}

TEST(SaleFormRules, TheMergedListPutsCardsBeforePaymentsOfTheSameTime) {
  const QList<SaleCardHolderPtr> cards{
      std::make_shared<SaleCardHolder>(saleOf("new", QStringLiteral("c1"), kNoon.addSeconds(60), 2)),
      std::make_shared<SaleCardHolder>(saleOf("same", QStringLiteral("c1"), kNoon, 1))};
  CustomerPayment same = CustomerPayment::create();
  same.paymentId = QStringLiteral("p-same");
  same.date = kNoon;
  CustomerPayment newest = CustomerPayment::create();
  newest.paymentId = QStringLiteral("p-newest");
  newest.date = kNoon.addSeconds(120);
  QStringList ids;
  for (const SaleFormEntry& entry : SaleFormRules::mergedEntries(cards, {same, newest})) ids << entry.id();
  EXPECT_EQ(ids, QStringList({"payment:p-newest", "new", "same", "payment:p-same"}));
}

TEST(SaleFormRules, TheMergedListIsNewestFirstWhetherTheCardsComeInOrderOrNot) {
  const auto cardOf = [](const char* id, int minutes) {
    return std::make_shared<SaleCardHolder>(
        saleOf(QString::fromLatin1(id), QStringLiteral("c1"), kNoon.addSeconds(minutes * 60), 1));
  };
  const auto paymentOf = [](const char* id, int minutes) {
    CustomerPayment payment = CustomerPayment::create();
    payment.paymentId = QString::fromLatin1(id);
    payment.date = kNoon.addSeconds(minutes * 60);
    return payment;
  };
  const struct {
    const char* what;
    QList<SaleCardHolderPtr> cards;
    QList<CustomerPayment> payments;
    QStringList ids;
  } cases[] = {
      {"both in order, interleaved",
       {cardOf("s3", 3), cardOf("s1", 1), cardOf("s0", 0)},
       {paymentOf("p2", 2), paymentOf("p1", 1), paymentOf("p-1", -1)},
       {"s3", "payment:p2", "s1", "payment:p1", "s0", "payment:p-1"}},
      // A never-saved card on top, older than a sale dated ahead.
      {"cards out of order",
       {cardOf("blank", 0), cardOf("ahead", 5), cardOf("s1", 1)},
       {paymentOf("p2", 2)},
       {"ahead", "payment:p2", "s1", "blank"}},
      {"payments out of order",
       {cardOf("s1", 1)},
       {paymentOf("p0", 0), paymentOf("p2", 2)},
       {"payment:p2", "s1", "payment:p0"}},
      {"no payments", {cardOf("s2", 2), cardOf("s1", 1)}, {}, {"s2", "s1"}},
      {"no cards", {}, {paymentOf("p1", 1), paymentOf("p2", 2)}, {"payment:p2", "payment:p1"}},
  };
  for (const auto& c : cases) {
    QStringList ids;
    QList<int> numbers;
    for (const SaleFormEntry& entry : SaleFormRules::mergedEntries(c.cards, c.payments)) {
      ids << entry.id();
      if (!entry.card) numbers << entry.paymentNumber;
    }
    EXPECT_EQ(ids, c.ids) << c.what;
    QList<int> counted;
    for (int n = 1; n <= int(numbers.size()); ++n) counted << n;
    EXPECT_EQ(numbers, counted) << c.what;
  }
}

TEST(SaleFormRules, ThePageTotalCountsLineTaxOfLiveSalesOnly) {
  Sale taxed = saleOf("s1", QStringLiteral("c1"), kNoon, 1);
  SaleLine line = SaleLine::create();
  line.quantity = 2;
  line.rate = 100;
  line.taxPercentage = 10;
  taxed.lines = {line};
  Sale deleted = taxed;
  deleted.saleId = QStringLiteral("s2");
  deleted.deleted = true;
  EXPECT_DOUBLE_EQ(SaleFormRules::pageTotal({taxed, deleted}, QStringLiteral("c1")), 220);
}

}  // namespace

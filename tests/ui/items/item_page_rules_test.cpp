// The item page's rules and the review tint, as tables.

#include "common/run_task.h"
#include "ui/access/review_controls.h"
#include "state/linked_sale_lines.h"
#include "ui/items/item_page_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace ItemPageRules;

// Calls the functions behind the item page and the review tint directly, with no window or stored
// state, and compares what they return with values worked out by hand. item() makes the input
// rows: it takes the name first, passes the category first to Item::create, and sets the deleted
// flag afterwards. Deleted rows sit among live ones in the category, total and sale line tests, so
// a function that stopped skipping them would change the expected result. Most tests loop over a
// table of cases, and SCOPED_TRACE names the row that failed.
Item item(const QString& name, const QString& category, double quantity = 1, double price = 1, bool deleted = false) {
  Item made = Item::create(category, name, price, quantity);
  made.deleted = deleted;
  return made;
}

TEST(ItemPageRules, CategoryOptionsJoinFixedUsedAndRememberedOnesOnceInCharacterOrder) {
  // The blank category adds no blank option and the deleted item's "Gone" is left out, while "
  // Yarn" keeps its space and so stands apart from "Yarn".
  const QList<Item> items{item("A", "Yarn"), item("B", "  "), item("C", "Box"), item("D", "Gone", 1, 1, true),
                          item("E", " Yarn")};
  const QList<FormMemorySuggestion> remembered{{.value = QStringLiteral("bag")}, {.value = QStringLiteral("Yarn")}};
  const QStringList options = categoryOptions(items, remembered);
  // Character order puts the space before capitals and capitals before small letters, so " Yarn"
  // comes first and "bag" last, apart from "Bag".
  EXPECT_EQ(options, QStringList({" Yarn", "Bag", "Bottle", "Box", "Can", "Carton", "General", "Gram (g)", "KG",
                                  "Litre (L)", "Pack", "Piece", "Roll", "Yarn", "bag"}));
  EXPECT_EQ(shownCategory(options, "Yarn"), "Yarn");
  // A category that is not among the options falls back to "General".
  EXPECT_EQ(shownCategory(options, "Gone"), "General");
}

TEST(ItemPageRules, SearchMatchesNameOrCategoryIgnoringCase) {
  const struct {
    const char* typed;
    const char* name;
    const char* category;
    bool listed;
  } cases[] = {
      {"", "Rice", "General", true}, {" bo ", "Box", "General", true}, {"BO", "Jar", "Bottle", true},
      {"bo", "Rice", "Bag", false},  {"ric", "Rice", "KG", true},      {"kg", "Rice", "KG", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The typed text goes through searchQuery first; with both steps " bo " finds "Box", and "BO"
    // finds the jar by its category "Bottle".
    EXPECT_EQ(matchesSearch(item(c.name, c.category), searchQuery(QString::fromLatin1(c.typed))), c.listed);
  }
}

TEST(ItemPageRules, TypedNumbersOnlyFiniteOnes) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"5", 5},    {" 2.5 ", 2.5}, {"-1", -1},  {"1e3", 1000}, {".5", 0.5},
               {"abc", {}}, {"", {}},       {"nan", {}}, {"inf", {}},   {"1,5", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseNumber(QString::fromLatin1(c.text)), c.value);
  }
}

TEST(ItemPageRules, RowTextsAndTheTotal) {
  EXPECT_EQ(stockText(0), "No Stock");
  EXPECT_EQ(stockText(-2), "No Stock");
  EXPECT_EQ(stockText(0.5), "0.50");
  EXPECT_EQ(stockText(1234.567), "1234.57");
  EXPECT_EQ(saleLinesText(1), "1 sale line");
  EXPECT_EQ(saleLinesText(2), "2 sale lines");
  // 2 × 3 + 0.5 × 10 = 11; the deleted row would add 81.
  EXPECT_DOUBLE_EQ(totalValue({item("A", "G", 2, 3), item("B", "G", 0.5, 10), item("C", "G", 9, 9, true)}), 11);
}

TEST(ItemPageRules, LinkedSaleLinesAreTheLiveLinesOfLiveSales) {
  const auto sale = [](QList<std::pair<QString, bool>> lines, bool deleted) {
    Sale made = Sale::create();
    made.deleted = deleted;
    for (const auto& [name, lineDeleted] : lines) {
      SaleLine line = SaleLine::create();
      line.itemName = name;
      line.deleted = lineDeleted;
      made.lines.append(line);
    }
    return made;
  };
  const QList<Sale> sales{sale({{"Cotton", false}, {" COTTON ", false}, {"Cotton", true}, {"Silk", false}}, false),
                          sale({{"Cotton", false}}, true), sale({{"cotton", false}}, false)};
  // Two lines come from the first sale and one from the third; the deleted line and the deleted
  // sale's line don't count.
  EXPECT_EQ(linkedSaleLines(sales, " Cotton").size(), 3);
  EXPECT_EQ(linkedSaleLines(sales, "Silk").size(), 1);
  EXPECT_EQ(linkedSaleLines(sales, "Wool").size(), 0);
  // Lines meet the item by its product key, as the delete matches them: spelling, spaces and
  // punctuation aside.
  const QList<Sale> yarn{sale({{"cotton-yarn", false}, {"Cotton  Yarn", false}, {"CottonYarn", false},
                               {"Cotton Yarns", false}},
                              false)};
  const QList<LinkedSaleLine> linked = linkedSaleLines(yarn, "Cotton Yarn");
  ASSERT_EQ(linked.size(), 3);
  // The line field is the position within the sale's lines. "Cotton Yarns" at position 3 has an
  // extra letter, so it isn't linked.
  for (qsizetype i = 0; i < 3; ++i) EXPECT_EQ(linked[i].line, i);
  EXPECT_TRUE(linkedSaleLines(yarn, "--").isEmpty()) << "a name without letters or digits links nothing";
}

TEST(ItemPageRules, AnEditKeepsWhatDoesNotReadAndTheHeldIdentity) {
  // The trailing space is deliberate input: the edited item's name is expected trimmed.
  Item held = item("Cotton ", "Yarn", 4, 6);
  held.sourcePurchaseId = QStringLiteral("");
  const struct {
    const char* category;
    const char* quantity;
    const char* price;
    const char* expectCategory;
    double expectQuantity;
    double expectPrice;
  } cases[] = {
      {"Wool", "8", "7.5", "Wool", 8, 7.5}, {"  ", "x", "", "General", 4, 6}, {" Box ", "-3", "nan", "Box", -3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    // Each case starts from the same held item. In the second, "x" and "" keep quantity 4 and
    // price 6, but the blank category becomes "General", not the held "Yarn".
    const Item edited = editedItem(held, QString::fromLatin1(c.category), QString::fromLatin1(c.quantity),
                                   QString::fromLatin1(c.price));
    EXPECT_EQ(edited.itemId, held.itemId);
    EXPECT_EQ(edited.name, "Cotton");
    EXPECT_EQ(edited.createdAt, held.createdAt);
    EXPECT_EQ(edited.category, QString::fromLatin1(c.expectCategory));
    EXPECT_EQ(edited.quantity, c.expectQuantity);
    EXPECT_EQ(edited.price, c.expectPrice);
  }
  const Item made =
      newItem(QStringLiteral(" Rice "), QStringLiteral(" KG "), QStringLiteral("abc"), QStringLiteral("2"));
  EXPECT_EQ(made.name, "Rice");
  EXPECT_EQ(made.category, "KG");
  // A new item has no earlier value to keep, so an unreadable quantity becomes 0.
  EXPECT_EQ(made.quantity, 0);
  EXPECT_EQ(made.price, 2);
}

TEST(ReviewTint, RedForAPendingDeleteOrangeForAPendingEditElseNone) {
  const struct {
    int status;
    // No tint is an empty optional, distinct from a transparent colour. The fourth QColor number
    // is alpha out of 255, so both tints are faint.
    std::optional<QColor> tint;
  } cases[] = {{0, std::nullopt},
               {1, QColor(0xF4, 0x43, 0x36, 15)},
               {2, QColor(0xFF, 0x98, 0x00, 18)},
               {3, std::nullopt},
               {-1, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(reviewTint(c.status), c.tint);
  }
}

}  // namespace

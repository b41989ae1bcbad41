// The lines above the ledger's previews: the count chip and the filter summaries, as tables.

#include "ui/ledger/ledger_preview_rules.h"

#include <gtest/gtest.h>

namespace {

// Both dates have a single-digit month and one a single-digit day, so the cases show the zero
// padding: 1 March must read 2025-03-01.
const DateTime kJanuary31 = DateTime::local(2025, 1, 31);
const DateTime kMarch1 = DateTime::local(2025, 3, 1);

}  // namespace

// Zero takes the plural like two does. Only a count of exactly one leaves the noun as it was
// passed.
TEST(LedgerPreviewRules, TheCountReadsOneOrMany) {
  const struct {
    qsizetype count;
    const char* noun;
    const char* text;
  } cases[] = {{0, "movement", "0 movements"}, {1, "movement", "1 movement"}, {2, "movement", "2 movements"},
               {1, "item", "1 item"},          {2, "item", "2 items"}};
  for (const auto& c : cases)
    EXPECT_EQ(LedgerPreviewRules::countText(c.count, QString::fromLatin1(c.noun)), QString::fromUtf8(c.text));
}

// The mode always comes first, then each filter that is set, in the fixed order type, item, party,
// dates. An open end of the date range shows as an ellipsis.
TEST(LedgerPreviewRules, TheLedgerSummaryNamesTheModeTypeTextsAndDates) {
  const struct {
    const char* what;
    LedgerPdfRequest request;
    const char* text;
  } cases[] = {
      {"no filters", {}, "Detail"},
      {"summary of sales", {.typeFilter = MovementType::outwards, .viewMode = LedgerViewMode::summary}, "Summary  •  Sales"},
      {"purchases of an item and a party",
       {.itemFilter = QStringLiteral("Rice"), .partyFilter = QStringLiteral("Ali"), .typeFilter = MovementType::inwards},
       "Detail  •  Purchases  •  Item: Rice  •  Party: Ali"},
      {"an item text of blanks, as typed", {.itemFilter = QStringLiteral("  ")}, "Detail  •  Item:   "},
      {"an empty party is no filter", {.partyFilter = QString()}, "Detail"},
      {"only a to-date", {.toDate = kJanuary31}, "Detail  •  … → 2025-01-31"},
      {"only a from-date", {.fromDate = kMarch1}, "Detail  •  2025-03-01 → …"},
      {"both dates", {.fromDate = kJanuary31, .toDate = kMarch1}, "Detail  •  2025-01-31 → 2025-03-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected texts hold bullets and arrows as UTF-8 bytes, which fromLatin1 would break into
    // several wrong characters each.
    EXPECT_EQ(LedgerPreviewRules::ledgerSummary(c.request), QString::fromUtf8(c.text));
  }
}

// This summary keeps to plain ASCII separators, unlike the ledger's. The item text goes in
// untrimmed, so " x" gives two spaces after "Item:".
TEST(LedgerPreviewRules, TheStockSummaryNamesTheItemAndDates) {
  const struct {
    const char* what;
    StockReportPdfRequest request;
    const char* text;
  } cases[] = {
      {"no filters", {}, "Items"},
      {"an item", {.itemFilter = QStringLiteral("Oil")}, "Items  |  Item: Oil"},
      {"only a to-date", {.toDate = kJanuary31}, "Items  |  ... -> 2025-01-31"},
      {"an item and both dates", {.fromDate = kJanuary31, .toDate = kMarch1, .itemFilter = QStringLiteral(" x")},
       "Items  |  Item:  x  |  2025-01-31 -> 2025-03-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LedgerPreviewRules::stockSummary(c.request), QString::fromUtf8(c.text));
  }
}

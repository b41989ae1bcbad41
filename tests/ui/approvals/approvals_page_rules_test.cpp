/*
 * Checks the texts and the grouping of the approvals page as plain functions, without a window or
 * a store. The current time is passed in as a fixed value, so the ages do not depend on when the
 * tests run. The subtitle builds on the age text, and the groups point back into the entry list by
 * position.
 */
#include "state/pending_review_list.h"
#include "ui/approvals/approvals_page_rules.h"

#include <gtest/gtest.h>

namespace {

// The age of a request in whole units cut towards zero, at the unit boundaries.
TEST(ApprovalsPageRulesTest, AgeAtUnitBoundaries) {
  const DateTime now = DateTime::local(2026, 3, 10, 12);
  const struct {
    std::int64_t secondsAgo;
    const char* text;
  } cases[] = {{59, "just now"},       {60, "1m ago"},  {-3600, "just now"}, {59 * 60 + 59, "59m ago"},
               {61 * 60, "1h ago"},   {23 * 3600 + 59 * 60, "23h ago"},    {24 * 3600, "1d ago"},
               {50 * 3600, "2d ago"}};
  // A negative value lies in the future: -3600 is an hour ahead and still reads "just now". 59 *
  // 60 + 59 is 3599 seconds, one short of an hour, so it stays "59m ago"; 50 hours are 2 days and
  // a cut-off rest.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    EXPECT_EQ(ApprovalsPageRules::age(now.addSeconds(-c.secondsAgo), now), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(ApprovalsPageRules::age(std::nullopt, now), QString());
}

TEST(ApprovalsPageRulesTest, SubtitleNamesWhatIsKnown) {
  const DateTime now = DateTime::local(2026, 3, 10, 12);
  const struct {
    int status;
    std::optional<QString> device;
    std::optional<DateTime> at;
    const char* text;
  } cases[] = {{2, std::nullopt, std::nullopt, "Edit requested"},
               {1, QStringLiteral(""), std::nullopt, "Delete requested"},
               {1, QStringLiteral("Till 2"), now.addSeconds(-300), "Delete requested by Till 2 · 5m ago"},
               {2, std::nullopt, now, "Edit requested · just now"}};
  // Status 1 reads as a delete and 2 as an edit. A time 300 seconds back adds "5m ago", and an
  // unknown device or time drops its part together with its separator.
  for (const auto& c : cases) {
    PendingReviewEntry entry{.kind = QStringLiteral("Item"), .pendingByDeviceName = c.device, .pendingAt = c.at};
    entry.reviewStatus = c.status;
    EXPECT_EQ(ApprovalsPageRules::subtitle(entry, now), QString::fromUtf8(c.text));
  }
}

// Groups keep the order in which their kind first appears and the entries' order inside.
TEST(ApprovalsPageRulesTest, GroupsByKindInListOrder) {
  QList<PendingReviewEntry> entries;
  for (const char* kind : {"Sale", "Item", "Item", "Item"}) entries.append({.kind = QString::fromUtf8(kind)});
  const QList<ApprovalsPageRules::Group> groups = ApprovalsPageRules::groups(entries);
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].heading(), QStringLiteral("Sale (1)"));
  EXPECT_EQ(groups[1].heading(), QStringLiteral("Item (3)"));
  // A group holds positions in the full list and not copies: "Sale" is entry 0, so the items are
  // 1, 2 and 3.
  EXPECT_EQ(groups[1].entries, (QList<qsizetype>{1, 2, 3}));
  EXPECT_EQ(ApprovalsPageRules::title(entries.size()), QStringLiteral("Pending Approvals (4)"));
}

}  // namespace

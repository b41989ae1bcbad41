/*
 * Builds the cards of the approvals list from pending entries, each with an id, a title and
 * lower-case search keys, and leaves the review marks to addReviewParts().
 */
#include "ui/approvals/approval_cards.h"

#include "state/pending_review_list.h"
#include "ui/approvals/approvals_page_rules.h"
#include "ui/kit/theme_colors.h"

namespace ApprovalCards {

// The kind keeps equal record keys apart: key "17" of kind "Sale" becomes "Sale/17". The page
// finds the entry of a pressed card by comparing this text.
QString idOf(const PendingReviewEntry& entry) { return entry.kind + QLatin1Char('/') + entry.recordId; }

RecordCard headingCard(const QString& kind, const QString& heading) {
  // A heading has no record behind it; its id cannot clash with an entry's, which holds a slash.
  return RecordCard{.id = QStringLiteral("group:") + kind, .title = heading, .searchKeys = {kind.toLower()}};
}

RecordCard entryCard(const PendingReviewEntry& entry, const DateTime& now, bool staffSession, bool deciding,
                     const ReviewCardIcons& icons) {
  RecordCard card{.id = idOf(entry), .title = entry.title};
  card.lines.append(CardText{.text = ApprovalsPageRules::subtitle(entry, now), .colour = QColor(theme_colors::kMutedText)});
  card.searchKeys = {entry.title.toLower(), entry.kind.toLower()};
  addReviewParts(card, entry.reviewStatus, staffSession, deciding, icons, entry.onRevert.has_value());
  return card;
}

}  // namespace ApprovalCards

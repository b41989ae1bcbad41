/*
 * Builds the count and filter line of the two previews from the same requests the documents are
 * made from, so the text describes the rows being printed. The parts are collected in a list and
 * joined last, so a filter that is not set leaves no stray separator.
 */
#include "ui/ledger/ledger_preview_rules.h"

#include "base/formatting.h"
#include "ui/ledger/ledger_texts.h"

#include <QStringList>

namespace {

// The two dates with `arrow` between, an absent one written as `absent`; nothing when neither is.
std::optional<QString> rangeText(const std::optional<DateTime>& from, const std::optional<DateTime>& to,
                                 const QString& arrow, const QString& absent) {
  // With only a From day the text ends in `absent`, as in "from → …"; with only a To day it starts
  // with it.
  if (!from && !to) return std::nullopt;
  return (from ? formatDate(*from) : absent) + arrow + (to ? formatDate(*to) : absent);
}

void addFilter(QStringList& parts, const QString& label, const std::optional<QString>& text) {
  // A filter that is missing and one that is empty are both left out.
  if (text && !text->isEmpty()) parts << label + *text;
}

}  // namespace

QString LedgerPreviewRules::countText(qsizetype count, const QString& noun) {
  // Zero takes the "s" as well: "0 movements".
  return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString LedgerPreviewRules::ledgerSummary(const LedgerPdfRequest& request) {
  QStringList parts{request.viewMode == LedgerViewMode::summary ? LedgerTexts::kSummary : LedgerTexts::kDetail};
  // With no type chosen neither word is added. A detail view of sales filtered by "rice" reads
  // "Detail  •  Sales  •  Item: rice".
  if (request.typeFilter == MovementType::inwards) parts << LedgerTexts::kPurchases;
  if (request.typeFilter == MovementType::outwards) parts << LedgerTexts::kSales;
  addFilter(parts, LedgerTexts::kItemLabel, request.itemFilter);
  addFilter(parts, LedgerTexts::kPartyLabel, request.partyFilter);
  if (const auto range = rangeText(request.fromDate, request.toDate, QStringLiteral(" → "), QStringLiteral("…")))
    parts << *range;
  return parts.join(QStringLiteral("  •  "));
}

QString LedgerPreviewRules::stockSummary(const StockReportPdfRequest& request) {
  QStringList parts{LedgerTexts::kItems};
  addFilter(parts, LedgerTexts::kItemLabel, request.itemFilter);
  // The arrow, the dots and the separator are plain ASCII here, unlike in the ledger's line.
  if (const auto range = rangeText(request.fromDate, request.toDate, QStringLiteral(" -> "), QStringLiteral("...")))
    parts << *range;
  return parts.join(QStringLiteral("  |  "));
}

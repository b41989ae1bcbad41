/*
 * Holds the page's wording as shared constants, so that the same word reads alike on the page and
 * in the previews. Several are fragments that other functions join to numbers or to typed text, so
 * their spacing, number and punctuation matter as much as the words. The variables are `inline`,
 * which lets many sources include them and still share one object for each.
 */
#pragma once

// Every word the ledger page shows.

#include <QString>

namespace LedgerTexts {
inline const QString kTitle = QStringLiteral("Ledger");
inline const QString kGenerateReceipt = QStringLiteral("Generate Receipt");
inline const QString kDetail = QStringLiteral("Detail");
inline const QString kSummary = QStringLiteral("Summary");

inline const QString kFilters = QStringLiteral("Filters");
inline const QString kAll = QStringLiteral("All");
// Serves as both the label and the caption of a summary box, where the count goes in front
// unchanged: "3 Purchase". The plural further down is for the preview's filter line.
inline const QString kPurchase = QStringLiteral("Purchase");
inline const QString kSale = QStringLiteral("Sale");
// Also the first word of the stock report preview's filter line, so a new wording changes the
// summary box and that line together.
inline const QString kItems = QStringLiteral("Items");
inline const QString kItemName = QStringLiteral("Item Name");
inline const QString kPartyCustomer = QStringLiteral("Party / Customer");
inline const QString kStartToToday = QStringLiteral("Start to Today");
inline const QString kToday = QStringLiteral("Today");
inline const QString kThisMonth = QStringLiteral("This Month");
inline const QString kFrom = QStringLiteral("From");
inline const QString kTo = QStringLiteral("To");
inline const QString kClearFilters = QStringLiteral("Clear Filters");
inline const QString kPickDate = QStringLiteral("Choose a date");
inline const QString kToBeforeFrom = QStringLiteral("To date cannot be earlier than From date.");

// Stays the box's label when the difference is negative; the sign, colour and icon show the loss.
inline const QString kProfit = QStringLiteral("Profit");
inline const QString kNoMovements = QStringLiteral("No inventory movements found.");
inline const QString kNoMovementsHint = QStringLiteral("Movements appear when purchases or sales are saved.");
inline const QString kNoStockRows = QStringLiteral("No stock report rows found.");
inline const QString kNoStockRowsHint = QStringLiteral("Rows appear when inventory stock moves.");
inline const QString kNoMovementsToPrint = QStringLiteral("No movements to generate receipt");
inline const QString kNoStockRowsToPrint = QStringLiteral("No stock report rows to generate receipt");
inline const QString kBuilding = QStringLiteral("Building the ledger…");

inline const QString kLedgerReport = QStringLiteral("Ledger Report");
inline const QString kStockReport = QStringLiteral("Stock Report");
// Kept in the singular: `countText` adds a plain "s" for any count but 1, so this word and the
// next need a plural formed that way.
inline const QString kMovement = QStringLiteral("movement");
inline const QString kItem = QStringLiteral("item");
inline const QString kPurchases = QStringLiteral("Purchases");
inline const QString kSales = QStringLiteral("Sales");
// The colon and the space belong to the label, because the filter text is appended directly:
// "Item: " and "rice" give "Item: rice".
inline const QString kItemLabel = QStringLiteral("Item: ");
inline const QString kPartyLabel = QStringLiteral("Party: ");
inline const QString kGeneratingReport = QStringLiteral("Generating report…");
// The extension is part of the name handed to the preview.
inline const QString kLedgerReportFile = QStringLiteral("ledger_report.pdf");
inline const QString kStockReportFile = QStringLiteral("stock_report.pdf");

inline const QString kOpening = QStringLiteral("Opening");
inline const QString kReceived = QStringLiteral("Received");
inline const QString kConsumption = QStringLiteral("Consumption");
inline const QString kClosing = QStringLiteral("Closing");
}  // namespace LedgerTexts

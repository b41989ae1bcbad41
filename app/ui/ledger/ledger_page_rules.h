#pragma once

// The ledger page's decisions, without widgets: the filters and dates it holds, what each chip
// and button does to them, what the summary bar and the stock report's totals show, and the
// width rules of both. The page keeps one LedgerFilters and changes it only through these.

#include "domain/ledger/ledger_display.h"
#include "records/purchase.h"
#include "records/sale.h"

#include <QDate>
#include <QList>
#include <QRgb>
#include <QString>
#include <optional>

// What the filters card holds. The dates are calendar days; the item and party texts are kept
// as typed.
struct LedgerFilters {
  QString itemText{};
  QString partyText{};
  std::optional<QDate> from{};
  std::optional<QDate> to{};
  std::optional<MovementType> type{};
  bool showStockReport = false;
};

// The days a date picker offers and the day it opens on.
struct DatePickerRange {
  QDate first;
  QDate last;
  QDate initial;
};

// One box of the ledger's summary bar or of the stock report's totals bar.
struct LedgerFigureBox {
  QString label{};
  QString figure{};
  QString second{};   // empty: no second line
  QString caption{};  // small grey text; empty for the profit box, which has no count
  QRgb accent = 0;
  QString icon{};
  // The figure is written in the accent itself (the stock report's totals say so); otherwise in
  // the accent darkened as far as it needs to read on the box.
  bool figureInAccent = false;
};

// The colours a figure box is drawn in, on the page: its tint and border, and its three texts.
struct LedgerFigureLook {
  QRgb fill = 0;  // as seen: the tint laid over the page
  QRgb border = 0;
  QRgb figure = 0;
  QRgb second = 0;
  QRgb caption = 0;
};

namespace LedgerPageRules {

// What the ledger service is asked for: an empty text is no filter, any other is passed as typed;
// the days become local midnights.
LedgerFilter ledgerFilterOf(const LedgerFilters& filters);

// Stores the range when it is sound (a missing day stays missing); false, and nothing changed,
// when the To day lies before the From day.
bool applyDateRange(LedgerFilters& filters, std::optional<QDate> from, std::optional<QDate> to);

// A type chip: leaves the stock report, keeps the dates. Choosing the chip already chosen
// changes nothing (a type is cleared only by "All", "Items" or "Clear Filters").
void chooseType(LedgerFilters& filters, std::optional<MovementType> type);
bool isTypeChosen(const LedgerFilters& filters, std::optional<MovementType> type);
// The "Items" chip: the stock report from its first stock day to today, no type, no party.
void enterStockReport(LedgerFilters& filters, const QDate& defaultFrom, const QDate& today);
// "Clear Filters": both texts and the type cleared; the stock report keeps its mode and takes its
// default range again, the ledger drops its dates.
void clearFilters(LedgerFilters& filters, const QDate& defaultFrom, const QDate& today);
bool showsClearFilters(const LedgerFilters& filters);

bool isTodaySelected(const LedgerFilters& filters, const QDate& today);
bool isThisMonthSelected(const LedgerFilters& filters, const QDate& today);
bool isStartToTodaySelected(const LedgerFilters& filters, const QDate& defaultFrom, const QDate& today);
QDate firstOfMonth(const QDate& day);

// The first day with stock of the owner's records: the earliest saved, live line with a quantity
// above 0 (or not a number) of a live purchase that went into inventory or of a live sale; today
// when there is none.
QDate stockReportDefaultFrom(const QList<Purchase>& purchases, const QList<Sale>& sales, const QDate& today);

// From 1 January five years back to 1 January of the next year, opening on `current` or today.
// The range always holds the day it opens on: the stock report's first stock day may lie further
// back (or a record further ahead), and a picker must show the day the button shows.
DatePickerRange pickerRange(const std::optional<QDate>& current, const QDate& today);

// The boxes of the summary bar, in order: "Purchase" (only with a purchase-only amount of at
// least 0.0005 in magnitude), "Items", "Profit" (sales less stock bought in), "Sale".
QList<LedgerFigureBox> summaryBoxes(const LedgerDisplaySummary& summary);
// Four boxes to a row from 760 logical pixels of width, else two.
int summaryBoxesPerRow(int availableWidth);
LedgerFigureLook figureLookOf(const LedgerFigureBox& box);

}  // namespace LedgerPageRules

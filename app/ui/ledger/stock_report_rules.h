#pragma once

// The stock report mode's decisions, without widgets: how a quantity is written, when a closing
// balance is a shortfall, the totals tiles, and the table's width stages with their sizes.

#include "domain/ledger/stock_report.h"
#include "ui/ledger/ledger_page_rules.h"

#include <QStringList>

// The stock report table's width stages, and the sizes of each.
enum class StockTableStage { pc, tablet, mobile };
struct StockTableLayout {
  StockTableStage stage = StockTableStage::pc;
  double headerFontSize = 13;
  double cellFontSize = 13;
  int columnSpacing = 20;
  int horizontalMargin = 24;
  int headingRowHeight = 56;
  int minDataRowHeight = 48;
  int maxDataRowHeight = 56;
  int descriptionMaxWidth = 280;
};

namespace StockReportRules {

// A stock report quantity: "0.0" within 0.0005 of zero, else one decimal ("-0.0" for -0.04).
QString formatReportQty(double quantity);
// A closing balance below -0.0005 is shown as a shortfall.
bool isShortfall(double closing);
QList<LedgerFigureBox> stockTotalTiles(const StockReportSummary& summary);
// Four tiles to a row from 720 logical pixels of width, else two.
int stockTilesPerRow(int availableWidth);
// "pc" from 1024 logical pixels, "tablet" from 700, else "mobile".
StockTableStage stockTableStage(int availableWidth);
StockTableLayout stockTableLayout(StockTableStage stage);
// The stage's labels of the seven columns.
QStringList stockTableHeaders(StockTableStage stage);
// The table's width for the available width: all of it up to 600, then a falling share of it
// (0.94 at 1024, 0.82 from 1600), never above 1450.
double stockReportTableWidth(double availableWidth);

}  // namespace StockReportRules

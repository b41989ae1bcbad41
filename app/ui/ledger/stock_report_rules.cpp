/*
 * Turns stock figures and pixel widths into what the stock report shows, through functions that
 * keep no state between calls. A width is first mapped to a stage, and that stage then selects
 * both the sizes and the header labels, so the two match as long as the caller passes the same
 * stage to each.
 */
#include "ui/ledger/stock_report_rules.h"

#include "base/number_text.h"
#include "ui/kit/theme_colors.h"
#include "ui/ledger/ledger_texts.h"

#include <algorithm>
#include <cmath>

namespace StockReportRules {

namespace {

// A magnitude below this is written as zero.
constexpr double kStockZero = 0.0005;

}  // namespace

QString formatReportQty(double quantity) {
  if (std::fabs(quantity) < kStockZero) return QStringLiteral("0.0");
  return numberTextFixed(quantity, 1);
}

// Shares its threshold with formatReportQty: -0.0004 is written "0.0" and is no shortfall, while
// -0.04 is one although it rounds to "-0.0".
bool isShortfall(double closing) { return closing < -kStockZero; }

QList<LedgerFigureBox> stockTotalTiles(const StockReportSummary& s) {
  const bool shortfall = isShortfall(s.closing);
  const auto tile = [](const QString& label, double total, QRgb accent, const QString& icon) {
    return LedgerFigureBox{
        .label = label, .figure = formatReportQty(total), .caption = label, .accent = accent, .icon = icon, .figureInAccent = true};
  };
  // Only the closing tile reacts to its figure: a shortfall changes its accent and its icon
  // together.
  return {tile(LedgerTexts::kOpening, s.opening, theme_colors::kLedgerOpening, QStringLiteral("storefront")),
          tile(LedgerTexts::kReceived, s.received, theme_colors::kLedgerBrand, QStringLiteral("arrow_downward")),
          tile(LedgerTexts::kConsumption, s.consumption, theme_colors::kLedgerIn, QStringLiteral("arrow_upward")),
          tile(LedgerTexts::kClosing, s.closing, shortfall ? theme_colors::kLedgerLoss : theme_colors::kLedgerProfit,
               shortfall ? QStringLiteral("warning") : QStringLiteral("storefront"))};
}

int stockTilesPerRow(int availableWidth) { return availableWidth >= 720 ? 4 : 2; }

StockTableStage stockTableStage(int availableWidth) {
  // Widest first, because 1100 would pass the 700 test as well.
  if (availableWidth >= 1024) return StockTableStage::pc;
  if (availableWidth >= 700) return StockTableStage::tablet;
  return StockTableStage::mobile;
}

StockTableLayout stockTableLayout(StockTableStage stage) {
  switch (stage) {
    // The values are positional and must follow the field order of StockTableLayout.
    case StockTableStage::pc: return {StockTableStage::pc, 13, 13, 20, 24, 56, 48, 56, 280};
    case StockTableStage::tablet: return {StockTableStage::tablet, 12, 12, 16, 16, 48, 42, 50, 210};
    case StockTableStage::mobile: break;
  }
  // Reached by mobile, and by a value outside the enum.
  return {StockTableStage::mobile, 10.5, 11, 10, 8, 40, 36, 44, 118};
}

QStringList stockTableHeaders(StockTableStage stage) {
  const QString description = QStringLiteral("Description");
  const QString unit = QStringLiteral("Unit");
  switch (stage) {
    // Each stage keeps the same column order and only shortens the wording.
    case StockTableStage::pc:
      return {QStringLiteral("Sr No"), description, unit, QStringLiteral("Opening Balance"),
              QStringLiteral("Received Stock"), QStringLiteral("Consumption/Sale"), QStringLiteral("Closing Balance")};
    case StockTableStage::tablet:
      return {QStringLiteral("Sr"), description, unit, QStringLiteral("Opening"), QStringLiteral("Received"),
              QStringLiteral("Consumption"), QStringLiteral("Closing")};
    case StockTableStage::mobile: break;
  }
  return {QStringLiteral("Sr"), description, unit, QStringLiteral("Open"), QStringLiteral("Recv"),
          QStringLiteral("Cons"), QStringLiteral("Close")};
}

double stockReportTableWidth(double w) {
  if (w <= 0) return 0;
  double share = 0.82;
  // Neighbouring pieces meet at their limits, so the width does not jump while resizing. At 812
  // the share is 1 - 0.06 * 212 / 424 = 0.97, about 788 pixels.
  if (w <= 600) share = 1;
  else if (w <= 1024) share = 1 - 0.06 * (w - 600) / 424;
  else if (w <= 1600) share = 0.94 - 0.12 * (w - 1024) / 576;
  // With the 0.82 share the cap takes effect from a width of about 1768.
  return std::clamp(w * share, 0.0, 1450.0);
}

}  // namespace StockReportRules

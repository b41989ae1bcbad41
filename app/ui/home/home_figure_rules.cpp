/*
 * Holds the pure calculations behind the home layout and the profit card; they touch no widgets,
 * so the same input gives the same result.
 */
#include "ui/home/home_figure_rules.h"

#include <algorithm>
#include <cmath>

OverviewGridShape overviewGridShape(double width, int cardCount) {
  const int limit = width >= 900 ? 4 : width >= 600 ? 3 : 2;
  // At least one column, so that no cards does not mean dividing by zero.
  const int columns = std::max(1, std::min(limit, cardCount));
  // Seven cards in 900 px give 4 columns of (900 - 12) / 4 = 222 px, not compact; in 600 px, 3
  // columns of about 197 px, compact.
  const double cardWidth = (width - (columns - 1) * 4.0) / columns;
  return {.columns = columns, .cardWidth = cardWidth, .compact = cardWidth < 220};
}

ProfitFigures profitFigures(const OverviewSnapshot& overview) {
  ProfitFigures figures{
      .sales = overview.totalSales, .purchases = overview.totalPurchase, .expenses = overview.totalExpenses};
  figures.net = figures.sales - figures.purchases - figures.expenses;
  figures.profit = figures.net >= 0;
  figures.label = figures.profit ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss");
  // A zero net shows 0, never "-0".
  figures.shownAmount = figures.net == 0 ? 0.0 : std::abs(figures.net);
  return figures;
}

bool compactRetailCards(double screenWidth) { return (screenWidth - 44) / 2 < 220; }

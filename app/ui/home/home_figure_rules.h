#pragma once

// The home body's layout and style decisions, each in one place: the overview grid's columns and
// compact cards, the profit card's style, and the retail home's compact cards.

#include "state/home_figures.h"

#include <QString>

struct OverviewGridShape {
  int columns = 0;
  double cardWidth = 0;
  // Cards narrower than 220 px use the smaller sizes.
  bool compact = false;
};

// For `cardCount` cards in `width` px: up to 4 columns from 900 px, 3 from 600, else 2, never
// more than the cards; the cards share the width with 4 px between them.
OverviewGridShape overviewGridShape(double width, int cardCount);

struct ProfitFigures {
  double sales = 0;
  double purchases = 0;
  double expenses = 0;
  // sales - purchases - expenses.
  double net = 0;
  // A net of 0 or more is a profit.
  bool profit = true;
  // "Net Profit" or "Net Loss".
  QString label{};
  // What the card shows: the magnitude of the net.
  double shownAmount = 0;
};

ProfitFigures profitFigures(const OverviewSnapshot& overview);

// The retail home's two cards share the screen width less 44 px; below 220 px each, compact.
bool compactRetailCards(double screenWidth);

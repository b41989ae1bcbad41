#pragma once

#include <QString>

// One product's line of the daily stock report.
struct StockReportRow {
  int serialNo = 0;
  QString description{};   // the product's name as first met, trimmed
  QString unit{};          // the first non-empty category met, or empty
  double opening = 0;      // all counted movements before the report day
  double received = 0;     // positive quantities on the day
  double consumption = 0;  // negative quantities on the day, as a positive sum
  double closing = 0;      // opening + received - consumption
};

// The column sums of the stock report.
struct StockReportSummary {
  double opening = 0;
  double received = 0;
  double consumption = 0;
  double closing = 0;
};

#pragma once

#include "async/task.h"
#include "base/date_time.h"
#include "domain/ledger/stock_report.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the stock report prints: the rows the ledger page's stock view shows, in their order.
struct StockReportPdfRequest {
  QString appName{};                   // printed in capitals as the title; empty prints none
  std::optional<DateTime> fromDate{};  // the range, shown in the heading only
  std::optional<DateTime> toDate{};
  std::optional<QString> itemFilter{};
  QList<StockReportRow> rows{};
  QStringList urduFamilies{};
};

// "ALL", "TO 2025-03-31", "FROM 2025-03-01" or "2025-03-01 TO 2025-03-31".
QString stockReportRange(const std::optional<DateTime>& fromDate, const std::optional<DateTime>& toDate);
// "0.0" below 0.0005 in size, else one decimal with its sign (-0.04 -> "-0.0").
QString stockQuantityText(double quantity);

// The stock report as PDF bytes; `today` is the date of the closing "Generated: " line.
QByteArray renderStockReportPdf(const StockReportPdfRequest& request, const std::optional<QByteArray>& stamp,
                                const DateTime& today);

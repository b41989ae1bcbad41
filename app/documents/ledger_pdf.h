#pragma once

#include "async/task.h"
#include "base/date_time.h"
#include "domain/ledger/ledger_display.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the ledger report prints: the rows the ledger page shows, in their order, with the
// page's view mode and filters.
struct LedgerPdfRequest {
  QString appName{};  // the title; empty prints none
  std::optional<DateTime> fromDate{};
  std::optional<DateTime> toDate{};
  std::optional<QString> itemFilter{};
  std::optional<QString> partyFilter{};
  std::optional<MovementType> typeFilter{};
  LedgerViewMode viewMode = LedgerViewMode::detail;
  QList<LedgerDisplayRow> rows{};
  QStringList urduFamilies{};  // the Urdu font families in fallback order
};

// The ledger report as PDF bytes: title, heading, filters, summary boxes, the table of rows,
// totals and the stamp row. `today` is the date printed in the heading.
QByteArray renderLedgerPdf(const LedgerPdfRequest& request, const std::optional<QByteArray>& stamp,
                           const DateTime& today);

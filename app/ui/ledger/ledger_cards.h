#pragma once

// How a ledger display row shows as a list card. A detail card (one movement) shows its badge,
// item, source and time, what moved and the balance after it, and the money; it expands on a
// press into detail rows that follow it in the list (each holds up to four label and value
// lines). A summary card (a merged group, or every row in Summary mode) does not expand.

#include "domain/ledger/ledger_display.h"
#include "ui/kit/record_card.h"

#include <QIcon>

struct LedgerCardIcons {
  QIcon summaryIn, summaryOut;
  static LedgerCardIcons make();
};

namespace LedgerCards {

inline const QString kToggle = QStringLiteral("toggle");
// The label and value lines an expanded detail card shows, in chunks of this many per row.
inline constexpr int kLinesPerDetailRow = 4;

// The card of `row` under the list id `id`.
RecordCard cardOf(const QString& id, const LedgerDisplayRow& row, LedgerViewMode mode, bool expanded,
                  bool purchaseAddToInventory, const LedgerCardIcons& icons);
// The lines of the expanded section, in order: the left column, the right one, the inventory
// note, the linked expenses and the complete total.
QList<CardText> detailLinesOf(const LedgerDisplayRow& row, bool purchaseAddToInventory);
int detailRowCount(const LedgerDisplayRow& row, bool purchaseAddToInventory);
// Detail row `detail` (from 0) of the expanded card of `row`.
RecordCard detailCardOf(const QString& id, const LedgerDisplayRow& row, int detail, bool purchaseAddToInventory);

}  // namespace LedgerCards

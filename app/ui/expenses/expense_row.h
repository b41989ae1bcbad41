#pragma once

// One row of the factory expense sheet as the screen edits it: the typed texts, the date and
// time, the saved and open flags, the purchase link and the picker's step. A row knows the line
// it last stored (`stored`), so a row opened with "Edit" keeps its stored line in the sheet until
// it is saved again, and a row whose link no longer resolves is only marked (`brokenLink`).

#include "base/date_time.h"
#include "records/factory_expense.h"

#include <QString>
#include <memory>
#include <optional>

struct ExpenseRow {
  // The row's key in the list; never stored.
  QString key;
  QString nameText;
  QString valueText;
  DateTime dateTime;
  bool isSaved = false;
  // Wide layout: the row shows its editing fields.
  bool expanded = false;
  bool pickerOpen = false;
  // The party chosen in the picker's first step; empty: the party step.
  QString pickerParty;
  QString linkedPurchaseId;
  QString linkedPurchaseProduct;
  QString linkedPurchaseLineId;
  // The purchase row the link names is not (or no longer) among the saved purchase rows.
  bool brokenLink = false;
  // The line as the sheet last stored it; nothing for a row never stored.
  std::optional<ExpenseLine> stored;

  bool isLinked() const { return !linkedPurchaseId.isEmpty(); }
};

using ExpenseRowPtr = std::shared_ptr<ExpenseRow>;

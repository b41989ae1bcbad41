#pragma once

// How a line of the Retail tab's multi-row list shows as a card: the walk-in row (a cart), a
// retail row (a person, tinted while under review, with no review buttons here), an agent (a
// badge, its count of customers and the fold button) and, under an unfolded agent, each customer
// it brought. A press on a card opens its sales.

#include "ui/kit/record_card.h"
#include "ui/sales/retail_rows.h"

#include <QIcon>

namespace RetailActions {
inline const QString kOpen = QStringLiteral("openRetailRow");
inline const QString kEdit = QStringLiteral("editRetailRow");
inline const QString kDelete = QStringLiteral("deleteRetailRow");
inline const QString kFold = QStringLiteral("foldAgent");
}  // namespace RetailActions

// What the session may do with a row now.
struct RetailRowRights {
  bool mayUpdate = false;
  bool mayDelete = false;
  // A staff user changes only the retail rows they created (agent rows are not limited so).
  bool changeable = false;
  bool busy = false;
};

struct RetailCardIcons {
  QIcon cart;
  QIcon person;
  QIcon agent;
  QIcon brought;
  QIcon edit;
  QIcon remove;
  QIcon open;
  QIcon unfold;
  QIcon fold;
  // Made once, so an unchanged card compares equal.
  static RetailCardIcons make();
};

namespace RetailCards {

// `balance` is the row's customer's (all walk-in sales for the walk-in row).
RecordCard cardOf(const RetailRows::Entry& entry, double balance, const RetailRowRights& rights,
                  const RetailCardIcons& icons);

}  // namespace RetailCards

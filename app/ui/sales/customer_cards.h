#pragma once

// How a wholesale customer shows as a card of the sale page's list: a person avatar, the name,
// the phone line and the balance line, the review tint; then the owner's review decisions or the
// staff badge for a customer under review, else "Edit customer" and "Delete customer" as the
// session may; and the arrow that opens the customer's sales (also a click on the card, or Enter).

#include "records/customer.h"
#include "ui/access/listed_record_card.h"
#include "ui/kit/record_card.h"

#include <QIcon>

namespace CustomerActions {
inline const QString kOpen = QStringLiteral("openSales");
inline const QString kEdit = QStringLiteral("editCustomer");
inline const QString kDelete = QStringLiteral("deleteCustomer");
}  // namespace CustomerActions

using CustomerCardRights = ListedRecordRights;

struct CustomerCardIcons {
  QIcon person;
  // Made once, so an unchanged card compares equal.
  ListedRecordActions actions;
  static CustomerCardIcons make();
};

namespace CustomerCards {

RecordCard cardOf(const Customer& customer, double balance, const CustomerCardRights& rights,
                  const CustomerCardIcons& icons);

}  // namespace CustomerCards

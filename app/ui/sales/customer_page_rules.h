#pragma once

// The wholesale customer list's decisions, without widgets: the search rule, the balance line,
// which sale a customer's form opens on, whether the chosen tab is remembered, and the add
// dialog's own checks before the business state is asked.

#include "records/customer.h"
#include "records/sale.h"
#include "ui/kit/record_card.h"

#include <QList>
#include <QString>
#include <optional>

namespace CustomerPageRules {

// The search as matched: the typed text trimmed and lower-cased.
QString searchQuery(const QString& typed);
// What the search matches: the name and the phone, lower-cased.
QStringList searchKeysOf(const Customer& customer);
// "Phone: 0300…" or "No phone".
QString phoneLine(const Customer& customer);
// "Balance: 1234.50" in red when owed, green when in credit; "No pending balance" in green at 0.
CardText balanceLine(double balance);
// The customer's latest live sale (highest receipt number, the first of equals), if any.
std::optional<Sale> latestSaleOf(const QList<Sale>& sales, const QString& customerId);
// The chosen tab is remembered only for a user who may sell.
bool remembersTab(bool mayCreateSales, bool mayUpdateSales);
// The add dialog's own refusal before the business state is asked, if any.
std::optional<QString> addCustomerRefusal(const QString& typedName, bool nameExists);
// "Delete "Ali" and all its sales/payments?"
QString deleteQuestion(const QString& name);
// "Customer "Ali" deleted"
QString deletedMessage(const QString& name);

}  // namespace CustomerPageRules

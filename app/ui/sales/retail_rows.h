#pragma once

// What the Retail tab decides, without widgets: the walk-in sale its form opens on, the rows of
// its multi-row list (the default walk-in row, the retail rows, agents with the customers they
// brought when unfolded), their search rule and their texts.

#include "records/customer.h"
#include "records/sale.h"
#include "ui/kit/record_card.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace RetailRows {

inline const QString kWalkInId = QStringLiteral("RETAIL");
inline const QString kWalkInName = QStringLiteral("Retail");

// The latest live walk-in sale (an absent, empty or "RETAIL" customer id; the highest receipt
// number, the first of equals), if any.
std::optional<Sale> latestWalkInSale(const QList<Sale>& sales);
// A new unsaved sale of a row: its customer, dated now, with the receipt number given.
Sale newSaleOf(const QString& customerId, const QString& name, const QString& phone, std::int64_t receiptNo);

enum class Kind { walkIn, retail, agent, brought };

// One line of the multi-row list.
struct Entry {
  Kind kind = Kind::walkIn;
  // The row's customer (the brought customer for `brought`); none for the walk-in row.
  Customer customer{};
  // An agent's customers, newest first; a brought customer's agent in `agent`.
  QList<Customer> brought{};
  Customer agent{};
  bool expanded = false;
  QString id() const;
  // What the search matches: "retail" for the walk-in row (so r, tai and retail keep it, and
  // retailer does not); a brought customer follows its agent.
  QStringList searchKeys() const;
};

// The list: the walk-in row, then each retail row in the order given, as an agent (with its
// customers under it while unfolded) when it brought any.
QList<Entry> entries(const QList<Customer>& retailRows, const std::function<QList<Customer>(const QString&)>& broughtBy,
                     const QSet<QString>& expandedAgents);

// "Default retail row", "Phone: …" or "No phone" under a retail row's name.
QString retailPhoneLine(const Customer* customer);
// "Phone: …", or "Agent" without a phone.
QString agentPhoneLine(const Customer& agent);
// "1 customer brought", "2 customers brought".
QString broughtCountLine(qsizetype count);
// A brought customer's line: the balance when not 0, else the phone, else "No pending balance".
CardText broughtCustomerLine(const Customer& customer, double balance);

}  // namespace RetailRows

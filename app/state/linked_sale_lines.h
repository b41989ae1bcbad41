#pragma once

// The sale lines that go with an item when it is deleted: the live lines of live sales whose item
// name has the item's product key ("Cotton Yarn", "cotton-yarn" and "CottonYarn" are one
// product). The delete removes exactly these, and the question before it counts exactly these.

#include "records/sale.h"

#include <QList>
#include <QString>

struct LinkedSaleLine {
  qsizetype sale = -1;  // position in the sales list
  qsizetype line = -1;  // position in that sale's lines
};

// In list order: by sale, then by line. None for a name whose product key is empty.
QList<LinkedSaleLine> linkedSaleLines(const QList<Sale>& sales, const QString& itemName);

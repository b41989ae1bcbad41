#pragma once

#include <QList>
#include <QString>

// A pulled row that a save path passed over, and why (a blank key, a non-finite amount): the
// other rows of the save are stored.
struct SkippedRow {
  QString key;
  QString reason;
};
using SkippedRows = QList<SkippedRow>;

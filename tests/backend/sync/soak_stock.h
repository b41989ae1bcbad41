#pragma once

// The stock a device's books hold, checked per product against every source of it: the item's
// quantity equals its live batches' remainders, which equal what came in (the batches' totals)
// less what the applied live sales took; the journal's stock-outs that are not reversed say the
// same; what is reserved is exactly what the unapplied staff sales ask for, so no sale is counted
// both as taken and as reserved; and, once everyone is in step, no live sale is left unapplied.

#include <QString>
#include <QStringList>

class AppState;

QStringList soakStockProblems(const QString& place, AppState& books, bool everySaleApplied);

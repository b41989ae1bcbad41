#pragma once

// What the overview shows, decided apart from its widgets: the periods the picker offers, the
// seven figure cards with the module access that shows each, and which of them a session sees.

#include "access/permission_set.h"
#include "state/home_figures.h"
#include "state/salary_month_operations.h"

#include <QColor>
#include <QList>
#include <QString>

struct OverviewPeriod {
  QString key{};
  QString label{};
};

// The picker's periods in their order, "Today" to "All Time".
const QList<OverviewPeriod>& overviewPeriods();
// The period a new home page starts on.
inline const QString kAllTimePeriod = QStringLiteral("all_time");

// One figure card: what it shows, which module access shows it and which page its tap opens.
struct OverviewCardSpec {
  QString label{};
  double value = 0;
  QString icon{};
  QColor colour{};
  QString permission{};
  QString pageKey{};
};

// The seven cards in their order, before filtering.
QList<OverviewCardSpec> overviewSpecs(const OverviewSnapshot& overview, const SalarySnapshot& salaries);
// The cards whose module access the session holds, in order.
QList<OverviewCardSpec> visibleOverviewCards(const QList<OverviewCardSpec>& specs, const PermissionSet& moduleAccesses);

/*
 * Supplies the overview's data: the periods on offer and the figure cards. overviewSpecs pairs
 * each figure with its look, its permission and its page, and visibleOverviewCards then drops the
 * cards the session may not see. Filtering comes last, so the specs hold the figures of hidden
 * cards too.
 */
#include "ui/home/overview_cards.h"

#include "access/permission_keys.h"
#include "ui/kit/theme_colors.h"

const QList<OverviewPeriod>& overviewPeriods() {
  // Built once and returned by reference, so callers can hold on to the list.
  static const QList<OverviewPeriod> periods{
      {QStringLiteral("today"), QStringLiteral("Today")},
      {QStringLiteral("this_week"), QStringLiteral("This Week")},
      {QStringLiteral("last_week"), QStringLiteral("Last Week")},
      {QStringLiteral("this_month"), QStringLiteral("This Month")},
      {QStringLiteral("last_month"), QStringLiteral("Last Month")},
      {QStringLiteral("this_year"), QStringLiteral("This Year")},
      {kAllTimePeriod, QStringLiteral("All Time")},
  };
  return periods;
}

QList<OverviewCardSpec> overviewSpecs(const OverviewSnapshot& overview, const SalarySnapshot& salaries) {
  const QColor accent(theme_colors::kAccent);
  const QColor deepOrange(theme_colors::kDeepOrange);
  // The fields are filled by position: label, value, icon, colour, permission, page key.
  // Reordering OverviewCardSpec would mix up the strings without a compile error.
  return {
      {QStringLiteral("Total Purchase"), overview.totalPurchase, QStringLiteral("shopping_cart"), accent,
       PermissionKeys::kPurchaseAccess, QStringLiteral("purchase")},
      {QStringLiteral("Total Sales"), overview.totalSales, QStringLiteral("sell"), QColor(theme_colors::kGreen),
       PermissionKeys::kSalesAccess, QStringLiteral("sale")},
      {QStringLiteral("Party Pending"), overview.pendingParty, QStringLiteral("group"),
       QColor(theme_colors::kRedAccent), PermissionKeys::kPurchaseAccess, QStringLiteral("purchase")},
      {QStringLiteral("Customer Pending"), overview.pendingCustomer, QStringLiteral("person"), deepOrange,
       PermissionKeys::kSalesAccess, QStringLiteral("sale")},
      {QStringLiteral("Total Expenses"), overview.totalExpenses, QStringLiteral("account_balance_wallet"), deepOrange,
       PermissionKeys::kExpenseAccess, QStringLiteral("expense")},
      {QStringLiteral("Inventory Value"), overview.totalInventoryValue, QStringLiteral("inventory_2"),
       QColor(theme_colors::kTeal), PermissionKeys::kInventoryAccess, QStringLiteral("items")},
      {QStringLiteral("Salaries Paid"), salaries.totalPaid, QStringLiteral("payments"),
       QColor(theme_colors::kBlueAccent), PermissionKeys::kEmployeesAccess, QStringLiteral("employee")},
  };
}

QList<OverviewCardSpec> visibleOverviewCards(const QList<OverviewCardSpec>& specs,
                                             const PermissionSet& moduleAccesses) {
  // Appending in turn keeps the cards' order; a session with no matching access gets an empty
  // list.
  QList<OverviewCardSpec> visible;
  for (const OverviewCardSpec& spec : specs)
    if (moduleAccesses.contains(spec.permission)) visible << spec;
  return visible;
}

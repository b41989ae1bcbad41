#include "sync/settings_row.h"

#include "sync/row_values.h"

QJsonObject SettingsRow::settingsToMap(const QString& ownerUid, const UserSettingsValues& values,
                                       const DateTime& updatedAt) {
  QJsonObject row;
  row.insert(QStringLiteral("owner_uid"), ownerUid);
  row.insert(QStringLiteral("app_name"), values.appName);
  row.insert(QStringLiteral("tax_enabled"), values.taxEnabled);
  row.insert(QStringLiteral("tax_percentage"), values.taxPercentage);
  row.insert(QStringLiteral("tax_registration_number"), values.taxRegistrationNumber);
  row.insert(QStringLiteral("stamp_url"), values.stampUrl);
  row.insert(QStringLiteral("purchase_add_to_inventory"), values.purchaseAddToInventory);
  row.insert(QStringLiteral("independent_sales"), values.independentSales);
  row.insert(QStringLiteral("sales_agents"), values.salesAgents);
  row.insert(QStringLiteral("inventory_ledger_view_mode"), values.inventoryLedgerViewMode);
  row.insert(QStringLiteral("default_sale_tab"), values.defaultSaleTab);
  row.insert(QStringLiteral("sale_retail_multi_row"), values.saleRetailMultiRow);
  row.insert(QStringLiteral("sale_retail_quick_sell"), values.saleRetailQuickSell);
  row.insert(QStringLiteral("english_font"), values.englishFont);
  row.insert(QStringLiteral("urdu_font"), values.urduFont);
  row.insert(QStringLiteral("app_lock_enabled"), values.appLockEnabled);
  row.insert(QStringLiteral("app_lock_timeout"), values.appLockTimeout);
  row.insert(QStringLiteral("app_lock_hash"), values.appLockHash);
  row.insert(QStringLiteral("app_lock_salt"), values.appLockSalt);
  row.insert(QStringLiteral("app_lock_kdf"), values.appLockKdf);
  row.insert(QStringLiteral("app_lock_iterations"), values.appLockIterations);
  row.insert(QStringLiteral("app_lock_updated_at"), optionalInstantValue(values.appLockUpdatedAt));
  row.insert(QStringLiteral("app_lock_recovery_hash"), values.appLockRecoveryHash);
  row.insert(QStringLiteral("app_lock_recovery_salt"), values.appLockRecoverySalt);
  row.insert(QStringLiteral("updated_at"), instantValue(updatedAt));
  return row;
}

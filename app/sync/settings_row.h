#pragma once

#include "base/date_time.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// The owner's synchronised settings, one value per column of the "user_settings" row besides
// "owner_uid" and "updated_at". The lock values are verifiers, never a PIN, password or
// recovery code.
struct UserSettingsValues {
  QString appName;
  bool taxEnabled = false;
  double taxPercentage = 0;
  QString taxRegistrationNumber;
  QString stampUrl;
  bool purchaseAddToInventory = false;
  bool independentSales = false;
  bool salesAgents = false;
  // "summary" or "detail".
  QString inventoryLedgerViewMode;
  int defaultSaleTab = 0;
  bool saleRetailMultiRow = false;
  bool saleRetailQuickSell = false;
  QString englishFont;
  QString urduFont;
  bool appLockEnabled = false;
  QString appLockTimeout;
  QString appLockHash;
  QString appLockSalt;
  QString appLockKdf;
  int appLockIterations = 0;
  std::optional<DateTime> appLockUpdatedAt;
  QString appLockRecoveryHash;
  QString appLockRecoverySalt;
};

// The "user_settings" row of one owner, stamped `updatedAt`. The row holds the lock's
// verifiers: it is never printed.
class SettingsRow {
public:
  static QJsonObject settingsToMap(const QString& ownerUid, const UserSettingsValues& values,
                                   const DateTime& updatedAt);
};

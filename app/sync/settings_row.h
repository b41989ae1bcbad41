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

// A "user_settings" row as received, decoded.
struct ReceivedSettingsRow {
  UserSettingsValues values;
  // When the row was pushed; none when missing or unparseable.
  std::optional<DateTime> updatedAt;
};

// The "user_settings" row of one owner, stamped `updatedAt`. The row holds the lock's
// verifiers: it is never printed.
class SettingsRow {
public:
  static inline const QString kDefaultLockKdf = QStringLiteral("pbkdf2-hmac-sha256");
  static constexpr int kDefaultLockIterations = 20000;

  static QJsonObject settingsToMap(const QString& ownerUid, const UserSettingsValues& values,
                                   const DateTime& updatedAt);

  // Reads a received row. Typed columns are strict: a flag that must be a boolean
  // ("tax_enabled", "app_lock_enabled" aside), a number, an integer (a fraction fails) or a text
  // of another JSON type fails the whole row (RowDecodeError), so nothing of a damaged row is
  // applied. Missing or null columns read as:
  //   "app_name" `defaultAppName` (an empty text stays empty); texts ""; numbers 0;
  //   the option flags true only for the boolean true or the text "true";
  //   the ledger mode "ledger_view_mode", else "inventory_ledger_view_mode", trimmed, "detail"
  //   when both are blank; "stamp_url" trimmed;
  //   the lock's texts trimmed, its derivation kDefaultLockKdf when blank, its iterations
  //   kDefaultLockIterations; an enabled lock without a usable verifier reads as disabled.
  // The fonts come as received: the reader of the local settings normalises them.
  static ReceivedSettingsRow settingsFromMap(const QJsonObject& row, const QString& defaultAppName);
};

/*
 * Translates the settings between UserSettingsValues and the JSON row of the backend. Writing
 * copies the values as they stand, while reading does the checking, trimming and filling of
 * defaults, so a blank value can come back as its default after a round trip. Most columns are
 * read through one RowReader, which fails the row on a wrong type; the option flags bypass it and
 * read the raw JSON. The result is built in a local object, so a failure part-way hands the caller
 * nothing.
 */
#include "sync/settings_row.h"

#include "sync/row_values.h"

#include <cmath>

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
  // The lock carries its own change time, apart from the row's "updated_at", and may have none.
  row.insert(QStringLiteral("app_lock_updated_at"), optionalInstantValue(values.appLockUpdatedAt));
  row.insert(QStringLiteral("app_lock_recovery_hash"), values.appLockRecoveryHash);
  row.insert(QStringLiteral("app_lock_recovery_salt"), values.appLockRecoverySalt);
  row.insert(QStringLiteral("updated_at"), instantValue(updatedAt));
  return row;
}

namespace {

// A flag of the settings options: true for the boolean true or the text "true", whatever else
// the column holds.
bool looseFlag(const QJsonObject& row, const QString& column) {
  // A missing column gives an undefined value, which equals neither accepted form and so reads as
  // false. The number 1 and the text "TRUE" read as false too.
  const QJsonValue value = row.value(column);
  return value == QJsonValue(true) || value == QJsonValue(QStringLiteral("true"));
}

// An integer column: a whole JSON number; a fraction or another type fails.
int wholeNumber(const RowReader& reader, const QString& column, int fallback) {
  const std::optional<double> number = reader.optionalNumber(column);
  if (!number) return fallback;
  // The range is checked before the cast because converting a double that int cannot hold is
  // undefined behaviour. 3.0 passes as 3, while 2.5 and 2147483648 fail the row.
  if (*number != std::trunc(*number) || std::abs(*number) > 2147483647.0)
    reader.fail(column, QStringLiteral("must be an integer"));
  return int(*number);
}

// Makes a missing column and one holding blanks look the same, so the isEmpty tests on the
// ledger-independent lock texts below need no separate case for either.
QString trimmedText(const RowReader& reader, const QString& column) {
  return reader.textOr(column, QString()).trimmed();
}

}  // namespace

ReceivedSettingsRow SettingsRow::settingsFromMap(const QJsonObject& row, const QString& defaultAppName) {
  const RowReader reader(row, QStringLiteral("user_settings"));
  ReceivedSettingsRow received;
  UserSettingsValues& v = received.values;
  v.appName = reader.textOr(QStringLiteral("app_name"), defaultAppName);
  v.taxEnabled = reader.flag(QStringLiteral("tax_enabled"));
  v.taxPercentage = reader.numberOr(QStringLiteral("tax_percentage"), 0);
  v.taxRegistrationNumber = reader.textOr(QStringLiteral("tax_registration_number"), QString());
  v.stampUrl = trimmedText(reader, QStringLiteral("stamp_url"));
  v.purchaseAddToInventory = looseFlag(row, QStringLiteral("purchase_add_to_inventory"));
  v.independentSales = looseFlag(row, QStringLiteral("independent_sales"));
  v.salesAgents = looseFlag(row, QStringLiteral("sales_agents"));
  // settingsToMap writes "inventory_ledger_view_mode" alone, so for a row as written here the
  // second column decides; "ledger_view_mode" takes precedence in a row that carries it. The mode
  // is not checked against the known ones.
  const std::optional<QString> ledger = reader.optionalText(QStringLiteral("ledger_view_mode"));
  v.inventoryLedgerViewMode =
      (ledger ? *ledger : reader.textOr(QStringLiteral("inventory_ledger_view_mode"), QString())).trimmed();
  if (v.inventoryLedgerViewMode.isEmpty()) v.inventoryLedgerViewMode = QStringLiteral("detail");
  // Any whole number in range is accepted, negative ones included; whether such a tab exists is
  // not checked here.
  v.defaultSaleTab = wholeNumber(reader, QStringLiteral("default_sale_tab"), 0);
  v.saleRetailMultiRow = looseFlag(row, QStringLiteral("sale_retail_multi_row"));
  v.saleRetailQuickSell = looseFlag(row, QStringLiteral("sale_retail_quick_sell"));
  v.englishFont = reader.textOr(QStringLiteral("english_font"), QString());
  v.urduFont = reader.textOr(QStringLiteral("urdu_font"), QString());

  v.appLockTimeout = trimmedText(reader, QStringLiteral("app_lock_timeout"));
  v.appLockHash = trimmedText(reader, QStringLiteral("app_lock_hash"));
  v.appLockSalt = trimmedText(reader, QStringLiteral("app_lock_salt"));
  v.appLockKdf = trimmedText(reader, QStringLiteral("app_lock_kdf"));
  if (v.appLockKdf.isEmpty()) v.appLockKdf = kDefaultLockKdf;
  // A missing count becomes the default, which is positive, so it does not disable the lock below.
  // An explicit 0 or negative count is kept and does.
  v.appLockIterations = wholeNumber(reader, QStringLiteral("app_lock_iterations"), kDefaultLockIterations);
  v.appLockRecoveryHash = trimmedText(reader, QStringLiteral("app_lock_recovery_hash"));
  v.appLockRecoverySalt = trimmedText(reader, QStringLiteral("app_lock_recovery_salt"));
  // Must follow the trimming and the defaults above, since it tests their results. A hash of "ab"
  // with a salt of two spaces is no verifier, because the salt has been trimmed to nothing. The
  // recovery texts play no part.
  const bool hasVerifier = !v.appLockHash.isEmpty() && !v.appLockSalt.isEmpty() && v.appLockIterations > 0;
  // An enabled lock with nothing to check an entry against could not be opened by one, so the flag
  // is dropped. The other lock values stay in the result as read.
  v.appLockEnabled = looseFlag(row, QStringLiteral("app_lock_enabled")) && hasVerifier;
  // Update times must be text; unparseable text reads as none.
  const std::optional<QString> lockTime = reader.optionalText(QStringLiteral("app_lock_updated_at"));
  if (lockTime) {
    const std::optional<DateTime> parsed = DateTime::tryParse(*lockTime);
    // Brought to UTC so that times sent with different offsets end up in one form.
    if (parsed) v.appLockUpdatedAt = parsed->toUtc();
  }
  const std::optional<QString> rowTime = reader.optionalText(QStringLiteral("updated_at"));
  if (rowTime) {
    const std::optional<DateTime> parsed = DateTime::tryParse(*rowTime);
    // Kept beside the values, not among them: it describes the row and is no setting. If the text
    // does not parse, the settings are still returned and just this time is left unset.
    if (parsed) received.updatedAt = parsed->toUtc();
  }
  return received;
}

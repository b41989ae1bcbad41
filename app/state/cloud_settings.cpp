#include "state/cloud_settings.h"

#include "base/number_text.h"
#include "domain/font_choice.h"
#include "state/app_state.h"
#include "state/owner_settings.h"
#include "store/local_storage_service.h"
#include "sync/settings_exchange.h"

#include <QStringList>

namespace {

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

const QStringList& lockTimeouts() {
  static const QStringList options{QStringLiteral("immediate"), QStringLiteral("1m"), QStringLiteral("5m"),
                                   QStringLiteral("launch_only")};
  return options;
}

QString lockTimeoutOrDefault(const QString& text) { return lockTimeouts().contains(text) ? text : lockTimeouts()[0]; }

std::optional<DateTime> utcTime(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const std::optional<DateTime> parsed = DateTime::tryParse(*text);
  if (!parsed) return std::nullopt;
  return parsed->toUtc();
}

}  // namespace

Task<bool> CloudSettings::push(bool rethrowOnFailure) {
  const QString scope = state_.ownerUidOrEmpty();
  if (scope.isEmpty() || state_.offlineMode) co_return false;
  try {
    const UserSettingsValues values = gather();
    co_await exchange_.pushSettings(scope, values);
  } catch (...) {
    if (rethrowOnFailure) throw;
    co_return false;
  }
  co_return true;
}

Task<> CloudSettings::pushSettingsToCloud() { co_await push(false); }

UserSettingsValues CloudSettings::gather() {
  OwnerSettings& settings = state_.settings;
  UserSettingsValues v;
  v.stampUrl = settings.cloudStampUrl();
  v.purchaseAddToInventory = settings.getPurchaseAddToInventory();
  v.independentSales = settings.getIndependentSales();
  v.salesAgents = settings.getSalesAgents();
  v.inventoryLedgerViewMode =
      settings.getLedgerViewMode() == LedgerViewMode::summary ? QStringLiteral("summary") : QStringLiteral("detail");
  v.defaultSaleTab = settings.getDefaultSaleTab();
  v.saleRetailMultiRow = settings.getSaleRetailMultiRow();
  v.saleRetailQuickSell = settings.getSaleRetailQuickSell();
  readStoredLock(state_.ownerUidOrEmpty(), v);
  v.appName = state_.appNameNotifier.value();
  v.taxEnabled = settings.isTaxEnabled();
  v.taxPercentage = settings.getTaxPercentage();
  v.taxRegistrationNumber = settings.getTaxRegistrationNumber();
  v.englishFont = settings.getEnglishFont();
  v.urduFont = settings.getUrduFont();
  return v;
}

void CloudSettings::readStoredLock(const QString& scope, UserSettingsValues& v) {
  LocalStorageService& store = state_.storage();
  const auto stored = [&](const char* name) { return store.loadUserSetting(scope, QString::fromUtf8(name)); };
  v.appLockTimeout = lockTimeoutOrDefault(stored("app_lock_timeout").value_or(QString()));
  v.appLockHash = stored("app_lock_hash").value_or(QString());
  v.appLockSalt = stored("app_lock_salt").value_or(QString());
  v.appLockKdf = stored("app_lock_kdf").value_or(SettingsRow::kDefaultLockKdf);
  bool parsed = false;
  const int iterations = stored("app_lock_iterations").value_or(QString()).toInt(&parsed);
  v.appLockIterations = parsed ? iterations : SettingsRow::kDefaultLockIterations;
  v.appLockUpdatedAt = utcTime(stored("app_lock_updated_at"));
  v.appLockRecoveryHash = stored("app_lock_recovery_hash").value_or(QString());
  v.appLockRecoverySalt = stored("app_lock_recovery_salt").value_or(QString());
  const bool hasVerifier = !v.appLockHash.isEmpty() && !v.appLockSalt.isEmpty() && v.appLockIterations > 0;
  v.appLockEnabled = stored("app_lock_enabled") == QStringLiteral("true") && hasVerifier;
}

void CloudSettings::storeLock(const QString& scope, const UserSettingsValues& v) {
  LocalStorageService& store = state_.storage();
  const auto put = [&](const char* name, const QString& value) {
    store.saveUserSetting(scope, QString::fromUtf8(name), value);
  };
  put("app_lock_enabled", flagText(v.appLockEnabled));
  put("app_lock_timeout", lockTimeoutOrDefault(v.appLockTimeout));
  put("app_lock_hash", v.appLockHash);
  put("app_lock_salt", v.appLockSalt);
  put("app_lock_kdf", v.appLockKdf);
  put("app_lock_iterations", QString::number(v.appLockIterations));
  put("app_lock_updated_at", v.appLockUpdatedAt ? v.appLockUpdatedAt->toUtcIso8601String() : QString());
  put("app_lock_recovery_hash", v.appLockRecoveryHash);
  put("app_lock_recovery_salt", v.appLockRecoverySalt);
}

Task<> CloudSettings::applyRemoteSettings(QJsonObject row) {
  const QString scope = state_.ownerUidOrEmpty();
  if (scope.isEmpty()) co_return;
  const ReceivedSettingsRow received = SettingsRow::settingsFromMap(row, SettingsValues::kDefaultAppName);
  const UserSettingsValues& v = received.values;
  LocalStorageService& store = state_.storage();
  const auto put = [&](const char* name, const QString& value) {
    store.saveUserSetting(scope, QString::fromUtf8(name), value);
  };
  store.transaction([&] {
    put("app_name", v.appName);
    put("tax_enabled", flagText(v.taxEnabled));
    put("tax_percentage", numberText(v.taxPercentage));
    put("tax_registration_number", v.taxRegistrationNumber);
    put("stamp_url", v.stampUrl);
    put("stamp_cloud_url", v.stampUrl.startsWith(QStringLiteral("data:")) ? QString() : v.stampUrl);
    put("purchase_add_to_inventory", flagText(v.purchaseAddToInventory));
    put("independent_sales", flagText(v.independentSales));
    put("sales_agents", flagText(v.salesAgents));
    put("ledger_view_mode", v.inventoryLedgerViewMode);
    put("default_sale_tab", QString::number(v.defaultSaleTab));
    put("sale_retail_multi_row", flagText(v.saleRetailMultiRow));
    put("sale_retail_quick_sell", flagText(v.saleRetailQuickSell));
    put("english_font", normalizeEnglishFont(v.englishFont));
    put("urdu_font", normalizeUrduFont(v.urduFont));
    // The lock's verifier follows its own update time, so an older row never undoes a newer
    // lock change made on this device.
    UserSettingsValues local;
    readStoredLock(scope, local);
    if (v.appLockUpdatedAt && (!local.appLockUpdatedAt || *local.appLockUpdatedAt < *v.appLockUpdatedAt))
      storeLock(scope, v);
  });
  OwnerSettings& settings = state_.settings;
  settings.loadOptions();
  settings.loadAppName();
  settings.loadFontSettings();
  settings.loadStampImage();
}

std::optional<DateTime> CloudSettings::localChangedAt() {
  const QString scope = state_.ownerUidOrEmpty();
  if (scope.isEmpty()) return std::nullopt;
  return utcTime(state_.storage().loadUserSetting(scope, OwnerSettings::kLocalUpdatedAt));
}

Task<> CloudSettings::pushIfChangedSince(DateTime since) {
  if (SettingsExchange::pushDue(localChangedAt(), since)) co_await push(true);
}

Task<bool> CloudSettings::applyIfNewer(std::optional<QJsonObject> row, DateTime since) {
  if (!row) co_return false;
  const std::optional<DateTime> rowUpdatedAt =
      SettingsRow::settingsFromMap(*row, SettingsValues::kDefaultAppName).updatedAt;
  if (!SettingsExchange::applyDue(rowUpdatedAt, localChangedAt(), since)) co_return false;
  co_await applyRemoteSettings(*row);
  co_return true;
}

Task<> CloudSettings::pushSettingsIfChangedSince(QString, DateTime since) { co_await pushIfChangedSince(since); }

Task<> CloudSettings::pullAndApplySettings(QString ownerUid, DateTime since) {
  std::optional<QJsonObject> row = co_await exchange_.pullSettings(ownerUid);
  co_await applyIfNewer(std::move(row), since);
}

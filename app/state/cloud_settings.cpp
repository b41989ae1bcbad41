#include "state/cloud_settings.h"

#include "base/number_text.h"
#include "domain/font_choice.h"
#include "state/app_lock_keys.h"
#include "state/app_state.h"
#include "state/owner_settings.h"
#include "store/local_storage_service.h"
#include "sync/settings_exchange.h"
#include "sync/sync_cursor.h"
#include "sync/sync_keys.h"

namespace {

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

Task<bool> CloudSettings::push(bool rethrowOnFailure) {
  const QString scope = state_.ownerUidOrEmpty();
  if (scope.isEmpty() || state_.offlineMode) co_return false;
  try {
    co_await takeNewerRemoteLock(scope);
    // The settings gathered now are the current scope's: when the scope changed during the
    // await they are another owner's, and must not go out under this one.
    if (state_.ownerUidOrEmpty() != scope || state_.offlineMode) co_return false;
    // The stamp of the settings gathered: a change made while they travel stamps anew, and is
    // sent again.
    const std::optional<QString> stamp = state_.storage().loadUserSetting(scope, OwnerSettings::kLocalUpdatedAt);
    const UserSettingsValues values = gather();
    co_await exchange_.pushSettings(scope, values);
    if (stamp) state_.storage().saveAppSetting(sync_keys::settingsSent(scope), *stamp);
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
  const AppLockSettings lock = readAppLockSettings(state_.storage(), scope);
  v.appLockEnabled = lock.enabled;
  v.appLockTimeout = storageValue(lock.timeout);
  v.appLockHash = lock.hash;
  v.appLockSalt = lock.salt;
  v.appLockKdf = lock.kdf;
  v.appLockIterations = lock.iterations;
  v.appLockUpdatedAt = lock.updatedAt;
  v.appLockRecoveryHash = lock.recoveryHash;
  v.appLockRecoverySalt = lock.recoverySalt;
}

Task<> CloudSettings::takeNewerRemoteLock(QString scope) {
  if (session_.isStaffSession()) co_return;
  try {
    const std::optional<QJsonObject> row = co_await exchange_.pullSettings(scope);
    if (!row || state_.ownerUidOrEmpty() != scope) co_return;
    const ReceivedSettingsRow received = SettingsRow::settingsFromMap(*row, SettingsValues::kDefaultAppName);
    LocalStorageService& store = state_.storage();
    store.transaction([&] { storeLockIfNewer(scope, received.values); });
    state_.appLockSettingsNotifier.setValue(readAppLockSettings(store, scope));
  } catch (...) {
    // The local settings go out; the backend keeps whichever lock is newer at the next exchange.
  }
}

void CloudSettings::storeLockIfNewer(const QString& scope, const UserSettingsValues& v) {
  // The lock's verifier follows its own update time, so an older row never undoes a newer lock
  // change made on this device.
  const std::optional<DateTime> localLockUpdatedAt = readAppLockSettings(state_.storage(), scope).updatedAt;
  if (v.appLockUpdatedAt && (!localLockUpdatedAt || *localLockUpdatedAt < *v.appLockUpdatedAt)) storeLock(scope, v);
}

void CloudSettings::storeLock(const QString& scope, const UserSettingsValues& v) {
  AppLockSettings lock;
  lock.enabled = v.appLockEnabled;
  lock.timeout = appLockTimeoutFromStorage(v.appLockTimeout);
  lock.hash = v.appLockHash;
  lock.salt = v.appLockSalt;
  lock.kdf = v.appLockKdf;
  lock.iterations = v.appLockIterations;
  lock.updatedAt = v.appLockUpdatedAt;
  lock.recoveryHash = v.appLockRecoveryHash;
  lock.recoverySalt = v.appLockRecoverySalt;
  writeAppLockSettings(state_.storage(), scope, lock);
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
    storeLockIfNewer(scope, v);
  });
  // Published, so that a lock switched off on another device releases this one at once.
  state_.appLockSettingsNotifier.setValue(readAppLockSettings(store, scope));
  OwnerSettings& settings = state_.settings;
  settings.loadOptions();
  settings.loadAppName();
  settings.loadFontSettings();
  settings.loadStampImage();
}

bool CloudSettings::localChangeUnsent() {
  const QString scope = state_.ownerUidOrEmpty();
  if (scope.isEmpty()) return false;
  LocalStorageService& store = state_.storage();
  const std::optional<QString> stamp = store.loadUserSetting(scope, OwnerSettings::kLocalUpdatedAt);
  if (!stamp) return false;
  if (const std::optional<QString> sent = store.loadAppSetting(sync_keys::settingsSent(scope))) return *sent != *stamp;
  // A build that sent the settings by time kept no record of what it sent: its own rule decides,
  // this once, with the push cursor it kept on this device's clock; a change it would not send is
  // recorded as sent.
  SyncCursorStore cursors(store);
  const DateTime since = !cursors.baselineDone(scope)    ? SyncCursorStore::epoch()
                         : session_.isStaffSession() ? cursors.staffPushCursor(scope)
                                                     : cursors.pushCursor(scope);
  if (SettingsExchange::pushDue(storedUtcTime(stamp), since)) return true;
  store.saveAppSetting(sync_keys::settingsSent(scope), *stamp);
  return false;
}

Task<> CloudSettings::pushIfChanged() {
  if (localChangeUnsent()) co_await push(true);
}

Task<bool> CloudSettings::applyIfDue(std::optional<QJsonObject> row, QString pulledFrom) {
  if (!row) co_return false;
  if (!SettingsExchange::applyDue(*row, pulledFrom, localChangeUnsent())) co_return false;
  co_await applyRemoteSettings(*row);
  co_return true;
}

Task<> CloudSettings::refreshSettingsFromCloudIfStale(std::chrono::milliseconds maxAge) {
  const QString scope = state_.ownerUidOrEmpty();
  if (scope.isEmpty() || state_.offlineMode) co_return;
  // The period runs on the monotonic clock: a device clock set back must not stop the refreshes.
  const auto now = std::chrono::steady_clock::now();
  const auto& last = state_.lastSettingsPullAt;
  if (maxAge.count() > 0 && last && now < *last + maxAge) co_return;
  state_.lastSettingsPullAt = now;
  try {
    const std::optional<QJsonObject> row = co_await exchange_.pullSettings(scope);
    if (!row) co_return;
    // Another owner bound while the row was on its way: it is not this scope's row.
    if (state_.ownerUidOrEmpty() != scope) co_return;
    // The backend's row holds every change it took, in the order it took them; a change made here
    // and not yet sent is the only newer one, whatever either device's clock says, and goes up
    // with the next sync.
    if (localChangeUnsent()) co_return;
    co_await applyRemoteSettings(*row);
  } catch (...) {
    // The next refresh, or the next sync, brings the row.
  }
}

Task<> CloudSettings::pushSettingsIfChanged(QString) { co_await pushIfChanged(); }

Task<> CloudSettings::pullAndApplySettings(QString ownerUid, QString pulledFrom) {
  std::optional<QJsonObject> row = co_await exchange_.pullSettings(ownerUid);
  co_await applyIfDue(std::move(row), std::move(pulledFrom));
}

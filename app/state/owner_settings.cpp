/*
 * Reads and writes an owner's preferences as text in the local store, and mirrors many of them in
 * the state's observable values. Getters, loaders and setters go through `read` and `write`, where
 * a scope rule picks the owner's settings or the app-wide ones. A setter checks its permission,
 * where it has one, before storing anything; under a bound owner the value and a change stamp are
 * stored before the settings push starts. The option getters also refresh their observable values,
 * so calling one is not a pure read.
 */
#include "state/owner_settings.h"

#include "access/permission_keys.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "domain/tax_utils.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"

#include <cmath>

namespace {

// The readers compare with exactly "true", so this spelling and theirs must change together.
QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Taken in UTC, so the stored text does not depend on the device's time zone.
QString nowText() { return DateTime::now().toUtc().toIso8601String(); }

}  // namespace

QString OwnerSettings::trimmedScope() const { return state_.ownerUidOrEmpty(); }

std::optional<QString> OwnerSettings::read(Scope rule, const QString& name) {
  LocalStorageService& store = state_.storage();
  const QString scope = trimmedScope();
  switch (rule) {
    case Scope::ownerOrAppWide:
      return scope.isEmpty() ? store.loadAppSetting(name) : store.loadUserSetting(scope, name);
    case Scope::ownerOrEmptyOwner:
      return store.loadUserSetting(state_.scopeOwnerUid.value_or(QString()), name);
    case Scope::ownerOnly:
      // Returns before the store is asked, so an empty owner id is never looked up under this
      // rule; the caller sees the same nullopt as for a missing value.
      if (scope.isEmpty()) return std::nullopt;
      return store.loadUserSetting(scope, name);
  }
  return std::nullopt;
}

bool OwnerSettings::write(Scope rule, const QString& name, const QString& value) {
  LocalStorageService& store = state_.storage();
  const QString scope = trimmedScope();
  switch (rule) {
    case Scope::ownerOrAppWide:
      if (scope.isEmpty()) store.saveAppSetting(name, value);
      else store.saveUserSetting(scope, name, value);
      return true;
    case Scope::ownerOrEmptyOwner:
      store.saveUserSetting(state_.scopeOwnerUid.value_or(QString()), name, value);
      return true;
    case Scope::ownerOnly:
      if (scope.isEmpty()) return false;
      store.saveUserSetting(scope, name, value);
      return true;
  }
  return false;
}

// Callers pass a rule that lands the stamp beside the value they have just stored.
void OwnerSettings::stampLocalChange(Scope rule) { write(rule, kLocalUpdatedAt, nowText()); }

// The push runs on its own: the calling setter returns without waiting for it and does not learn
// its outcome.
void OwnerSettings::startPush() { spawn(push_.pushSettingsToCloud()); }

bool OwnerSettings::readOption(const QString& name, ValueNotifier<bool>& shown) {
  // An absent setting compares unequal to any text, so a missing value reads false, as do "TRUE"
  // and "1".
  const bool value = read(Scope::ownerOrAppWide, name) == QStringLiteral("true");
  shown.setValue(value);
  return value;
}

void OwnerSettings::writeOption(const QString& name, bool value, ValueNotifier<bool>& shown) {
  // The text overload stores, stamps and starts the push first; if storing throws, the observable
  // keeps its old value.
  writeOption(name, flagText(value));
  shown.setValue(value);
}

// ---- Readers ----

bool OwnerSettings::getPurchaseAddToInventory() {
  return readOption(QStringLiteral("purchase_add_to_inventory"), state_.purchaseAddToInventoryNotifier);
}

bool OwnerSettings::getIndependentSales() {
  return readOption(QStringLiteral("independent_sales"), state_.independentSalesNotifier);
}

bool OwnerSettings::getSalesAgents() { return readOption(QStringLiteral("sales_agents"), state_.salesAgentsNotifier); }

bool OwnerSettings::getSaleRetailMultiRow() {
  return readOption(QStringLiteral("sale_retail_multi_row"), state_.saleRetailMultiRowNotifier);
}

bool OwnerSettings::getSaleRetailQuickSell() {
  return readOption(QStringLiteral("sale_retail_quick_sell"), state_.saleRetailQuickSellNotifier);
}

LedgerViewMode OwnerSettings::getLedgerViewMode() {
  std::optional<QString> stored = read(Scope::ownerOrAppWide, QStringLiteral("ledger_view_mode"));
  // The second key is tried only when the first is absent. A first key holding some unknown text
  // gives detail without a look at the second.
  if (!stored) stored = read(Scope::ownerOrAppWide, QStringLiteral("inventory_ledger_view_mode"));
  const LedgerViewMode mode = stored == QStringLiteral("summary") ? LedgerViewMode::summary : LedgerViewMode::detail;
  state_.ledgerViewModeNotifier.setValue(mode);
  return mode;
}

int OwnerSettings::getDefaultSaleTab() {
  return read(Scope::ownerOrAppWide, QStringLiteral("default_sale_tab")) == QStringLiteral("1") ? 1 : 0;
}

bool OwnerSettings::isTaxEnabled() {
  return read(Scope::ownerOrEmptyOwner, QStringLiteral("tax_enabled")) == QStringLiteral("true");
}

double OwnerSettings::getTaxPercentage() {
  const std::optional<QString> stored = read(Scope::ownerOrEmptyOwner, QStringLiteral("tax_percentage"));
  if (!stored) return 0;
  bool ok = false;
  const double value = stored->trimmed().toDouble(&ok);
  return ok && std::isfinite(value) && value >= 0 && value <= 100 ? value : 0;
}

QString OwnerSettings::getTaxRegistrationNumber() {
  return read(Scope::ownerOrEmptyOwner, QStringLiteral("tax_registration_number")).value_or(QString());
}

QString OwnerSettings::getEnglishFont() {
  return normalizeEnglishFont(read(Scope::ownerOrEmptyOwner, QStringLiteral("english_font")));
}

QString OwnerSettings::getUrduFont() {
  return normalizeUrduFont(read(Scope::ownerOrEmptyOwner, QStringLiteral("urdu_font")));
}

QString OwnerSettings::cloudStampUrl() {
  std::optional<QString> url = read(Scope::ownerOrEmptyOwner, QStringLiteral("stamp_cloud_url"));
  // The fallback serves a missing cloud address, not a blank one. With no "stamp_cloud_url" and a
  // "stamp_url" of "data:image/png...", the result is the empty text.
  if (!url) url = read(Scope::ownerOrEmptyOwner, QStringLiteral("stamp_url"));
  const QString text = url.value_or(QString()).trimmed();
  return text.startsWith(QStringLiteral("data:")) ? QString() : text;
}

// ---- Loaders ----

void OwnerSettings::loadAppName() {
  // A missing name, an empty one and one of spaces all end up empty here, so the check below
  // covers the three at once.
  const QString name = read(Scope::ownerOrEmptyOwner, QStringLiteral("app_name")).value_or(QString()).trimmed();
  state_.appNameNotifier.setValue(name.isEmpty() ? SettingsValues::kDefaultAppName : name);
}

// Both fonts go in as one value, so a listener is never shown a new font paired with an old one.
void OwnerSettings::loadFontSettings() { state_.fontSettingsNotifier.setValue({getEnglishFont(), getUrduFont()}); }

void OwnerSettings::loadStampImage() {
  // Without a scope this reads nothing, so the observable is cleared and a stamp shown for an
  // earlier owner does not stay up.
  const QString url = read(Scope::ownerOnly, QStringLiteral("stamp_url")).value_or(QString()).trimmed();
  state_.stampImageNotifier.setValue(url.isEmpty() ? std::nullopt : std::optional<QString>(url));
}

void OwnerSettings::loadOptions() {
  // Called for their effect on the observable values; the results are dropped on purpose. An
  // option getter left out here keeps its old observable value until something else calls it.
  getPurchaseAddToInventory();
  getIndependentSales();
  getSalesAgents();
  getLedgerViewMode();
  getSaleRetailMultiRow();
  getSaleRetailQuickSell();
}

// ---- Writers ----

void OwnerSettings::writeOption(const QString& name, const QString& value) {
  write(Scope::ownerOrAppWide, name, value);
  // An app-wide value belongs to no owner, so it gets no stamp and no push.
  if (trimmedScope().isEmpty()) return;
  stampLocalChange(Scope::ownerOnly);
  startPush();
}

void OwnerSettings::setPurchaseAddToInventory(bool value) {
  // Either permission is enough; the refusal comes only when both are missing, and before anything
  // is stored.
  if (!session_.hasPermission(PermissionKeys::kPurchasesCreate) &&
      !session_.hasPermission(PermissionKeys::kPurchasesUpdate))
    throw StateError(QStringLiteral("Permission denied: purchase_add_to_inventory"));
  writeOption(QStringLiteral("purchase_add_to_inventory"), value, state_.purchaseAddToInventoryNotifier);
}

void OwnerSettings::setIndependentSales(bool value) {
  // The scope is tested first, so with no owner bound the session's permissions are not consulted.
  if (!trimmedScope().isEmpty() && !session_.hasPermission(PermissionKeys::kSettingsEdit))
    throw StateError(QStringLiteral("Permission denied: independent_sales"));
  writeOption(QStringLiteral("independent_sales"), value, state_.independentSalesNotifier);
}

void OwnerSettings::setSalesAgents(bool value) {
  if (!trimmedScope().isEmpty() && !session_.hasPermission(PermissionKeys::kSettingsEdit))
    throw StateError(QStringLiteral("Permission denied: sales_agents"));
  writeOption(QStringLiteral("sales_agents"), value, state_.salesAgentsNotifier);
}

void OwnerSettings::setLedgerViewMode(LedgerViewMode mode) {
  // Only the first of the two keys the getter knows is written; once it is present, the getter no
  // longer falls back to the other.
  writeOption(QStringLiteral("ledger_view_mode"),
              mode == LedgerViewMode::summary ? QStringLiteral("summary") : QStringLiteral("detail"));
  state_.ledgerViewModeNotifier.setValue(mode);
}

void OwnerSettings::setDefaultSaleTab(int tab) {
  // Any tab other than 1 is stored as "0", matching the getter: 2 comes back as 0.
  writeOption(QStringLiteral("default_sale_tab"), tab == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void OwnerSettings::setSaleRetailMultiRow(bool value) {
  writeOption(QStringLiteral("sale_retail_multi_row"), value, state_.saleRetailMultiRowNotifier);
}

void OwnerSettings::setSaleRetailQuickSell(bool value) {
  writeOption(QStringLiteral("sale_retail_quick_sell"), value, state_.saleRetailQuickSellNotifier);
}

void OwnerSettings::setAppName(const QString& name) {
  const QString trimmed = name.trimmed();
  // A blank name is replaced before storing, so the default itself is what gets stored, not an
  // empty text.
  const QString shown = trimmed.isEmpty() ? SettingsValues::kDefaultAppName : trimmed;
  write(Scope::ownerOrEmptyOwner, QStringLiteral("app_name"), shown);
  stampLocalChange(Scope::ownerOrEmptyOwner);
  state_.appNameNotifier.setValue(shown);
  startPush();
}

void OwnerSettings::setFontSettings(const QString& english, const QString& urdu) {
  state_.writes().requirePermission(PermissionKeys::kSettingsEdit);
  if (trimmedScope().isEmpty()) return;
  // Normalised once, so the stored pair and the pair shown are the same.
  const FontSettings fonts{normalizeEnglishFont(english), normalizeUrduFont(urdu)};
  write(Scope::ownerOnly, QStringLiteral("english_font"), fonts.english);
  write(Scope::ownerOnly, QStringLiteral("urdu_font"), fonts.urdu);
  stampLocalChange(Scope::ownerOnly);
  state_.fontSettingsNotifier.setValue(fonts);
  startPush();
}

void OwnerSettings::setTaxSettings(bool enabled, const QString& percentageText, const QString& registrationNumber) {
  state_.writes().requirePermission(PermissionKeys::kSettingsEdit);
  if (trimmedScope().isEmpty()) return;
  // Everything that can be refused is refused before the first write, so a bad percentage leaves
  // the earlier tax settings whole.
  if (const std::optional<QString> message = TaxUtils::validateTaxPercentageText(percentageText, enabled))
    throw ArgumentError(*message);
  // With tax off the text is not parsed and 0 is stored: switching off with "17" in the field
  // overwrites the old rate, and switching on again needs it entered anew.
  const double percentage = enabled ? TaxUtils::parseTaxPercentage(percentageText) : 0;
  const QString changedAt = nowText();
  write(Scope::ownerOnly, QStringLiteral("tax_enabled"), flagText(enabled));
  write(Scope::ownerOnly, QStringLiteral("tax_percentage"), numberText(percentage));
  write(Scope::ownerOnly, QStringLiteral("tax_registration_number"), registrationNumber.trimmed());
  // Stamped after the three values, so a failure among them leaves the old change stamp.
  write(Scope::ownerOnly, kLocalUpdatedAt, changedAt);
  state_.scheduleSyncAfterSave();
  startPush();
}

Task<> OwnerSettings::setStampFromUrl(QString url, bool syncToCloud) {
  if (trimmedScope().isEmpty()) co_return;
  const QString trimmed = url.trimmed();
  write(Scope::ownerOnly, QStringLiteral("stamp_url"), trimmed);
  // A blank address does not start with "data:", so removing the stamp blanks both keys, while a
  // local "data:" copy replaces only "stamp_url".
  if (!trimmed.startsWith(QStringLiteral("data:"))) write(Scope::ownerOnly, QStringLiteral("stamp_cloud_url"), trimmed);
  stampLocalChange(Scope::ownerOnly);
  state_.stampImageNotifier.setValue(trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
  // Awaited, unlike the other setters' push, so the caller resumes only after it has finished; the
  // stamp is already stored and shown by then.
  if (syncToCloud) co_await push_.pushSettingsToCloud();
}

#pragma once

// The bound owner's preferences: the business name, fonts, tax, stamp, sales options, whether a
// purchase line goes into the inventory and the ledger's view mode. Each is one text value in the
// local settings store, under one of three scope rules:
//   owner or app-wide:   the trimmed scope's user setting; with no scope the bare app setting;
//   owner or empty owner: the scope's user setting as it stands, the empty id with no scope;
//   owner only:          nothing is stored without a scope, and the reader gives the default.
// Nine of them are also held in the state's observable values. Every writer that stores under an
// owner stamps "settings_local_updated_at" and starts sending the settings row (SettingsPush).
//
// Settings writes make no command and are not audit-stamped; each key is one store write of its
// own, and no writer awaits between its checks and its writes.

#include "async/task.h"
#include "base/value_notifier.h"
#include "domain/font_choice.h"
#include "domain/ledger/ledger_display.h"

#include <QString>
#include <optional>

class AppState;
class StateSession;
class SettingsPush;

class OwnerSettings {
public:
  static inline const QString kLocalUpdatedAt = QStringLiteral("settings_local_updated_at");

  OwnerSettings(AppState& state, const StateSession& session, SettingsPush& push)
      : state_(state), session_(session), push_(push) {}

  // ---- Readers (each option reader also puts what it read into its observable value) ----
  bool getPurchaseAddToInventory();
  bool getIndependentSales();
  bool getSalesAgents();
  bool getSaleRetailMultiRow();
  bool getSaleRetailQuickSell();
  LedgerViewMode getLedgerViewMode();
  // 1 when the stored text is exactly "1", else 0.
  int getDefaultSaleTab();
  bool isTaxEnabled();
  // The stored percentage when it is a finite number from 0 to 100, else 0.
  double getTaxPercentage();
  QString getTaxRegistrationNumber();
  QString getEnglishFont();
  QString getUrduFont();
  // The stamp's cloud address for the backend row: "stamp_cloud_url", else "stamp_url", trimmed;
  // never a "data:" address (the empty text then, and when there is none).
  QString cloudStampUrl();

  // ---- Loaders of the observable values ----
  void loadAppName();
  void loadFontSettings();
  void loadStampImage();
  void loadOptions();

  // ---- Writers ----
  // Refused without "purchases.create" or "purchases.update".
  void setPurchaseAddToInventory(bool value);
  // Refused without "settings.edit" when a scope is bound.
  void setIndependentSales(bool value);
  void setSalesAgents(bool value);
  void setLedgerViewMode(LedgerViewMode mode);
  void setDefaultSaleTab(int tab);
  void setSaleRetailMultiRow(bool value);
  void setSaleRetailQuickSell(bool value);
  // A blank name is "Merovane".
  void setAppName(const QString& name);
  // Needs "settings.edit"; stores nothing without a scope.
  void setFontSettings(const QString& english, const QString& urdu);
  // Needs "settings.edit"; stores nothing without a scope; refuses an invalid percentage while
  // tax is on (an ArgumentError with the validation's message).
  void setTaxSettings(bool enabled, const QString& percentageText, const QString& registrationNumber);
  // Stores nothing without a scope. A "data:" address (the local copy) leaves the last cloud
  // address in "stamp_cloud_url".
  Task<> setStampFromUrl(QString url, bool syncToCloud = true);

private:
  enum class Scope { ownerOrAppWide, ownerOrEmptyOwner, ownerOnly };

  std::optional<QString> read(Scope rule, const QString& name);
  // False when the rule stores nothing (owner only, no scope).
  bool write(Scope rule, const QString& name, const QString& value);
  // An option stored as "true" or "false" (anything else reads false), shown in `shown`.
  bool readOption(const QString& name, ValueNotifier<bool>& shown);
  void writeOption(const QString& name, bool value, ValueNotifier<bool>& shown);
  // The seven option writers: stored under the owner with a change stamp and a push, or app-wide.
  void writeOption(const QString& name, const QString& value);
  void stampLocalChange(Scope rule);
  QString trimmedScope() const;
  void startPush();

  AppState& state_;
  const StateSession& session_;
  SettingsPush& push_;
};

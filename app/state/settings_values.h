#pragma once

#include "access/app_lock_settings.h"
#include "base/value_notifier.h"
#include "domain/font_choice.h"
#include "domain/ledger/ledger_display.h"

#include <QString>
#include <optional>

// The observable settings values of the bound scope that screens listen to. Each notifies its
// listeners only when a different value is set.
struct SettingsValues {
  static inline const QString kDefaultAppName = QStringLiteral("Merovane");

  ValueNotifier<bool> purchaseAddToInventoryNotifier{false};
  ValueNotifier<bool> independentSalesNotifier{false};
  ValueNotifier<bool> salesAgentsNotifier{false};
  ValueNotifier<LedgerViewMode> ledgerViewModeNotifier{LedgerViewMode::detail};
  ValueNotifier<bool> saleRetailMultiRowNotifier{false};
  ValueNotifier<bool> saleRetailQuickSellNotifier{false};
  ValueNotifier<QString> appNameNotifier{kDefaultAppName};
  ValueNotifier<FontSettings> fontSettingsNotifier{FontSettings()};
  // The stamp image's path or address.
  ValueNotifier<std::optional<QString>> stampImageNotifier{std::nullopt};
  // The app lock's settings of the bound scope as last loaded, saved or received.
  ValueNotifier<AppLockSettings> appLockSettingsNotifier{AppLockSettings()};

  // Every value back to its initial one.
  void resetInMemorySettings() {
    purchaseAddToInventoryNotifier.setValue(false);
    independentSalesNotifier.setValue(false);
    salesAgentsNotifier.setValue(false);
    ledgerViewModeNotifier.setValue(LedgerViewMode::detail);
    saleRetailMultiRowNotifier.setValue(false);
    saleRetailQuickSellNotifier.setValue(false);
    appNameNotifier.setValue(kDefaultAppName);
    stampImageNotifier.setValue(std::nullopt);
    fontSettingsNotifier.setValue(FontSettings());
    appLockSettingsNotifier.setValue(AppLockSettings());
  }
};

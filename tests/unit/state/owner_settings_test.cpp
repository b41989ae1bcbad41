/*
 * Checks how an owner's settings are written, read back and announced. Tests write through the
 * settings object or straight into the store, then compare the stored text, the typed getters and
 * the notifiers. The state starts without an owner, so bindOwner has to come before anything
 * expected under "o1". The session's permissions decide whether some writes are allowed, and the
 * push counter shows which ones start a push.
 */
#include "unit/state/state_fixture.h"

#include "base/errors.h"
#include "store/local_storage_service.h"

namespace {

class SettingsTest : public StateTest {
protected:
  OwnerSettings& settings() { return state->settings; }
  // Takes the full stored key: bare names for app-wide options, prefixed ones for scoped settings.
  std::optional<QString> stored(const QString& key) { return store().loadAppSetting(key); }
  void bindOwner() { state->scopeOwnerUid = QStringLiteral("o1"); }
};

// Without an owner the options live app-wide under their bare names, with no change stamp and no
// push; the owner-only preferences store nothing.
TEST_F(SettingsTest, WithoutAnOwnerOptionsAreAppWideAndOwnerOnlyPreferencesAreNotStored) {
  settings().setSalesAgents(true);
  settings().setLedgerViewMode(LedgerViewMode::summary);
  settings().setDefaultSaleTab(1);
  EXPECT_EQ(stored("sales_agents"), "true");
  EXPECT_EQ(stored("ledger_view_mode"), "summary");
  EXPECT_EQ(stored("default_sale_tab"), "1");
  EXPECT_TRUE(settings().getSalesAgents());
  EXPECT_EQ(settings().getDefaultSaleTab(), 1);

  settings().setAppName("  ");
  EXPECT_EQ(stored("settings__app_name"), "Merovane") << "the empty owner id";
  EXPECT_TRUE(stored("settings__settings_local_updated_at"));

  // Without an owner these calls return normally, but their keys stay missing and the notifiers
  // keep their empty values.
  settings().setFontSettings("Roboto", "noto");
  settings().setTaxSettings(true, "10", "NTN-1");
  runTask(settings().setStampFromUrl("https://cdn/stamp.png"));
  EXPECT_FALSE(stored("settings__english_font"));
  EXPECT_FALSE(stored("settings__tax_enabled"));
  EXPECT_FALSE(settings().isTaxEnabled());
  EXPECT_EQ(state->fontSettingsNotifier.value(), FontSettings());
  EXPECT_FALSE(state->stampImageNotifier.value());
  EXPECT_EQ(push.pushes, 1) << "only the app name starts a push without an owner";
}

TEST_F(SettingsTest, StoredTextsOutsideTheirFormsReadAsTheDefault) {
  bindOwner();
  struct Case {
    const char* stored;
    bool flag;
    double percentage;
  };
  // One text is tried as a flag and as a number. Only the exact text "true" sets the flag; 12.5 is
  // kept as a percentage, while -1, 101 and nan read as 0.
  for (const Case c :
       {Case{"true", true, 0}, Case{"True", false, 0}, Case{" true", false, 0}, Case{"12.5", false, 12.5},
        Case{"-1", false, 0}, Case{"101", false, 0}, Case{"nan", false, 0}, Case{"abc", false, 0}}) {
    SCOPED_TRACE(c.stored);
    // Written straight to the store, past the setters; the notifier is checked only after the
    // getter has read the new text.
    store().saveUserSetting("o1", "independent_sales", c.stored);
    store().saveUserSetting("o1", "tax_percentage", c.stored);
    EXPECT_EQ(settings().getIndependentSales(), c.flag);
    EXPECT_EQ(state->independentSalesNotifier.value(), c.flag);
    EXPECT_EQ(settings().getTaxPercentage(), c.percentage);
  }
  store().saveUserSetting("o1", "english_font", "Comic Sans");
  EXPECT_EQ(settings().getEnglishFont(), "Poppins");
}

TEST_F(SettingsTest, TaxSettingsAreCheckedBeforeAnythingIsStored) {
  bindOwner();
  try {
    settings().setTaxSettings(true, "120", "NTN");
    ADD_FAILURE();
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.message(), "Tax percentage cannot be more than 100");
  }
  // The flag itself was valid, yet it is not stored either: a refused percentage stops the whole
  // group.
  EXPECT_FALSE(store().loadUserSetting("o1", "tax_enabled"));

  // With tax off the percentage need not be a number and is stored as 0.0; the registration number
  // is trimmed.
  settings().setTaxSettings(false, "not a number", " NTN-7 ");
  EXPECT_EQ(store().loadUserSetting("o1", "tax_enabled"), "false");
  EXPECT_EQ(store().loadUserSetting("o1", "tax_percentage"), "0.0");
  EXPECT_EQ(settings().getTaxRegistrationNumber(), "NTN-7");
  EXPECT_TRUE(store().loadUserSetting("o1", "settings_local_updated_at"));

  // An empty set grants nothing, whereas the unset one used until here let the writes through.
  session.grantedPermissions = QSet<QString>{};
  EXPECT_THROW(settings().setTaxSettings(true, "5", ""), StateError);
}

TEST_F(SettingsTest, PurchaseInventoryOptionNeedsAPurchasePermission) {
  bindOwner();
  session.grantedPermissions = QSet<QString>{QStringLiteral("purchases.update")};
  settings().setPurchaseAddToInventory(true);
  EXPECT_TRUE(state->purchaseAddToInventoryNotifier.value());
  session.grantedPermissions = QSet<QString>{};
  try {
    settings().setPurchaseAddToInventory(false);
    ADD_FAILURE();
  } catch (const StateError& e) {
    EXPECT_EQ(e.message(), "Permission denied: purchase_add_to_inventory");
  }
  EXPECT_TRUE(state->purchaseAddToInventoryNotifier.value()) << "a refused writer changes nothing";
  EXPECT_EQ(store().loadUserSetting("o1", "purchase_add_to_inventory"), "true");
}

TEST_F(SettingsTest, TheOlderLedgerKeyIsReadOnlyWhileTheNewOneIsMissing) {
  bindOwner();
  store().saveUserSetting("o1", "inventory_ledger_view_mode", "summary");
  EXPECT_EQ(settings().getLedgerViewMode(), LedgerViewMode::summary);
  // Once the newer key exists the older one is ignored, even if the newer text is not a known
  // form: "Summary" with a capital reads as detail, though the older key still says summary.
  store().saveUserSetting("o1", "ledger_view_mode", "Summary");
  EXPECT_EQ(settings().getLedgerViewMode(), LedgerViewMode::detail);
}

TEST_F(SettingsTest, ALocalStampCopyKeepsTheCloudAddress) {
  bindOwner();
  runTask(settings().setStampFromUrl(" https://cdn/stamp.png "));
  // Passing false makes this a local copy: it becomes the shown stamp, but the cloud address stays
  // and no second push starts.
  runTask(settings().setStampFromUrl("data:image/png;base64,AAAA", false));
  EXPECT_EQ(store().loadUserSetting("o1", "stamp_url"), "data:image/png;base64,AAAA");
  EXPECT_EQ(store().loadUserSetting("o1", "stamp_cloud_url"), "https://cdn/stamp.png");
  EXPECT_EQ(state->stampImageNotifier.value(), "data:image/png;base64,AAAA");
  EXPECT_EQ(push.pushes, 1);

  runTask(settings().setStampFromUrl(""));
  EXPECT_EQ(store().loadUserSetting("o1", "stamp_cloud_url"), "");
  EXPECT_FALSE(state->stampImageNotifier.value());
  // The notifier is already empty, so a leftover value is put in to prove that loading clears it.
  state->stampImageNotifier.setValue(QStringLiteral("x"));
  settings().loadStampImage();
  EXPECT_FALSE(state->stampImageNotifier.value());
}

}  // namespace

// The app lock card over the real business state and lock controller: a PIN set on the page
// locks the application and unlocks it, a change needs the current PIN, and a removal too; the
// guest confirms a recovery code before anything is stored; the timeout is stored only while the
// lock is on; and a refused removal or set-up leaves no dialog or card stuck busy.

#include "access/app_lock_controller.h"
#include "common/screenshots.h"
#include "common/wheel_turns.h"
#include "state/app_lock_store.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/settings/app_lock_disable_dialog.h"
#include "ui/settings/app_lock_rules.h"
#include "ui/settings/app_lock_section.h"
#include "ui/settings/app_lock_setup_dialog.h"
#include "ui/settings/app_lock_texts.h"
#include "ui/settings/font_section.h"
#include "ui/settings/recovery_code_dialog.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_page_world.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

struct SetupTyping {
  QString current;
  QString next;
  QString confirmation;
};

// Answers the next dialog, a set-up dialog, with `typing`, and submits it.
void answerSetup(SettingsPageWorld& world, SetupTyping typing, QPointer<AppLockSetupDialog>* seen = nullptr) {
  world.dialogs.answerNext([typing, seen](QDialog& dialog) {
    auto* setup = qobject_cast<AppLockSetupDialog*>(&dialog);
    ASSERT_NE(setup, nullptr);
    if (seen != nullptr) *seen = setup;
    if (setup->currentField() != nullptr) setup->currentField()->setText(typing.current);
    setup->newField()->setText(typing.next);
    setup->confirmField()->setText(typing.confirmation);
    QTest::mouseClick(setup->confirmButton(), Qt::LeftButton);
  });
}

// Answers the next dialog, a disable dialog, with `typed`.
void answerDisable(SettingsPageWorld& world, const QString& typed, QPointer<AppLockDisableDialog>* seen = nullptr) {
  world.dialogs.answerNext([typed, seen](QDialog& dialog) {
    auto* disable = qobject_cast<AppLockDisableDialog*>(&dialog);
    ASSERT_NE(disable, nullptr);
    if (seen != nullptr) *seen = disable;
    disable->currentField()->setText(typed);
    QTest::mouseClick(disable->confirmButton(), Qt::LeftButton);
  });
}

bool unlocksWith(AppLockController& lock, const QString& typed) { return runTask(lock.verifyUnlock(typed)); }

}  // namespace

TEST(AppLockRules, ASetUpIsCheckedInTheOrderTheUserIsTold) {
  struct Case {
    bool lockOn;
    const char* current;
    const char* next;
    const char* confirmation;
    std::optional<QString> error;
  };
  const Case cases[] = {
      {true, "  ", "1234", "1234", AppLockTexts::kEnterCurrent},
      {false, "", "123", "123", AppLockTexts::kTooShort},
      {false, "", " 123  ", " 123", AppLockTexts::kTooShort},  // blanks do not count
      {false, "", "1234", "1235", AppLockTexts::kNoMatch},
      {true, "", "12", "34", AppLockTexts::kEnterCurrent},  // the first reason only
      {false, "", "1234", "1234 ", std::nullopt},
      {false, "", "my pass!", "my pass!", std::nullopt},  // any characters, inner blanks too
      {true, "0000", "abcd", "abcd", std::nullopt},
  };
  for (const Case& c : cases) {
    const AppLockRules::SetupEntry entry{.lockOn = c.lockOn,
                                         .current = QString::fromLatin1(c.current),
                                         .next = QString::fromLatin1(c.next),
                                         .confirmation = QString::fromLatin1(c.confirmation)};
    EXPECT_EQ(AppLockRules::setupError(entry), c.error) << c.next << " / " << c.confirmation;
  }
}

TEST(AppLockSettings, APinSetHereLocksAndUnlocksAndIsChangedAndRemovedWithTheCurrentOne) {
  SettingsPageWorld world;
  world.startOwner();
  AppLockSection* card = world.open()->appLock();
  AppLockController& lock = world.services.appLock;
  ASSERT_FALSE(card->lockOn());
  EXPECT_EQ(card->stateChip()->text(), AppLockTexts::kOff);
  EXPECT_EQ(card->setUpButton()->text(), AppLockTexts::kEnableLock);
  EXPECT_FALSE(card->disableButton()->isEnabled());

  // An owner's new lock is stored as soon as the dialog closes: no recovery code.
  answerSetup(world, {.current = {}, .next = QStringLiteral("1234"), .confirmation = QStringLiteral("1234")});
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->lockOn(); }, 30000));
  EXPECT_EQ(world.snack(), AppLockTexts::kEnabled);
  EXPECT_EQ(card->stateChip()->text(), AppLockTexts::kOn);
  EXPECT_EQ(card->setUpButton()->text(), AppLockTexts::kChangeLock);
  EXPECT_TRUE(card->disableButton()->isEnabled());
  EXPECT_EQ(world.dialogs.seen().size(), 1u) << "no recovery code outside guest offline mode";

  // Locked at the next launch check, and open again with the PIN (a trailing blank is no part of it).
  bool released = false;
  spawn([&]() -> Task<> { released = co_await lock.requireUnlockIfNeeded(); });
  QApplication::processEvents();
  ASSERT_TRUE(lock.locked());
  EXPECT_FALSE(unlocksWith(lock, QStringLiteral("4321")));
  EXPECT_TRUE(lock.locked());
  EXPECT_TRUE(unlocksWith(lock, QStringLiteral("1234 ")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 10000));
  EXPECT_FALSE(lock.locked());

  // A change with a wrong current PIN changes nothing and leaves the dialog open and usable.
  QPointer<AppLockSetupDialog> change;
  answerSetup(world, {QStringLiteral("9999"), QStringLiteral("open sesame"), QStringLiteral("open sesame")}, &change);
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return change && !change->busy() && !change->errorText().isEmpty(); }, 30000));
  EXPECT_EQ(change->errorText(), AppLockTexts::kWrongCurrent);
  EXPECT_TRUE(change->cancelButton()->isEnabled());
  change->currentField()->setText(QStringLiteral("1234"));
  QTest::mouseClick(change->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == AppLockTexts::kUpdated; }, 30000));
  EXPECT_FALSE(unlocksWith(lock, QStringLiteral("1234")));
  EXPECT_TRUE(unlocksWith(lock, QStringLiteral("open sesame")));

  // The removal needs the current password as well.
  QPointer<AppLockDisableDialog> removal;
  answerDisable(world, QStringLiteral("1234"), &removal);
  QTest::mouseClick(card->disableButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return removal && !removal->busy() && !removal->errorText().isEmpty(); }, 30000));
  EXPECT_EQ(removal->errorText(), AppLockTexts::kWrongCurrent);
  EXPECT_TRUE(card->lockOn());
  removal->currentField()->setText(QStringLiteral(" open sesame "));
  QTest::mouseClick(removal->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card->lockOn(); }, 30000));
  EXPECT_EQ(world.snack(), AppLockTexts::kDisabled);
  EXPECT_EQ(card->stateChip()->text(), AppLockTexts::kOff);
  EXPECT_FALSE(world.services.appLockStore.getAppLockSettings().enabled);
  EXPECT_TRUE(runTask(lock.requireUnlockIfNeeded()));
  EXPECT_FALSE(lock.locked()) << "nothing locks once the lock is removed";
}

TEST(AppLockSettings, TheGuestConfirmsTheRecoveryCodeBeforeTheLockIsStored) {
  SettingsPageWorld world;
  world.startGuest();
  AppLockSection* card = world.open()->appLock();
  AppLockStore& store = world.services.appLockStore;

  // Cancelled at the recovery code: nothing is stored.
  answerSetup(world, {.current = {}, .next = QStringLiteral("2468"), .confirmation = QStringLiteral("2468")});
  world.dialogs.escapeNext();
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.seen().size() == 2u; }, 30000));
  QApplication::processEvents();
  EXPECT_EQ(world.dialogs.seen()[1].title, AppLockTexts::kRecoveryTitle);
  EXPECT_FALSE(card->lockOn());
  EXPECT_FALSE(store.getAppLockSettings().enabled);
  EXPECT_FALSE(card->busy());

  // Confirmed once the code is written down: stored with the code's verifier.
  QString code;
  answerSetup(world, {.current = {}, .next = QStringLiteral("2468"), .confirmation = QStringLiteral("2468")});
  world.dialogs.answerNext([&code](QDialog& dialog) {
    auto* recovery = qobject_cast<RecoveryCodeDialog*>(&dialog);
    ASSERT_NE(recovery, nullptr);
    code = recovery->codeLabel()->text();
    EXPECT_FALSE(recovery->enableButton()->isEnabled()) << "not before the box is ticked";
    recovery->writtenDown()->click();
    recovery->enableButton()->click();
  });
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->lockOn(); }, 30000));
  EXPECT_EQ(world.snack(), AppLockTexts::kEnabled);
  EXPECT_EQ(code.size(), 8);
  EXPECT_TRUE(store.getAppLockSettings().hasRecoveryVerifier());

  // The code opens a locked application.
  AppLockController& lock = world.services.appLock;
  spawn([&]() -> Task<> { co_await lock.requireUnlockIfNeeded(); });
  QApplication::processEvents();
  ASSERT_TRUE(lock.locked());
  EXPECT_TRUE(runTask(lock.recoverOffline(code.toLower())));
  EXPECT_FALSE(lock.locked());
}

TEST(AppLockSettings, TheTimeoutIsStoredOnlyWhileTheLockIsOn) {
  SettingsPageWorld world;
  world.startOwner();
  AppLockSection* card = world.open()->appLock();
  AppLockStore& store = world.services.appLockStore;

  world.choose(card->timeoutBox(), QStringLiteral("5 minutes"));
  EXPECT_EQ(store.getAppLockSettings().timeout, AppLockTimeoutOption::immediate) << "stored nothing while off";

  // The set-up dialog starts from the card's choice, and the new lock keeps it.
  AppLockTimeoutOption offered = AppLockTimeoutOption::immediate;
  world.dialogs.answerNext([&offered](QDialog& dialog) {
    auto* setup = qobject_cast<AppLockSetupDialog*>(&dialog);
    ASSERT_NE(setup, nullptr);
    offered = static_cast<AppLockTimeoutOption>(setup->timeoutBox()->currentData().toInt());
    setup->newField()->setText(QStringLiteral("1357"));
    setup->confirmField()->setText(QStringLiteral("1357"));
    setup->submit();
  });
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->lockOn(); }, 30000));
  EXPECT_EQ(offered, AppLockTimeoutOption::fiveMinutes);
  EXPECT_EQ(store.getAppLockSettings().timeout, AppLockTimeoutOption::fiveMinutes);

  world.choose(card->timeoutBox(), QStringLiteral("Only on launch"));
  EXPECT_EQ(store.getAppLockSettings().timeout, AppLockTimeoutOption::launchOnly);
  EXPECT_TRUE(store.getAppLockSettings().hasCredentialVerifier()) << "the PIN stays";

  // Scrolling the page with the wheel over the lock's and the fonts' boxes changes and stores
  // nothing: a box follows the wheel only while it has the focus.
  SettingsPage* page = world.page;
  const FontSettings fonts = world.state().fontSettingsNotifier.value();
  for (QComboBox* box : {card->timeoutBox(), page->fonts()->englishBox(), page->fonts()->urduBox()}) {
    box->clearFocus();
    for (const int notches : {1, 1, -1}) turnWheel(box, box->rect().center(), notches);
    EXPECT_FALSE(box->hasFocus());
  }
  EXPECT_EQ(card->timeoutBox()->currentText(), QStringLiteral("Only on launch"));
  EXPECT_EQ(store.getAppLockSettings().timeout, AppLockTimeoutOption::launchOnly);
  EXPECT_EQ(world.state().fontSettingsNotifier.value(), fonts);
}

// A removal the state refuses (the owner's session ended while the dialog was open) is told in the
// dialog, which is usable again and closes with Cancel.
TEST(AppLockSettings, ARefusedRemovalLeavesTheDialogUsableAndSaysWhy) {
  SettingsPageWorld world;
  world.startOwner();
  AppLockSection* card = world.open()->appLock();
  answerSetup(world, {.current = {}, .next = QStringLiteral("1234"), .confirmation = QStringLiteral("1234")});
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->lockOn(); }, 30000));

  QTest::mouseClick(card->disableButton(), Qt::LeftButton);  // no answer scripted: it stays open
  auto* removal = card->findChild<AppLockDisableDialog*>();
  ASSERT_NE(removal, nullptr);
  world.state().unbindUser();
  removal->currentField()->setText(QStringLiteral("1234"));
  QTest::mouseClick(removal->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !removal->errorText().isEmpty(); }, 30000));
  EXPECT_EQ(removal->errorText(),
            AppLockTexts::kCouldNotDisable + QStringLiteral("App lock can only be managed by the owner."));
  EXPECT_FALSE(removal->busy());
  EXPECT_TRUE(removal->cancelButton()->isEnabled());
  EXPECT_TRUE(removal->currentField()->isEnabled());
  QTest::mouseClick(removal->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(removal->isVisible());
}

// A set-up the state refuses after its dialogs closed (the guest session ended while the recovery
// code was shown) is reported, and the card is usable again.
TEST(AppLockSettings, ASetUpRefusedAfterItsDialogClosedIsReportedAndTheCardIsUsable) {
  SettingsPageWorld world;
  world.startGuest();
  AppLockSection* card = world.open()->appLock();
  answerSetup(world, {.current = {}, .next = QStringLiteral("2468"), .confirmation = QStringLiteral("2468")});
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);  // the recovery code stays open
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->findChild<RecoveryCodeDialog*>() != nullptr; }, 30000));
  auto* recovery = card->findChild<RecoveryCodeDialog*>();

  ASSERT_NO_THROW(runTask(world.state().exitOfflineModeSession()));
  recovery->writtenDown()->click();
  recovery->enableButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack().startsWith(AppLockTexts::kCouldNotSave); }, 10000));
  EXPECT_EQ(world.snack(), AppLockTexts::kCouldNotSave + QStringLiteral("App lock can only be managed by the owner."));
  EXPECT_FALSE(card->busy());
  EXPECT_FALSE(card->lockOn());
  EXPECT_TRUE(card->setUpButton()->isEnabled());
  EXPECT_FALSE(world.services.appLockStore.getAppLockSettings().enabled);
}

TEST(AppLockSettings, DialogScreenshots) {
  SettingsPageWorld world;
  world.startGuest();
  AppLockSection* card = world.open()->appLock();
  // The set-up dialog with a refused entry, then the recovery code of an accepted one.
  QTest::mouseClick(card->setUpButton(), Qt::LeftButton);
  auto* setup = card->findChild<AppLockSetupDialog*>();
  ASSERT_NE(setup, nullptr);
  setup->newField()->setText(QStringLiteral("123"));
  setup->confirmField()->setText(QStringLiteral("123"));
  setup->submit();
  EXPECT_EQ(setup->errorText(), AppLockTexts::kTooShort);
  saveScreenshot(*setup, QStringLiteral("settings"), QStringLiteral("settings_app_lock_setup_dialog"));
  setup->newField()->setText(QStringLiteral("2468"));
  setup->confirmField()->setText(QStringLiteral("2468"));
  setup->submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->findChild<RecoveryCodeDialog*>() != nullptr; }, 30000));
  auto* recovery = card->findChild<RecoveryCodeDialog*>();
  recovery->writtenDown()->click();
  QTest::qWait(20);
  saveScreenshot(*recovery, QStringLiteral("settings"), QStringLiteral("settings_app_lock_recovery_dialog"));
  recovery->enableButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->lockOn(); }, 30000));

  QTest::mouseClick(card->disableButton(), Qt::LeftButton);
  auto* removal = card->findChild<AppLockDisableDialog*>();
  ASSERT_NE(removal, nullptr);
  removal->submit();
  EXPECT_EQ(removal->errorText(), AppLockTexts::kEnterCurrent);
  QTest::qWait(20);
  saveScreenshot(*removal, QStringLiteral("settings"), QStringLiteral("settings_app_lock_disable_dialog"));
  removal->reject();
}

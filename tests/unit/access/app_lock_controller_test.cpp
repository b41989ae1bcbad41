/*
 * Exercises an application lock through its whole life: setting it, unlocking, counting wrong
 * attempts, recovery, renewal of older verifiers and release by another device. The tests act on
 * the controller and then compare its answers with the settings rows the lock store leaves under
 * the owner in scope. Changes to the lock also ask `push` to send them, and its counter shows how
 * often. Time stands still unless advance() moves it, so cooldowns and timeouts are exact to the
 * second. Waiting unlock requests are answered only when the event loop runs, hence the settle()
 * calls before their results are read.
 */
#include "unit/access/app_lock_fixture.h"
#include "unit/access/legacy_lock_verifier.h"

#include "remote/backend_client.h"
#include "state/cloud_settings.h"
#include "sync/settings_exchange.h"

#include <QJsonObject>

namespace {


class AppLockControllerTest : public AppLockTest {
protected:
  // A lock as an older version stored it: 20000 iterations, the count and derivation written out
  // or (`bare`) left to their defaults.
  void storeLegacyLock(bool bare, const QString& recoveryHash = QString(), const QString& recoverySalt = QString()) {
    // The rows go straight into the store, past the controller and the lock store, so no push is
    // asked for and no verifier is derived. The hash belongs to the secret "1234" with the salt
    // stored beside it.
    store().saveUserSetting(kOwner, "app_lock_enabled", "true");
    store().saveUserSetting(kOwner, "app_lock_timeout", "immediate");
    store().saveUserSetting(kOwner, "app_lock_hash", kLegacyHashOf1234);
    store().saveUserSetting(kOwner, "app_lock_salt", kZeroSalt);
    // Older than the time the tests run at, so a renewed lock carries a later stamp.
    store().saveUserSetting(kOwner, "app_lock_updated_at", "2025-01-01T00:00:00.000Z");
    // Written even when empty, so that a second call on the same data also clears a recovery
    // verifier left by the first.
    store().saveUserSetting(kOwner, "app_lock_recovery_hash", recoveryHash);
    store().saveUserSetting(kOwner, "app_lock_recovery_salt", recoverySalt);
    // The rows are removed, not emptied, so that reading them falls back to the defaults.
    // removeAppSetting() takes the full key, which is the user setting's key behind "settings_"
    // and the owner.
    if (bare) {
      store().removeAppSetting("settings_" + kOwner + "_app_lock_kdf");
      store().removeAppSetting("settings_" + kOwner + "_app_lock_iterations");
      return;
    }
    store().saveUserSetting(kOwner, "app_lock_kdf", "pbkdf2-hmac-sha256");
    store().saveUserSetting(kOwner, "app_lock_iterations", "20000");
  }

  bool unlockWith(const QString& typed) { return runTask(controller->verifyUnlock(typed)); }
  // An empty text stands for no error, so a test can compare with the message directly.
  QString error() { return controller->error().value_or(QString()); }
};

TEST_F(AppLockControllerTest, ASetLockIsStoredAsVerifiersAndOpensOnlyForTheRightSecret) {
  setLock("1234", false, AppLockTimeoutOption::fiveMinutes);

  EXPECT_EQ(stored("app_lock_enabled"), "true");
  EXPECT_EQ(stored("app_lock_timeout"), "5m");
  EXPECT_EQ(stored("app_lock_kdf"), "pbkdf2-hmac-sha256");
  // The iteration count is stored beside the hash, so a controller set to another count can still
  // check this verifier.
  EXPECT_EQ(stored("app_lock_iterations"), QString::number(kFastIterations));
  EXPECT_EQ(stored("app_lock_updated_at"), "2026-03-05T10:00:00.000Z");
  EXPECT_EQ(stored("app_lock_recovery_hash"), "");
  EXPECT_EQ(stored("app_lock_recovery_salt"), "");
  EXPECT_EQ(stored("app_lock_failed_attempts"), "0");
  EXPECT_EQ(stored("app_lock_cooldown_until"), "");
  EXPECT_EQ(stored("settings_local_updated_at"), "2026-03-05T10:00:00.000Z");
  // One push for the whole lock, however many rows were written.
  EXPECT_EQ(push.pushes, 1);
  const QString hash = stored("app_lock_hash").value_or(QString());
  // 32 bytes is the output length of SHA-256, the hash named in the stored derivation.
  EXPECT_EQ(QByteArray::fromBase64(hash.toLatin1()).size(), 32);
  EXPECT_FALSE(hash.contains("1234"));
  EXPECT_TRUE(state->appLockSettingsNotifier.value().hasCredentialVerifier());

  // Empty while the request waits. It gets a value only once the lock is opened and the event loop
  // has run.
  std::optional<bool> unlocked;
  requestUnlock(unlocked);
  EXPECT_TRUE(controller->locked());

  // Blanks are trimmed first, so this is an empty entry. It is refused without being counted:
  // after this attempt and the wrong one that follows, the stored count is 1.
  EXPECT_FALSE(unlockWith("   "));
  EXPECT_EQ(error(), "Enter your PIN or password.");
  EXPECT_FALSE(unlockWith("1243"));
  EXPECT_EQ(error(), "Wrong PIN or password.");
  EXPECT_TRUE(controller->locked());
  EXPECT_FALSE(controller->busy());
  EXPECT_EQ(stored("app_lock_failed_attempts"), "1");

  EXPECT_TRUE(unlockWith("  1234 ")) << "blanks around the secret are ignored";
  settle(std::chrono::milliseconds(1));
  EXPECT_FALSE(controller->locked());
  EXPECT_FALSE(controller->error());
  EXPECT_EQ(unlocked, true) << "the waiting launch goes on";
  EXPECT_EQ(controller->failureState(), AppLockFailureState());
  EXPECT_EQ(stored("app_lock_failed_attempts"), "0");
}

// Wrong attempts 1 to 30, each made once any cooldown is over: the cooldown each one leaves.
TEST_F(AppLockControllerTest, EveryFifthWrongAttemptStartsALongerCooldown) {
  setLock("1234");
  struct Step {
    int attempt;
    std::optional<int> startsCooldownOf;  // seconds
  };
  // The cooldown doubles with each fifth attempt: 30, 60, 120 and 240 seconds. The 25th would give
  // 480 and is cut to 300, and the 30th stays at 300. The steps between check that other attempts
  // start none.
  const Step steps[] = {{1, {}},   {4, {}},  {5, 30},   {6, {}},  {9, {}},   {10, 60}, {14, {}},
                        {15, 120}, {19, {}}, {20, 240}, {24, {}}, {25, 300}, {29, {}}, {30, 300}};
  std::optional<DateTime> cooldownEnd;
  int attempt = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.attempt);
    while (attempt < step.attempt) {
      // An attempt during a cooldown is refused and not counted, and the loop would fall behind.
      // 300 seconds is the longest cooldown, so one advance ends whichever is running.
      if (controller->failureState().isCoolingDown(now)) advance(300);
      EXPECT_FALSE(unlockWith("0000"));
      ++attempt;
    }
    const AppLockFailureState state = controller->failureState();
    EXPECT_EQ(state.failedAttempts, step.attempt);
    EXPECT_EQ(state, lockStore->loadAppLockFailureState()) << "counted in the store";
    if (step.startsCooldownOf) {
      EXPECT_EQ(error(), "Too many wrong attempts. Try again later.");
      ASSERT_TRUE(state.cooldownUntil);
      // Exact to the microsecond, because time has not moved since the attempt. For attempt 5 this
      // is 30 * 1000000.
      EXPECT_EQ(state.cooldownUntil->microsecondsSince(now), std::int64_t(*step.startsCooldownOf) * 1000000);
      cooldownEnd = state.cooldownUntil;
    } else {
      EXPECT_EQ(error(), "Wrong PIN or password.");
      // A past end may stay in the state, since isCoolingDown() compares it with the time given.
      // After attempt 6 it is still the end set by attempt 5; before attempt 5 both sides are
      // empty.
      EXPECT_EQ(state.cooldownUntil, cooldownEnd) << "an earlier cooldown's end is kept";
    }
  }
}

TEST_F(AppLockControllerTest, DuringACooldownNothingIsCheckedOrCountedAndTheCountSurvivesARestart) {
  setLock("1234");
  for (int i = 0; i < 5; ++i) unlockWith("0000");
  // The fifth wrong attempt started 30 seconds of cooldown, so one second is left.
  advance(29);
  EXPECT_FALSE(unlockWith("1234")) << "not even the right secret is checked";
  EXPECT_EQ(error(), "Try again after the cooldown ends.");
  EXPECT_EQ(controller->failureState().failedAttempts, 5);

  // A restart: a new store and controller over the same data.
  controller.reset();
  lockStore = std::make_unique<AppLockStore>(*state, session, push);
  controller = makeController(kFastIterations);
  EXPECT_FALSE(unlockWith("1234"));
  EXPECT_EQ(error(), "Try again after the cooldown ends.");

  // Exactly 30 seconds have now passed: the end itself no longer belongs to the cooldown.
  advance(1);
  EXPECT_FALSE(unlockWith("0000"));
  // The sixth wrong attempt is counted but starts no new cooldown, so the right secret can follow
  // at once.
  EXPECT_EQ(controller->failureState().failedAttempts, 6);
  EXPECT_TRUE(unlockWith("1234"));
  EXPECT_EQ(controller->failureState(), AppLockFailureState());
}

TEST(AppLockFailureRule, CapsTheCooldownWithoutOverflow) {
  const DateTime at = DateTime::utc(2026, 1, 1);
  AppLockFailureState state;
  // The next failure is the 5000th, the thousandth multiple of five. Doubling 30 seconds 999 times
  // would not fit an integer, so the limit has to apply before the doubling can run over.
  state.failedAttempts = 4999;
  const AppLockFailureState next = state.afterFailure(at);
  EXPECT_EQ(next.failedAttempts, 5000);
  ASSERT_TRUE(next.cooldownUntil);
  EXPECT_EQ(next.cooldownUntil->microsecondsSince(at), 300 * 1000000LL);
}

TEST_F(AppLockControllerTest, WithoutAScopeNothingIsCounted) {
  setLock("1234");
  state->scopeOwnerUid.reset();
  EXPECT_TRUE(unlockWith("0000")) << "no scope, no stored lock: nothing to check";
  // With no owner to count for, recording a failure returns the default state. The row read below
  // shows that the count of the earlier scope was not touched either.
  EXPECT_EQ(lockStore->recordAppLockFailure(), AppLockFailureState());
  EXPECT_EQ(stored("app_lock_failed_attempts"), "0");
}

// Guest offline mode: the recovery code shown once at set-up removes a forgotten lock.
TEST_F(AppLockControllerTest, TheRecoveryCodeRemovesTheLockInGuestMode) {
  becomeGuest();
  // The guest's rows are stored under this id, so stored() has to be told whose rows to read.
  const QString guest = QStringLiteral("guest-1");
  const PreparedAppLockCredential prepared = setLock("secret", true, AppLockTimeoutOption::oneMinute);
  ASSERT_TRUE(prepared.recoveryCode);
  const QString code = *prepared.recoveryCode;
  EXPECT_FALSE(stored("app_lock_recovery_hash", guest).value_or(QString()).isEmpty());
  // The code is handed out once, in `prepared`; what is stored does not contain it.
  EXPECT_FALSE(stored("app_lock_recovery_hash", guest).value_or(QString()).contains(code));
  EXPECT_TRUE(controller->offlineRecoveryAvailable());

  std::optional<bool> unlocked;
  requestUnlock(unlocked);
  // Five wrong secrets start a cooldown, so that what follows shows the recovery code is accepted
  // while unlocking is not.
  for (int i = 0; i < 5; ++i) unlockWith("wrong");
  ASSERT_TRUE(controller->failureState().isCoolingDown(now));

  // Checked and counted during the cooldown; separators inside are not taken out.
  EXPECT_FALSE(runTask(controller->recoverOffline(code.left(4) + " " + code.mid(4))));
  EXPECT_EQ(error(), "Invalid recovery code.");
  // Wrong codes and wrong secrets share one count: five secrets and one code make 6.
  EXPECT_EQ(controller->failureState().failedAttempts, 6);

  // Outer blanks and lower case are accepted. Only the blank inside the code made the attempt
  // before fail.
  EXPECT_TRUE(runTask(controller->recoverOffline("  " + code.toLower())));
  settle(std::chrono::milliseconds(1));
  EXPECT_EQ(unlocked, true);
  EXPECT_FALSE(controller->locked());
  EXPECT_EQ(stored("app_lock_enabled", guest), "false");
  EXPECT_EQ(stored("app_lock_timeout", guest), "1m") << "the timeout is kept";
  for (const char* key : {"app_lock_hash", "app_lock_salt", "app_lock_recovery_hash", "app_lock_recovery_salt",
                          "app_lock_cooldown_until"})
    EXPECT_EQ(stored(key, guest), "") << key;
  EXPECT_EQ(stored("app_lock_failed_attempts", guest), "0");
  // One push for setting the lock and one for removing it.
  EXPECT_EQ(push.pushes, 2) << "asked for, though the push sends nothing in guest mode";
}

TEST_F(AppLockControllerTest, AnOwnerSessionHasNoRecoveryCodeButTheCloudPassword) {
  becomeGuest();
  const PreparedAppLockCredential prepared = setLock("secret", true);
  // The same data later used by a signed-in owner.
  state->offlineMode = false;
  // The owner gets the guest's id, so the lock stored under it still applies and only the kind of
  // session changes.
  auth.startOwnerSession(AuthUser{"guest-1", "owner@example.com"});
  EXPECT_FALSE(controller->offlineRecoveryAvailable());
  EXPECT_TRUE(controller->ownerRecoveryAvailable());
  // The code is the right one. It is the session that rules it out.
  EXPECT_FALSE(runTask(controller->recoverOffline(*prepared.recoveryCode)));
  EXPECT_EQ(error(), "Recovery code is not available for this session.");

  EXPECT_FALSE(runTask(controller->recoverCloudOwner("  ")));
  EXPECT_EQ(error(), "Enter your cloud password.");
  EXPECT_FALSE(runTask(controller->recoverCloudOwner("wrong")));
  EXPECT_EQ(error(), "Invalid email or password.");
  EXPECT_EQ(controller->failureState().failedAttempts, 0) << "a wrong cloud password counts nothing";
  // Only the wrong password reached the sign-in, with the owner's e-mail; the blank one did not.
  EXPECT_EQ(reauthentication.emails, QStringList({"owner@example.com"}));

  EXPECT_TRUE(runTask(controller->recoverCloudOwner(reauthentication.acceptedPassword)));
  EXPECT_FALSE(controller->busy());
  // A cloud reset ends like a recovery code does: the lock is switched off and its verifier
  // emptied, with no unlock needed first.
  EXPECT_EQ(stored("app_lock_enabled", "guest-1"), "false");
  EXPECT_EQ(stored("app_lock_hash", "guest-1"), "");
}

TEST_F(AppLockControllerTest, NobodySignedInHasNoCloudReset) {
  setLock("1234");
  auth.publishUser(nullptr);
  // Even the accepted password is refused, and the sign-in is never asked, as the empty list of
  // e-mails shows.
  EXPECT_FALSE(runTask(controller->recoverCloudOwner(reauthentication.acceptedPassword)));
  EXPECT_EQ(error(), "Cloud reset is only available to the owner.");
  EXPECT_TRUE(reauthentication.emails.isEmpty());
}

// A staff device checks the owner's verifier and has no way around it.
TEST_F(AppLockControllerTest, AStaffDeviceVerifiesWithoutAnyRecovery) {
  // The owner's lock as the settings row brought it, a recovery verifier included.
  becomeGuest();
  // Set as a guest because that is the session in which a recovery code can be used. The result is
  // then copied to the owner's rows.
  const PreparedAppLockCredential ownerLock = setLock("1234", true);
  const AppLockSettings received = lockStore->getAppLockSettings();
  state->offlineMode = false;
  state->scopeOwnerUid = kOwner;
  // Written directly, since a staff session may not set the lock itself. The scope is moved to the
  // owner first, so that the staff device reads these rows.
  writeAppLockSettings(store(), kOwner, received);
  becomeStaff();

  std::optional<bool> unlocked;
  requestUnlock(unlocked);
  EXPECT_TRUE(controller->locked());
  EXPECT_FALSE(controller->offlineRecoveryAvailable());
  EXPECT_FALSE(controller->ownerRecoveryAvailable());
  // The real code and the accepted password are used, so both refusals can only come from the kind
  // of session.
  EXPECT_FALSE(runTask(controller->recoverOffline(*ownerLock.recoveryCode)));
  EXPECT_EQ(error(), "Recovery code is not available for this session.");
  EXPECT_FALSE(runTask(controller->recoverCloudOwner(reauthentication.acceptedPassword)));
  EXPECT_EQ(error(), "Cloud reset is only available to the owner.");
  EXPECT_TRUE(controller->locked());

  EXPECT_FALSE(unlockWith("4321"));
  EXPECT_EQ(controller->failureState().failedAttempts, 1) << "the staff device counts its wrong attempts";
  EXPECT_TRUE(unlockWith("1234"));
  settle(std::chrono::milliseconds(1));
  EXPECT_EQ(unlocked, true);

  // Nor may it change the owner's lock.
  const int pushes = push.pushes;
  // Preparing only derives the verifiers and writes nothing, so it succeeds here. The right to
  // change the lock is checked at the commit, which throws.
  PreparedAppLockCredential own =
      runTask(controller->prepareCredential("9999", false, AppLockTimeoutOption::immediate));
  EXPECT_THROW(controller->commitPreparedCredential(own), StateError);
  EXPECT_THROW(lockStore->disableAppLockFromUser(), StateError);
  EXPECT_EQ(lockStore->getAppLockSettings(), received);
  EXPECT_EQ(push.pushes, pushes);
}

// A lock stored before the iteration count rose still opens, and the right secret renews it.
TEST_F(AppLockControllerTest, AnOlderVerifierStillUnlocksAndIsRenewed) {
  for (const bool bare : {false, true}) {
    SCOPED_TRACE(bare ? "count and derivation left to their defaults" : "count and derivation stored");
    // Puts the older lock back for the second round too, over the one the first round renewed.
    storeLegacyLock(bare);
    // 30000 is above the stored 20000, which is what marks the stored verifier as due for renewal.
    controller = makeController(30000);
    EXPECT_FALSE(unlockWith("4321"));
    EXPECT_EQ(stored("app_lock_hash"), kLegacyHashOf1234) << "a wrong secret renews nothing";

    const int pushes = push.pushes;
    EXPECT_TRUE(unlockWith("1234"));
    const AppLockSettings renewed = lockStore->getAppLockSettings();
    EXPECT_EQ(stored("app_lock_iterations"), "30000");
    EXPECT_EQ(stored("app_lock_kdf"), "pbkdf2-hmac-sha256");
    EXPECT_NE(renewed.hash, kLegacyHashOf1234);
    EXPECT_NE(renewed.salt, kZeroSalt);
    EXPECT_TRUE(renewed.enabled);
    EXPECT_EQ(renewed.updatedAt, now) << "newer than the old lock, so it travels to the owner's other devices";
    EXPECT_EQ(push.pushes, pushes + 1);
    // Checks the new hash by itself: derived from the same secret with 30000 iterations, so the
    // user's secret has not changed.
    EXPECT_TRUE(
        runTask(AppLockCrypto::verify(AppLockVerifier{renewed.hash, renewed.salt, renewed.kdf, 30000}, "1234")));
    EXPECT_TRUE(unlockWith("1234"));
    // The stored count now equals the controller's, so a further unlock has no reason to write.
    EXPECT_EQ(lockStore->getAppLockSettings(), renewed) << "renewed once";
  }
}

// The recovery verifier shares the stored count and its code is unknown at an unlock, and a staff
// device never writes the owner's lock: both keep the older verifier.
TEST_F(AppLockControllerTest, AnOlderVerifierIsKeptWithARecoveryCodeOrOnAStaffDevice) {
  // Made with 20000 iterations, the same count as the older lock, since both verifiers are read
  // with the one stored count.
  const AppLockVerifier recovery = runTask(AppLockCrypto::createVerifier("ABCDEFGH", 20000));
  storeLegacyLock(false, recovery.hash, recovery.salt);
  controller = makeController(30000);
  EXPECT_TRUE(unlockWith("1234"));
  EXPECT_EQ(stored("app_lock_hash"), kLegacyHashOf1234);
  // Raising the count to 30000 for the secret would have the recovery code checked with the wrong
  // count, and it would never match again.
  EXPECT_EQ(stored("app_lock_iterations"), "20000");

  // Without a recovery verifier this time, so the staff session is the only reason left to keep
  // the old one.
  storeLegacyLock(false);
  becomeStaff();
  EXPECT_TRUE(unlockWith("1234"));
  EXPECT_EQ(stored("app_lock_hash"), kLegacyHashOf1234);
}

TEST_F(AppLockControllerTest, NewVerifiersUse600000IterationsUnlessTold) {
  // Built without a count to get the default. It is only asked for the number, as deriving a
  // verifier at that cost would be slow.
  const AppLockController defaults{{.storage = *lockStore, .auth = auth, .reauthentication = reauthentication}};
  EXPECT_GE(defaults.newVerifierIterations(), 600000);
}

TEST_F(AppLockControllerTest, CheckingTheCurrentSecretForTheSettingsCountsNothing) {
  EXPECT_TRUE(runTask(controller->verifyCurrentCredentialForSettings("anything"))) << "no lock: nothing to check";
  setLock("x");
  EXPECT_TRUE(runTask(controller->verifyCurrentCredentialForSettings("x")));
  // Unlike unlocking, this check does not trim: " x" is not "x". Six failures would have started a
  // cooldown at an unlock, but here they leave the count at 0.
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(runTask(controller->verifyCurrentCredentialForSettings(" x")));
  EXPECT_EQ(stored("app_lock_failed_attempts"), "0");

  for (int i = 0; i < 3; ++i) unlockWith("y");
  setLock("z");
  EXPECT_EQ(stored("app_lock_failed_attempts"), "0") << "a new lock starts the count afresh";
}

TEST_F(AppLockControllerTest, LocksOnReturnOnlyAfterTheTimeout) {
  struct Case {
    AppLockTimeoutOption timeout;
    std::int64_t away;
    bool locks;
  };
  // A lock falls once the time away reaches the timeout: 59 seconds do not lock at one minute, 60
  // do. A negative time, as when the clock is set back, does not lock even with the immediate
  // option.
  const Case cases[] = {
      {AppLockTimeoutOption::immediate, 0, true},     {AppLockTimeoutOption::oneMinute, 59, false},
      {AppLockTimeoutOption::oneMinute, 60, true},    {AppLockTimeoutOption::fiveMinutes, 299, false},
      {AppLockTimeoutOption::fiveMinutes, 300, true}, {AppLockTimeoutOption::launchOnly, 86400, false},
      {AppLockTimeoutOption::immediate, -10, false}};
  setLock("1234");
  for (const Case& c : cases) {
    SCOPED_TRACE(storageValue(c.timeout).toStdString() + " " + std::to_string(c.away));
    // Changes the timeout alone; the secret set before the loop stays valid for each case.
    lockStore->updateAppLockTimeout(c.timeout);
    controller->didEnterBackground();
    advance(c.away);
    controller->didResume();
    EXPECT_EQ(controller->locked(), c.locks);
    // Opens the lock again, so that the next case and the second resume start unlocked.
    if (controller->locked()) {
      EXPECT_TRUE(unlockWith("1234"));
    }
    controller->didResume();
    EXPECT_FALSE(controller->locked()) << "a resume without a background event does nothing";
  }
}

TEST_F(AppLockControllerTest, RequestsWhileLockedShareOneUnlock) {
  std::optional<bool> first;
  requestUnlock(first);
  settle(std::chrono::milliseconds(1));
  EXPECT_EQ(first, true) << "no lock: at once";
  EXPECT_FALSE(controller->locked());

  setLock("1234");
  std::optional<bool> second;
  std::optional<bool> third;
  requestUnlock(second);
  requestUnlock(third);
  settle(std::chrono::milliseconds(1));
  // Still without a value, which means waiting. A refusal would have been a stored false.
  EXPECT_FALSE(second);
  // One right secret answers both requests.
  EXPECT_TRUE(unlockWith("1234"));
  settle(std::chrono::milliseconds(1));
  EXPECT_EQ(second, true);
  EXPECT_EQ(third, true);
}

// A lock switched off elsewhere releases a locked application as soon as the settings say so:
// here through a settings row from another device of the owner.
TEST_F(AppLockControllerTest, ALockSwitchedOffOnAnotherDeviceReleasesThisOne) {
  // Called twice because a repeated call must change nothing: the test still expects a single
  // notification at the end.
  controller->initialize();
  controller->initialize();
  setLock("1234");
  std::optional<bool> unlocked;
  requestUnlock(unlocked);
  ASSERT_TRUE(controller->locked());

  BackendClient::Options options;
  options.sessionFile = folder() + "/session.json";
  BackendClient backend(QUrl("http://127.0.0.1:1"), "anon", options);
  SettingsExchange exchange(backend, auth);
  CloudSettings cloud(*state, session, exchange);
  int notifications = 0;
  // Added after the lock has fallen, so only the release is counted.
  controller->addListener(nullptr, [&notifications] { ++notifications; });
  // Both stamps are one second later than the lock set here at 10:00:00, which makes the row the
  // newer one.
  QJsonObject row{{"owner_uid", kOwner},
                  {"app_lock_enabled", false},
                  {"app_lock_timeout", "5m"},
                  {"app_lock_hash", ""},
                  {"app_lock_salt", ""},
                  {"app_lock_iterations", 600000},
                  {"app_lock_updated_at", "2026-03-05T10:00:01.000Z"},
                  {"updated_at", "2026-03-05T10:00:01.000Z"}};
  // The row is handed over directly, so no backend has to answer for it to take effect.
  runTask(cloud.applyRemoteSettings(row));
  settle(std::chrono::milliseconds(1));
  EXPECT_FALSE(controller->locked());
  EXPECT_EQ(unlocked, true);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(lockStore->getAppLockSettings().timeout, AppLockTimeoutOption::fiveMinutes);
}

TEST_F(AppLockControllerTest, StoredTextsOutsideTheirFormsReadSafely) {
  setLock("1234", false, AppLockTimeoutOption::fiveMinutes);
  struct Case {
    const char* key;
    const char* text;
    bool enabled;
    int iterations;
    AppLockTimeoutOption timeout;
  };
  // Each case spoils one row of a valid lock. An empty hash or salt or a count of 0 leaves nothing
  // to check against, so the lock reads as off. An unreadable count falls back to 20000 and the
  // lock stays on. Only the exact text "true" enables it. A timeout is trimmed but its case
  // matters, and an unknown one becomes immediate, the strictest.
  const Case cases[] = {
      {"app_lock_hash", "", false, kFastIterations, AppLockTimeoutOption::fiveMinutes},
      {"app_lock_salt", "", false, kFastIterations, AppLockTimeoutOption::fiveMinutes},
      {"app_lock_iterations", "0", false, 0, AppLockTimeoutOption::fiveMinutes},
      {"app_lock_iterations", "many", true, 20000, AppLockTimeoutOption::fiveMinutes},
      {"app_lock_enabled", "True", false, kFastIterations, AppLockTimeoutOption::fiveMinutes},
      {"app_lock_timeout", " launch_only ", true, kFastIterations, AppLockTimeoutOption::launchOnly},
      {"app_lock_timeout", "1M", true, kFastIterations, AppLockTimeoutOption::immediate},
      {"app_lock_timeout", "60", true, kFastIterations, AppLockTimeoutOption::immediate},
  };
  const AppLockSettings set = lockStore->getAppLockSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    // Restores the whole lock first, so that just one row is wrong in each round.
    writeAppLockSettings(store(), kOwner, set);
    store().saveUserSetting(kOwner, c.key, c.text);
    const AppLockSettings read = lockStore->loadAppLockSettings();
    EXPECT_EQ(read.enabled, c.enabled);
    EXPECT_EQ(read.iterations, c.iterations);
    EXPECT_EQ(read.timeout, c.timeout);
    // Loading also publishes what it read, so listeners see the same corrected values as the
    // caller.
    EXPECT_EQ(state->appLockSettingsNotifier.value(), read);
  }
}

}  // namespace

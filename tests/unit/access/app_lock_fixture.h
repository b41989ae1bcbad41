#pragma once

// The app lock over the business state and a real store in a temporary folder: the lock's store,
// the auth session and the controller, with a fast iteration count for new verifiers. The cloud
// password check stands in for the owner sign-in.

#include "access/app_lock_controller.h"
#include "async/spawn.h"
#include "remote/auth_exception.h"
#include "state/app_lock_keys.h"
#include "state/app_lock_store.h"
#include "unit/state/state_fixture.h"

#include <memory>
#include <optional>

// Accepts one cloud password for the signed-in owner; remembers the e-mails it was asked for.
class FakeOwnerReauthentication : public OwnerReauthentication {
public:
  QString acceptedPassword = QStringLiteral("cloud pass");
  QStringList emails;
  Task<> signInAgain(QString email, QString password) override {
    emails << email;
    if (password != acceptedPassword)
      throw AuthException(QStringLiteral("invalid-credentials"), QStringLiteral("Invalid email or password."));
    co_return;
  }
};

class AppLockTest : public StateTest {
protected:
  static inline const QString kOwner = QStringLiteral("owner-1");
  static constexpr int kFastIterations = 1000;

  void SetUp() override {
    StateTest::SetUp();
    now = DateTime::utc(2026, 3, 5, 10);
    Clock::setFixed(now);
    state->scopeOwnerUid = kOwner;
    auth.startOwnerSession(AuthUser{kOwner, QStringLiteral("owner@example.com")});
    lockStore = std::make_unique<AppLockStore>(*state, session, push);
    controller = makeController(kFastIterations);
  }
  void TearDown() override {
    controller.reset();
    lockStore.reset();
    StateTest::TearDown();
  }

  std::unique_ptr<AppLockController> makeController(int newVerifierIterations) {
    return std::make_unique<AppLockController>(
        AppLockController::Services{.storage = *lockStore, .auth = auth, .reauthentication = reauthentication},
        newVerifierIterations);
  }

  // A lock set up as the settings page does it.
  PreparedAppLockCredential setLock(const QString& secret, bool recoveryCode = false,
                                    AppLockTimeoutOption timeout = AppLockTimeoutOption::immediate) {
    PreparedAppLockCredential prepared = runTask(controller->prepareCredential(secret, recoveryCode, timeout));
    controller->commitPreparedCredential(prepared);
    return prepared;
  }

  // The staff device of the owner's data: signed in with a credential, not the owner.
  void becomeStaff() {
    session.becomeStaff(QStringLiteral("staff-1"));
    auth.startStaffSession(AuthUser{QStringLiteral("staff-1"), AuthService::syntheticStaffEmail("staff-1")},
                           AuthService::StaffSession{kOwner, QStringLiteral("token"), QStringLiteral("staff-1")});
  }

  // The guest offline mode under its own scope.
  void becomeGuest() {
    state->offlineMode = true;
    state->scopeOwnerUid = QStringLiteral("guest-1");
    auth.publishUser(nullptr);
  }

  std::optional<QString> stored(const QString& key, const QString& scope = kOwner) {
    return store().loadUserSetting(scope, key);
  }

  void advance(std::int64_t seconds) {
    now = now.addSeconds(seconds);
    Clock::setFixed(now);
  }

  // Starts a request for the unlock; `answer` gets its result when it completes.
  void requestUnlock(std::optional<bool>& answer) {
    AppLockController* lock = controller.get();
    spawn([lock, &answer]() -> Task<> { answer = co_await lock->requireUnlockIfNeeded(); });
  }

  DateTime now;
  AuthService auth;
  FakeOwnerReauthentication reauthentication;
  std::unique_ptr<AppLockStore> lockStore;
  std::unique_ptr<AppLockController> controller;
};

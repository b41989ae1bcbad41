/*
 * Keeps the application's locked state and runs the ways out of it. Locking creates one shared
 * event that `requireUnlockIfNeeded` waits on; a right secret, a recovery or settings that turn
 * the lock off end in `unlock`, which clears the state and fires that event. Settings and the
 * count of wrong attempts live in the storage and are read afresh for each operation, with
 * `failureState_` as the copy shown to listeners. Setting up a lock takes two steps:
 * `prepareCredential` derives without storing, then `commitPreparedCredential` stores.
 */
#include "access/app_lock_controller.h"

#include "async/spawn.h"
#include "base/errors.h"
#include "remote/auth_exception.h"

#include <QtGlobal>
#include <cstdint>
#include <exception>
#include <utility>

namespace {

const QString kEnterSecret = QStringLiteral("Enter your PIN or password.");
const QString kCoolingDown = QStringLiteral("Try again after the cooldown ends.");
const QString kWrongSecret = QStringLiteral("Wrong PIN or password.");
const QString kTooManyAttempts = QStringLiteral("Too many wrong attempts. Try again later.");
const QString kNoRecoveryCode = QStringLiteral("Recovery code is not available for this session.");
const QString kWrongRecoveryCode = QStringLiteral("Invalid recovery code.");
const QString kOwnerOnly = QStringLiteral("Cloud reset is only available to the owner.");
const QString kEnterCloudPassword = QStringLiteral("Enter your cloud password.");

AppLockVerifier lockVerifier(const AppLockSettings& settings) {
  return AppLockVerifier{settings.hash, settings.salt, settings.kdf, settings.iterations};
}

// Only hash and salt are the recovery code's own. The derivation name and iteration count are the
// lock's, so both verifiers must be made with the same count or the code would no longer match.
AppLockVerifier recoveryVerifier(const AppLockSettings& settings) {
  return AppLockVerifier{settings.recoveryHash, settings.recoverySalt, settings.kdf, settings.iterations};
}

}  // namespace

// Marks a check as running for the lock screen, and clears the mark on every way out, errors
// included; the listeners hear of both.
class AppLockController::BusyScope {
public:
  // An old message is cleared as the check starts. The scope lives in a coroutine frame across the
  // wait, so the controller must still exist when the operation ends.
  explicit BusyScope(AppLockController& controller) : controller_(controller) {
    controller_.busy_ = true;
    controller_.error_.reset();
    controller_.notifyListeners();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  // `error_` is left alone here, so a message set just before a return reaches the listeners with
  // this one notification.
  ~BusyScope() {
    controller_.busy_ = false;
    controller_.notifyListeners();
  }

private:
  AppLockController& controller_;
};

AppLockController::AppLockController(Services services, int newVerifierIterations)
    : storage_(services.storage),
      auth_(services.auth),
      reauthentication_(services.reauthentication),
      newVerifierIterations_(newVerifierIterations) {
  if (newVerifierIterations < 1) throw ArgumentError(QStringLiteral("newVerifierIterations: Must be positive"));
}

AppLockController::~AppLockController() {
  // An id of 0 means `initialize` never registered a listener, so there is nothing to remove.
  if (settingsListener_ != 0) storage_.appLockSettingsNotifier().removeListener(settingsListener_);
}

bool AppLockController::offlineRecoveryAvailable() { return offlineRecoveryAvailable(storage_.loadAppLockSettings()); }

// Takes the settings as an argument so that `recoverOffline` decides on the same snapshot it then
// checks the code against.
bool AppLockController::offlineRecoveryAvailable(const AppLockSettings& settings) const {
  return storage_.offlineMode() && !auth_.isQRUser() && settings.hasRecoveryVerifier();
}

bool AppLockController::ownerRecoveryAvailable() const { return auth_.currentUser() != nullptr && !auth_.isQRUser(); }

// ---- Locking ----

void AppLockController::initialize() {
  if (initialized_) return;
  initialized_ = true;
  settingsListener_ = storage_.appLockSettingsNotifier().addListener(nullptr, [this] { followSettings(); });
  // Applies the settings that are already published, without waiting for their next change.
  followSettings();
}

// This only ever releases: published settings that switch a lock on do not lock the running
// application. The test of `locked_` spares the listeners a notification when nothing was locked.
void AppLockController::followSettings() {
  if (!storage_.appLockSettingsNotifier().value().enabled && locked_) unlock();
}

void AppLockController::didEnterBackground() { lastBackgroundAt_ = Clock::now().toUtc(); }

void AppLockController::didResume() {
  // The time is taken out as it is read, so one trip to the background is judged once and a second
  // resume in a row finds nothing.
  const std::optional<DateTime> wentAway = std::exchange(lastBackgroundAt_, std::nullopt);
  if (!wentAway) return;
  const AppLockSettings settings = storage_.loadAppLockSettings();
  if (!settings.hasCredentialVerifier()) return;
  // No threshold means that returning never locks (`launchOnly`). The immediate option gives 0,
  // which is a threshold and is met by any time away that is not negative.
  const std::optional<int> threshold = lockAfterSeconds(settings.timeout);
  if (!threshold) return;
  // A clock set back gives a negative time away, below every threshold.
  if (Clock::now().microsecondsSince(*wentAway) >= std::int64_t(*threshold) * 1000000) spawn(requireUnlockIfNeeded());
}

Task<bool> AppLockController::requireUnlockIfNeeded() {
  const AppLockSettings settings = storage_.loadAppLockSettings();
  if (!settings.hasCredentialVerifier()) {
    // Requests still waiting from an earlier lock are released too, since no secret is left that
    // could release them.
    completePendingUnlock();
    co_return true;
  }
  // A request made while already locked skips this block, so it neither replaces the event others
  // wait on nor wipes the message on the lock screen.
  if (!locked_) {
    // The stored count is read before the listeners are told, so the lock screen can show a
    // cooldown that is still running.
    failureState_ = storage_.loadAppLockFailureState();
    error_.reset();
    locked_ = true;
    pendingUnlock_ = std::make_unique<OneShotEvent>();
    notifyListeners();
  }
  if (!pendingUnlock_) co_return false;
  co_await pendingUnlock_->wait();
  co_return true;
}

// The state is cleared before the waiters are released and the listeners told, so both find the
// application unlocked. Calling it again is harmless: without an event there is nobody to release.
void AppLockController::unlock() {
  error_.reset();
  locked_ = false;
  completePendingUnlock();
  notifyListeners();
}

void AppLockController::completePendingUnlock() {
  // Waiters resume from the event loop; the event may go once it has fired.
  if (pendingUnlock_) pendingUnlock_->fire();
  // Dropping the fired event makes the next lock create a new one; a used event would let its
  // waiters straight through.
  pendingUnlock_.reset();
}

void AppLockController::showError(const QString& message) {
  error_ = message;
  notifyListeners();
}

// ---- Unlocking ----

Task<bool> AppLockController::verifyUnlock(QString typed) {
  const QString secret = typed.trimmed();
  if (secret.isEmpty()) {
    showError(kEnterSecret);
    co_return false;
  }
  // The cooldown is judged on the stored state before any derivation, so an attempt during it
  // costs no work and is not counted.
  failureState_ = storage_.loadAppLockFailureState();
  if (failureState_.isCoolingDown(Clock::now())) {
    showError(kCoolingDown);
    co_return false;
  }
  const AppLockSettings settings = storage_.loadAppLockSettings();
  if (!settings.hasCredentialVerifier()) {
    unlock();
    co_return true;
  }
  // Placed after the early exits: those notify through `showError`, and this constructor would
  // clear their message.
  BusyScope busy(*this);
  AppLockVerifier stored = lockVerifier(settings);
  const bool right = co_await AppLockCrypto::verify(std::move(stored), secret);
  if (!right) {
    // The message follows from the state after counting: the fourth wrong secret in a row reports
    // a wrong secret, the fifth starts a cooldown and reports too many attempts. `error_` is set
    // directly because the end of `busy` notifies.
    failureState_ = storage_.recordAppLockFailure();
    error_ = failureState_.isCoolingDown(Clock::now()) ? kTooManyAttempts : kWrongSecret;
    co_return false;
  }
  storage_.clearAppLockFailureState();
  failureState_ = storage_.loadAppLockFailureState();
  // Awaited before the unlock, so the lock screen stays busy for a second derivation when an older
  // verifier is renewed. An ordinary failure in there is logged and does not stop the unlock.
  co_await renewOlderVerifier(settings, secret);
  unlock();
  co_return true;
}

// With 600000 iterations for new verifiers, a stored count of 100000 is renewed, while 600000 or
// more is left as it is. The plain secret is needed because a key cannot be derived anew from the
// stored hash.
Task<> AppLockController::renewOlderVerifier(AppLockSettings stored, QString secret) {
  // The recovery verifier shares the stored iteration count and its code is not known here, so a
  // lock with a recovery code keeps its count until it is replaced. A staff device never writes
  // the owner's lock.
  if (stored.iterations >= newVerifierIterations_ || stored.hasRecoveryVerifier() || !storage_.canManageAppLock())
    co_return;
  try {
    const AppLockVerifier renewed = co_await AppLockCrypto::createVerifier(std::move(secret), newVerifierIterations_);
    // The settings are read again after the wait and only the verifier and its time are replaced,
    // so a timeout changed in the meantime is kept.
    AppLockSettings current = storage_.loadAppLockSettings();
    // The lock changed while the key was derived (a commit, or a row from another device).
    if (current.hash != stored.hash || current.salt != stored.salt) co_return;
    current.hash = renewed.hash;
    current.salt = renewed.salt;
    current.kdf = renewed.kdf;
    current.iterations = renewed.iterations;
    current.updatedAt = Clock::now().toUtc();
    storage_.saveAppLockSettingsFromUser(std::move(current));
  } catch (const std::exception& error) {
    // The unlock stands; the older verifier stays and is renewed at a later unlock.
    qWarning("App lock: the verifier could not be renewed: %s", error.what());
  }
}

Task<bool> AppLockController::recoverOffline(QString typed) {
  // Generated codes hold only capitals and digits and the verifier was made from that form, so a
  // code typed in small letters must be raised before it is derived.
  const QString code = typed.trimmed().toUpper();
  const AppLockSettings settings = storage_.loadAppLockSettings();
  if (!offlineRecoveryAvailable(settings)) {
    showError(kNoRecoveryCode);
    co_return false;
  }
  BusyScope busy(*this);
  AppLockVerifier stored = recoveryVerifier(settings);
  const bool right = co_await AppLockCrypto::verify(std::move(stored), code);
  if (!right) {
    failureState_ = storage_.recordAppLockFailure();
    error_ = kWrongRecoveryCode;
    co_return false;
  }
  // The lock is removed in the storage first; if that throws, the application stays locked. Should
  // the change already have unlocked through `followSettings`, the `unlock` below finds no waiters
  // left.
  storage_.disableAppLockFromUser();
  failureState_ = storage_.loadAppLockFailureState();
  unlock();
  co_return true;
}

Task<bool> AppLockController::recoverCloudOwner(QString typed) {
  const AuthUserPtr user = auth_.currentUser();
  if (!user || auth_.isQRUser()) {
    showError(kOwnerOnly);
    co_return false;
  }
  if (typed.trimmed().isEmpty()) {
    showError(kEnterCloudPassword);
    co_return false;
  }
  BusyScope busy(*this);
  // The password goes as typed: blanks at its ends belong to it.
  try {
    // Only an `AuthException` becomes a message on the lock screen. Other errors pass to the
    // caller, and the lock is not touched unless the sign-in completed.
    co_await reauthentication_.signInAgain(user->email, std::move(typed));
  } catch (const AuthException& refused) {
    error_ = refused.message();
    co_return false;
  }
  storage_.disableAppLockFromUser();
  failureState_ = storage_.loadAppLockFailureState();
  unlock();
  co_return true;
}

// ---- Setting up ----

Task<PreparedAppLockCredential> AppLockController::prepareCredential(QString secret, bool createRecoveryCode,
                                                                     AppLockTimeoutOption timeout) {
  PreparedAppLockCredential prepared;
  // Both derivations use the same count because the settings have room for one. Each call draws
  // its own salt, so lock and recovery code never share one.
  const AppLockVerifier lock = co_await AppLockCrypto::createVerifier(std::move(secret), newVerifierIterations_);
  if (createRecoveryCode) {
    // The plain code stays beside the settings, never in them; what gets stored is its hash and
    // salt.
    prepared.recoveryCode = AppLockCrypto::generateRecoveryCode();
    const AppLockVerifier recovery =
        co_await AppLockCrypto::createVerifier(*prepared.recoveryCode, newVerifierIterations_);
    prepared.settings.recoveryHash = recovery.hash;
    prepared.settings.recoverySalt = recovery.salt;
  }
  prepared.settings.enabled = true;
  prepared.settings.timeout = timeout;
  prepared.settings.hash = lock.hash;
  prepared.settings.salt = lock.salt;
  prepared.settings.kdf = lock.kdf;
  prepared.settings.iterations = lock.iterations;
  prepared.settings.updatedAt = Clock::now().toUtc();
  co_return prepared;
}

// Saving comes first: if it is refused or fails, the exception leaves the wrong attempts and the
// current message as they were.
void AppLockController::commitPreparedCredential(const PreparedAppLockCredential& prepared) {
  storage_.saveAppLockSettingsFromUser(prepared.settings);
  storage_.clearAppLockFailureState();
  failureState_ = storage_.loadAppLockFailureState();
  error_.reset();
  notifyListeners();
}

// Works on the settings alone: no busy mark, no message and no look at a running cooldown, so the
// settings page has to show its own progress and result.
Task<bool> AppLockController::verifyCurrentCredentialForSettings(QString secret) {
  const AppLockSettings settings = storage_.loadAppLockSettings();
  if (!settings.hasCredentialVerifier()) co_return true;
  AppLockVerifier stored = lockVerifier(settings);
  co_return co_await AppLockCrypto::verify(std::move(stored), std::move(secret));
}

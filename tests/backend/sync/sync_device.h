#pragma once

// One installation of the application for the sync tests: its own data folder and services,
// signed in as the owner or opened as a staff device of the owner, with its own sync service.

#include "app_services.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "sync/sync_cursor.h"
#include "sync/sync_cycle_steps.h"
#include "sync/slot_heartbeat.h"
#include "sync/sync_service.h"

#include <QMap>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The settings exchange is not part of these tests; the cycle's call to it marks each completed
// pull phase, and lets a test write locally at that moment, after the upload sets were read.
class ObservedSettingsSteps final : public SyncSettingsSteps {
public:
  Task<> pushSettingsIfChanged(QString) override { co_return; }
  Task<> pullAndApplySettings(QString, QString pulledFrom) override {
    this->pulledFrom.append(pulledFrom);
    if (duringPull) duringPull();
    co_return;
  }

  // The change cursor each pull started from; empty for a pull from the start.
  QStringList pulledFrom;
  std::function<void()> duringPull;
};

// Counts the heartbeats a sync starts.
class CountingHeartbeat final : public SlotHeartbeat {
public:
  void startHeartbeat() override { ++started; }
  int started = 0;
};

// What a claimed staff credential opens: the owner, the staff user and its session token.
struct StaffLogin {
  QString ownerUid{};
  QString userId{};
  QString token{};
};

class Device {
public:
  // Signed in with the owner's account, in its own data folder (a temporary one unless given).
  Device(const QString& backendUrl, const QString& email, const QString& password,
         const QByteArray& anonKey = LocalBackend::shared().anonKey, const QString& dataFolder = QString()) {
    open(backendUrl, anonKey, dataFolder);
    const AuthResponse signedIn = runTask(services_->backend.auth().signInWithPassword(email, password));
    owner = signedIn.user ? signedIn.user->id : QString();
    userId = owner;
    services_->auth.startOwnerSession({owner, email});
    bind();
  }
  // A staff device of the owner, with a session the credential's claim opened, in its own data
  // folder (a temporary one unless given).
  Device(const QString& backendUrl, const StaffLogin& staff,
         const QByteArray& anonKey = LocalBackend::shared().anonKey, const QString& dataFolder = QString()) {
    open(backendUrl, anonKey, dataFolder);
    owner = staff.ownerUid;
    userId = staff.userId;
    services_->auth.startStaffSession({staff.userId, AuthService::syntheticStaffEmail(staff.userId)},
                                      {.ownerUid = staff.ownerUid, .token = staff.token, .tokenUserId = staff.userId});
    bind();
  }

  // True (as a condition) only when the sync ran to its end and the backend took every change.
  SyncResult syncNow(bool force = false) { return runTask(sync->syncAndReport(owner, force), 60000); }

  // The device's business state bound to its user with its books loaded, as signing in leaves it.
  void bindState() {
    services_->state.bindUser(userId, false);
    runTask(services_->state.refreshLocalState());
  }
  // A sync of the application's own service once the syncs its writes asked for are over, and the
  // books loaded again after it.
  void settle() {
    SyncService& own = services_->sync;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !own.isSyncing(); }, 60000));
    const SyncResult result = runTask(own.syncAndReport(owner, false), 60000);
    EXPECT_TRUE(result) << result.refusalSummary().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !own.isSyncing(); }, 60000));
    runTask(services_->state.refreshLocalState());
  }
  LocalStorageService& store() { return services_->store; }
  TableGateway& tables() { return services_->tables; }
  BackendClient& backend() { return services_->backend; }
  PermissionService& permissions() { return services_->permissions; }
  AppServices& services() { return *services_; }
  ObservedSettingsSteps& settingsSteps() { return settings_; }

  // A party written here now.
  Party writeParty(const QString& id, const QString& name, bool deleted = false) {
    Party party = store().getByKey<Party>(id).value_or(Party{});
    party.partyId = id;
    party.name = name;
    party.updatedAt = DateTime::now();
    if (party.createdAt == DateTime()) party.createdAt = party.updatedAt;
    party.deleted = deleted;
    party.deletedAt = deleted ? std::optional<DateTime>(party.updatedAt) : std::nullopt;
    store().upsertParty(party);
    return party;
  }
  // Party id -> name, with a mark for a deleted one, as stored here.
  QMap<QString, QString> parties() {
    QMap<QString, QString> names;
    for (const Party& party : store().loadAllPartiesForSync(SyncCursorStore::epoch()))
      names.insert(party.partyId, party.name + (party.deleted ? QStringLiteral(" (deleted)") : QString()));
    return names;
  }

  QString owner;
  // The owner's uid, or the staff user's id.
  QString userId;
  std::unique_ptr<SyncService> sync;
  CountingHeartbeat heartbeat;

private:
  void open(const QString& backendUrl, const QByteArray& anonKey, const QString& dataFolder) {
    const AppServices::Settings settings{dataFolder.isEmpty() ? dir_.path() : dataFolder, QUrl(backendUrl),
                                         QString::fromUtf8(anonKey)};
    services_ = new AppServices(settings, &window_);
  }
  void bind() {
    services_->store.setScope(owner);
    services_->permissions.initializeSession(userId);
    sync = std::make_unique<SyncService>(SyncService::Services{.store = services_->store,
                                                               .backend = services_->backend,
                                                               .tables = services_->tables,
                                                               .auth = services_->auth,
                                                               .permissions = services_->permissions,
                                                               .session = services_->session,
                                                               .fence = services_->syncFence,
                                                               .state = services_->syncStateHooks,
                                                               .reset = services_->syncResetSteps,
                                                               .settings = settings_,
                                                               .heartbeat = &heartbeat});
  }

  QTemporaryDir dir_;
  QObject window_;
  AppServices* services_ = nullptr;
  ObservedSettingsSteps settings_;
};

// Signs up a new owner account on the local backend and answers its e-mail address.
inline QString signUpNewOwner(const QString& password) {
  const QString email =
      QStringLiteral("sync-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@example.com");
  QTemporaryDir sessionDir;
  BackendClient::Options options;
  options.sessionFile = sessionDir.filePath(QStringLiteral("session"));
  BackendClient client(QUrl(LocalBackend::shared().url), QString::fromUtf8(LocalBackend::shared().anonKey), options);
  runTask(client.auth().signUp(email, password));
  return email;
}

// A test with an owner account of its own, signed up on the local backend.
class OwnerSyncTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LocalBackend::shared().isRunning()) << LocalBackend::shared().error.toStdString();
    email_ = signUpNewOwner(kPassword);
    tag_ = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
  }

  std::unique_ptr<Device> device(const QString& url = LocalBackend::shared().url) {
    return std::make_unique<Device>(url, email_, kPassword);
  }

  // Keys are unique across owners on the backend: each test's rows get keys of their own.
  QString id(const char* name) const { return QString::fromUtf8(name) + QLatin1Char('-') + tag_; }
  static inline const QString kPassword = QStringLiteral("pass-word-sync");
  QString email_;
  QString tag_;
};

// The access listener against the local backend: changes of the owner's access rows made on
// another device arrive through realtime, and after a quiet period the listener syncs once and
// then reloads the permissions, or signs a revoked user out, or refreshes the settings alone.

#include "access/permission_realtime_service.h"
#include "async/awaiters.h"
#include "backend/remote/backend_test_support.h"
#include "records/app_user.h"
#include "records/role.h"
#include "sync/table_gateway.h"

#include <QUuid>

namespace {

// What the listener did, in order.
struct Journal {
  QStringList steps;
  int count(const QString& step) const { return int(steps.count(step)); }
};

class PermissionRealtimeTest : public BackendClientTest {
protected:
  // Long enough that changes 100 ms apart fall into one quiet period however the feed delivers
  // them; short enough to keep the test quick.
  static constexpr std::chrono::milliseconds kQuiet{800};

  void SetUp() override {
    BackendClientTest::SetUp();
    const QString email = uniqueEmail();
    const QString password = QStringLiteral("pass-word-listen");
    writer = newClient("writer");
    owner = signUpAndIn(*writer, email, password);
    device = newClient("device");
    runTask(device->auth().signInWithPassword(email, password));
    tables = std::make_unique<TableGateway>(*writer);
    listener = std::make_unique<PermissionRealtimeService>(*device, actions(), kQuiet);
  }
  void TearDown() override {
    if (listener) runTask(listener->stop());
  }

  PermissionRealtimeActions actions() {
    return {
        .sessionUserId = [this] { return sessionUser; },
        .sync = [this](QString ownerUid) -> Task<bool> {
          journal.steps.append(ownerUid == owner ? QStringLiteral("sync owner") : QStringLiteral("sync ") + ownerUid);
          co_return true;
        },
        .signOut = [this]() -> Task<> {
          journal.steps.append(QStringLiteral("sign-out"));
          co_return;
        },
        .reloadPermissions = [this] { journal.steps.append(QStringLiteral("reload")); },
        .refreshSettings = [this](QString) -> Task<> {
          journal.steps.append(QStringLiteral("settings"));
          co_return;
        }};
  }

  void startListening() {
    runTask(listener->start(owner));
    ASSERT_TRUE(waitUntil([&] {
      const QList<RealtimeChannel*>& channels = device->realtime().channels();
      return channels.size() == 1 && channels.first()->isJoined();
    }));
  }
  // Waits until the journal holds `steps` entries, then a further quiet period to show nothing
  // more follows.
  QStringList settle(qsizetype steps) {
    EXPECT_TRUE(waitUntil([&] { return journal.steps.size() >= steps; })) << journal.steps.join(", ").toStdString();
    pause(kQuiet * 2);
    return journal.steps;
  }
  static Task<> sleepFor(std::chrono::milliseconds duration) { co_await delay(duration); }
  static void pause(std::chrono::milliseconds duration) { runTask(sleepFor(duration)); }

  void upsertRole(const QString& id, const QString& name) {
    Role role = Role::create(name, QString(), id);
    role.ownerUid = owner;
    runTask(tables->upsertRoles({role}));
  }
  void upsertUser(AppUser user) { runTask(tables->pushAppUsers({user})); }

  QString owner;
  std::optional<QString> sessionUser;
  Journal journal;
  std::unique_ptr<BackendClient> writer;
  std::unique_ptr<BackendClient> device;
  std::unique_ptr<TableGateway> tables;
  std::unique_ptr<PermissionRealtimeService> listener;
};

TEST_F(PermissionRealtimeTest, ABurstOfRoleChangesSyncsAndReloadsOnce) {
  runTask(listener->start(QStringLiteral("   ")));
  EXPECT_FALSE(listener->isListening());
  startListening();
  runTask(listener->start(QStringLiteral(" ") + owner));  // the same owner: still one channel
  EXPECT_EQ(device->realtime().channels().size(), 1);

  const QString role = QUuid::createUuid().toString(QUuid::WithoutBraces);
  for (const char* name : {"Clerk", "Clerk 2", "Clerk 3"}) {
    upsertRole(role, QString::fromLatin1(name));
    pause(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(settle(2), (QStringList{"sync owner", "reload"}));

  // A renewed session token reaches the joined channel, which goes on hearing changes.
  runTask(device->auth().refreshSession());
  upsertRole(role, QStringLiteral("Clerk 4"));
  EXPECT_EQ(settle(4), (QStringList{"sync owner", "reload", "sync owner", "reload"}));

  // Settings alone refresh the settings; settings with an access change only sync and reload.
  runTask(writer->from("user_settings")
              .upsert(QJsonArray{QJsonObject{{"owner_uid", owner}, {"app_name", "Shop"}}}, "owner_uid"));
  EXPECT_EQ(settle(5).last(), QStringLiteral("settings"));
  runTask(writer->from("user_settings")
              .upsert(QJsonArray{QJsonObject{{"owner_uid", owner}, {"app_name", "Shop 2"}}}, "owner_uid"));
  upsertRole(role, QStringLiteral("Clerk 5"));
  EXPECT_EQ(settle(7).mid(5), (QStringList{"sync owner", "reload"}));

  // A stop within the quiet period drops the pending flush. A probe on the writer's side shows
  // when the change was delivered.
  QObject probeContext;
  bool delivered = false;
  RealtimeChannel* probe = writer->channel(QStringLiteral("probe:") + owner);
  probe->onPostgresChanges(
      "UPDATE", "public", "roles", "owner_uid=eq." + owner, &probeContext,
      [&](const RealtimeChange& change) { delivered = change.newRecord.value("name").toString() == "Clerk 6"; });
  probe->subscribe();
  ASSERT_TRUE(waitUntil([&] { return probe->isJoined(); }));
  upsertRole(role, QStringLiteral("Clerk 6"));
  ASSERT_TRUE(waitUntil([&] { return delivered; }));
  pause(std::chrono::milliseconds(100));
  runTask(listener->stop());
  runTask(writer->removeChannel(probe));
  pause(kQuiet * 2);
  EXPECT_EQ(journal.steps.size(), 7);
}

TEST_F(PermissionRealtimeTest, TheSignedInUsersOwnRowRevokedSyncsThenSignsOut) {
  const QString roleId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  upsertRole(roleId, QStringLiteral("Cashier"));
  const QString staff = QStringLiteral("qr_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  AppUser user =
      AppUser::create(staff, staff + QStringLiteral("@staff.example"), QStringLiteral("Till"), roleId, true, owner);
  upsertUser(user);
  sessionUser = staff;
  startListening();

  // A change that keeps the role and the active flag only reloads.
  user.name = QStringLiteral("Till 2");
  user.updatedAt = DateTime::now();
  upsertUser(user);
  EXPECT_EQ(settle(2), (QStringList{"sync owner", "reload"}));

  user.isActive = false;
  user.updatedAt = DateTime::now();
  upsertUser(user);
  EXPECT_EQ(settle(4).mid(2), (QStringList{"sync owner", "sign-out"}));
}

}  // namespace

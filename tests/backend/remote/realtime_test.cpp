/*
 * Checks that row changes written by one client reach another client's channel callbacks, also
 * across a connection drop. The listening client talks to a gateway process the test owns, while
 * the writing client uses the shared backend, so an event can only travel through the database
 * both sit on. Callbacks collect into a `Heard`, and the tests poll it with `waitUntil`, which
 * runs the event loop that delivers them. A subscription has to be confirmed before the write it
 * should report.
 */
#include "backend_test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// A gateway of this test's own in front of the shared database, so the test can stop and start
// it again on the same port while a realtime client stays connected to it.
class RestartableGateway {
public:
  // Keeps a reference only, so the backend description must outlive the gateway.
  explicit RestartableGateway(const LocalBackend& backend) : backend_(backend) {}
  ~RestartableGateway() { stop(); }

  // Starts on `port` (0: a free one); returns the address, empty on failure.
  QString start(quint16 port = 0) {
    // A fresh process object for each start; `data_` stays the same, so a restarted gateway finds
    // the data folder of the one before.
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGHOST", backend_.pgHost);
    environment.insert("PGPORT", QString::number(backend_.pgPort));
    environment.insert("PGUSER", "postgres");
    environment.insert("PGDATABASE", "postgres");
    environment.insert("MEROVANE_JWT_SECRET", QString::fromUtf8(backend_.jwtSecret));
    process_->setProcessEnvironment(environment);
    // Errors go straight to the test's own output, while standard output stays readable here,
    // since the address is parsed from it.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = qEnvironmentVariable("MEROVANE_BUILD_DIR") + "/backend/gateway/merovane-gateway";
    process_->start(program, {"--host", "127.0.0.1", "--port", QString::number(port), "--data-dir", data_.path()});
    if (!process_->waitForStarted(10000)) return {};
    QDeadlineTimer deadline(30000);
    QByteArray out;
    // Ends early when the process dies, for instance on a port already taken, instead of sitting
    // out the 30 seconds.
    while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
      process_->waitForReadyRead(200);
      out += process_->readAllStandardOutput();
      // The output may arrive in pieces, so the address is taken only once its line end is there
      // too. The marker is 13 characters long: found at 0 with the line end at 40, `mid(13, 27)`
      // is the address.
      const qsizetype at = out.indexOf("listening on ");
      if (at >= 0 && out.indexOf('\n', at) > at)
        return QString::fromUtf8(out.mid(at + 13, out.indexOf('\n', at) - at - 13)).trimmed();
    }
    return {};
  }

  void stop() {
    // Nothing to do before the first start or after the process has ended, so the destructor may
    // call this after an explicit stop.
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    process_->kill();  // the harshest drop: no close frames
    // Waiting for the end matters to a restart: the port has to be free before `start` asks for it
    // again.
    process_->waitForFinished(10000);
  }

private:
  const LocalBackend& backend_;
  QTemporaryDir data_;
  std::unique_ptr<QProcess> process_;
};

using RealtimeTest = BackendClientTest;

// What a listener heard on its channel.
struct Heard {
  QList<RealtimeChange> changes;
  // Counts joins rather than holding a flag, so a rejoin (2) can be told from the first join (1).
  int subscribed = 0;
  QString lastError;
  // Ties the change callbacks to this object's lifetime. As the last member it is destroyed first,
  // while `changes` still exists.
  QObject context;

  void onStatus(RealtimeSubscribeStatus status, const QString& error) {
    if (status == RealtimeSubscribeStatus::Subscribed) ++subscribed;
    // A later status without an error keeps the earlier text, which the failed assertion then
    // prints.
    if (!error.isEmpty()) lastError = error;
  }

  bool hasRecord(const QString& id) const {
    // Looks at the new row only, so an insert and an update of the same id both count.
    for (const RealtimeChange& change : changes)
      if (change.newRecord.value("id").toString() == id) return true;
    return false;
  }
};

QJsonArray oneRole(const QString& id, const QString& owner, const QString& name) {
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  return QJsonArray{QJsonObject{{"id", id},
                                {"owner_uid", owner},
                                {"name", name},
                                {"is_system_role", false},
                                {"permission_version", 1},
                                {"created_at", now},
                                {"updated_at", now},
                                {"deleted", false}}};
}

// Registers one listener per table, all filtered to the owner's rows, and subscribes last. `heard`
// is captured by reference, and the status callback is not bound to its context, so `heard` must
// live as long as the channel reports to it.
RealtimeChannel* listen(BackendClient& client, const QString& owner, Heard& heard) {
  RealtimeChannel* channel = client.channel("access-control:" + owner);
  for (const char* table : {"roles", "role_permissions", "user_permission_overrides", "app_users", "user_settings"}) {
    channel->onPostgresChanges("*", "public", table, "owner_uid=eq." + owner, &heard.context,
                               [&heard](const RealtimeChange& change) { heard.changes.append(change); });
  }
  channel->subscribe([&heard](RealtimeSubscribeStatus status, const QString& error) { heard.onStatus(status, error); });
  return channel;
}

TEST_F(RealtimeTest, ChangesMadeElsewhereArriveAndSurviveAGatewayRestart) {
  RestartableGateway gateway(backend());
  const QString gatewayUrl = gateway.start();
  ASSERT_FALSE(gatewayUrl.isEmpty());
  // The listening client keeps the address it was built with, so the restart must reuse this port.
  const quint16 port = quint16(QUrl(gatewayUrl).port());

  const QString email = uniqueEmail();
  const QString password = QStringLiteral("pass-word-8");
  auto writer = newClient("writer");
  const QString owner = signUpAndIn(*writer, email, password);
  auto listener = newClient("listener", gatewayUrl);
  // The account was created through the shared backend; this gateway accepts it because it has the
  // same database and token secret.
  runTask(listener->auth().signInWithPassword(email, password));

  Heard heard;
  RealtimeChannel* channel = listen(*listener, owner, heard);
  // Writing before the join is confirmed could lose the event.
  ASSERT_TRUE(waitUntil([&] { return heard.subscribed == 1; })) << heard.lastError.toStdString();

  const QString first = QUuid::createUuid().toString(QUuid::WithoutBraces);
  runTask(writer->from("roles").upsert(oneRole(first, owner, "First"), "id"));
  ASSERT_TRUE(waitUntil([&] { return heard.hasRecord(first); }));
  EXPECT_EQ(heard.changes.last().eventType, "INSERT");
  EXPECT_EQ(heard.changes.last().table, "roles");
  EXPECT_EQ(heard.changes.last().newRecord.value("name").toString(), "First");

  // An update reports the old row beside the new one.
  runTask(writer->from("roles").upsert(oneRole(first, owner, "Renamed"), "id"));
  // The upsert meets an existing id and so becomes an update. `last()` is valid because the insert
  // is already in the list.
  ASSERT_TRUE(waitUntil([&] { return heard.changes.last().eventType == "UPDATE"; }));
  EXPECT_EQ(heard.changes.last().newRecord.value("name").toString(), "Renamed");
  EXPECT_EQ(heard.changes.last().oldRecord.value("id").toString(), first);

  // Another owner's change is not heard.
  auto stranger = newClient("stranger");
  const QString strangerUid = signUpAndIn(*stranger, uniqueEmail(), QStringLiteral("pass-word-9"));
  const QString foreign = QUuid::createUuid().toString(QUuid::WithoutBraces);
  runTask(stranger->from("roles").upsert(oneRole(foreign, strangerUid, "Theirs"), "id"));

  // The connection drops and comes back: the channel joins again by itself.
  gateway.stop();
  // The client must have noticed the drop before the gateway returns; otherwise the count of 2
  // below would not follow a seen disconnect.
  ASSERT_TRUE(waitUntil([&] { return !channel->isJoined(); }));
  ASSERT_EQ(gateway.start(port), gatewayUrl);
  ASSERT_TRUE(waitUntil([&] { return heard.subscribed == 2; }));

  const QString second = QUuid::createUuid().toString(QUuid::WithoutBraces);
  runTask(writer->from("roles").upsert(oneRole(second, owner, "Second"), "id"));
  ASSERT_TRUE(waitUntil([&] { return heard.hasRecord(second); }));
  // Searches everything collected before and after the restart for the stranger's row.
  EXPECT_FALSE(heard.hasRecord(foreign));

  // After removal nothing more arrives, and a destroyed context is never called.
  runTask(listener->removeChannel(channel));
  const qsizetype before = heard.changes.size();
  const QString third = QUuid::createUuid().toString(QUuid::WithoutBraces);
  runTask(writer->from("roles").upsert(oneRole(third, owner, "Third"), "id"));
  Heard probe;  // a second listener proves the event was sent meanwhile
  RealtimeChannel* probeChannel = listen(*writer, owner, probe);
  ASSERT_TRUE(waitUntil([&] { return probe.subscribed == 1; }));
  // Written once the probe is subscribed. When the probe has this row, the removed channel's list
  // must still have its old size, so neither the third nor the fourth row reached it.
  const QString fourth = QUuid::createUuid().toString(QUuid::WithoutBraces);
  runTask(writer->from("roles").upsert(oneRole(fourth, owner, "Fourth"), "id"));
  ASSERT_TRUE(waitUntil([&] { return probe.hasRecord(fourth); }));
  EXPECT_EQ(heard.changes.size(), before);
  runTask(writer->removeChannel(probeChannel));
}

// Puts two listeners on one channel and destroys the context of one after the join. The insert
// matches both filters, "*" and "INSERT", so the surviving listener shows that the event did
// arrive.
TEST_F(RealtimeTest, ListenersOfADestroyedContextAreNotCalled) {
  const QString email = uniqueEmail();
  auto writer = newClient("writer");
  const QString owner = signUpAndIn(*writer, email, QStringLiteral("pass-word-10"));

  auto gone = std::make_unique<Heard>();
  Heard kept;
  RealtimeChannel* channel = writer->channel("access-control:" + owner);
  // A plain pointer, so the callback itself does nothing to keep the list alive; only the
  // destroyed context stops it from being called.
  QList<RealtimeChange>* goneChanges = &gone->changes;
  channel->onPostgresChanges("*", "public", "roles", "owner_uid=eq." + owner, &gone->context,
                             [goneChanges](const RealtimeChange& change) { goneChanges->append(change); });
  channel->onPostgresChanges("INSERT", "public", "roles", "owner_uid=eq." + owner, &kept.context,
                             [&kept](const RealtimeChange& change) { kept.changes.append(change); });
  channel->subscribe([&kept](RealtimeSubscribeStatus status, const QString& error) { kept.onStatus(status, error); });
  ASSERT_TRUE(waitUntil([&] { return kept.subscribed == 1; })) << kept.lastError.toStdString();
  gone.reset();  // the callback would now write into freed memory if it ran

  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  runTask(writer->from("roles").upsert(oneRole(id, owner, "Only"), "id"));
  ASSERT_TRUE(waitUntil([&] { return kept.hasRecord(id); }));
  runTask(writer->removeChannel(channel));
}

}  // namespace

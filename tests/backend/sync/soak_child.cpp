/*
 * Carries one planned kill across two processes: the soak packs a device's folder, sign-in, clock
 * offset and stopping point into a line of JSON, and the child rebuilds the device from it, loads
 * its books and runs one sync or one random write. Either run ends in a READY line on stdout and
 * an endless sleep, reached from a failed request, from a row change or after the work is done.
 * The keys written by toJson and read by runSoakChild must stay the same, since a key that is
 * missing reads as an empty or default value.
 */
#include "soak_child.h"

#include "soak_actions.h"

#include <QJsonDocument>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Stdout to a pipe is buffered, so without the flush READY would stay in this process while it
// sleeps. The calling thread never gets back from here, so a transaction it has open stays open
// and no destructor tidies up.
[[noreturn]] void soakReadyToBeKilled() {
  std::fputs("READY\n", stdout);
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Counts the row changes of the running transaction; stops the process at the planned one.
struct SoakRowChangeTrap {
  int changes = 0;
  int stopAt = 1;
};

// SQLite calls this while the changing statement is still running, on the connection the hook was
// set on. With stopAt at 3, two row changes pass and the third one never returns to SQLite.
void soakOnRowChange(void* context, int, const char*, const char*, sqlite3_int64) {
  auto* trap = static_cast<SoakRowChangeTrap*>(context);
  if (++trap->changes >= trap->stopAt) soakReadyToBeKilled();
}

}  // namespace

QString SoakKillPlan::toJson(const QString& backendUrl, const QByteArray& anonKey, const SoakDevice& device) const {
  // The seed travels as text because a JSON number is read as a double, which is exact for whole
  // numbers only up to 2^53; a rounded seed would draw another write.
  QJsonObject plan{{QStringLiteral("url"), backendUrl},
                   {QStringLiteral("anonKey"), QString::fromUtf8(anonKey)},
                   {QStringLiteral("folder"), device.folder()},
                   {QStringLiteral("name"), device.name},
                   {QStringLiteral("offset"), double(device.clockOffsetSeconds)},
                   {QStringLiteral("kind"), kind},
                   {QStringLiteral("pattern"), QString::fromUtf8(pattern)},
                   {QStringLiteral("rowChanges"), rowChanges},
                   {QStringLiteral("seed"), QString::number(seed)},
                   {QStringLiteral("tag"), tag}};
  const SoakIdentity& identity = device.identity();
  if (identity.staff) {
    plan.insert(QStringLiteral("staff"), QJsonObject{{QStringLiteral("ownerUid"), identity.staff->ownerUid},
                                                     {QStringLiteral("userId"), identity.staff->userId},
                                                     {QStringLiteral("token"), identity.staff->token}});
  } else {
    plan.insert(QStringLiteral("email"), identity.email);
    plan.insert(QStringLiteral("password"), identity.password);
  }
  return QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact));
}

void runSoakChild(const QJsonObject& json) {
  DeviceClock clock;
  clock.setOffset(qint64(json.value(QStringLiteral("offset")).toDouble()));
  CuttingProxy proxy{QUrl(json.value(QStringLiteral("url")).toString())};
  const QByteArray anonKey = json.value(QStringLiteral("anonKey")).toString().toUtf8();
  const QString folder = json.value(QStringLiteral("folder")).toString();
  std::unique_ptr<Device> device;
  // An owner's plan has no staff key, which reads as an empty object; that alone chooses the way
  // of signing in here and the owner flag of the writer below.
  const QJsonObject staff = json.value(QStringLiteral("staff")).toObject();
  if (staff.isEmpty()) {
    device = std::make_unique<Device>(proxy.url(), json.value(QStringLiteral("email")).toString(),
                                      json.value(QStringLiteral("password")).toString(), anonKey, folder);
  } else {
    const StaffLogin login{.ownerUid = staff.value(QStringLiteral("ownerUid")).toString(),
                           .userId = staff.value(QStringLiteral("userId")).toString(),
                           .token = staff.value(QStringLiteral("token")).toString()};
    device = std::make_unique<Device>(proxy.url(), login, anonKey, folder);
  }
  AppServices& app = device->services();
  app.state.bindUser(device->userId, false);
  runTask(app.state.refreshLocalState(), 60000);

  if (json.value(QStringLiteral("kind")).toString() == QLatin1String("sync")) {
    // Armed only after sign-in and loading, so that a request of theirs holding the pattern can't
    // stop the child too early.
    proxy.failRequests(json.value(QStringLiteral("pattern")).toString().toUtf8(), CuttingProxy::Failure::LostAnswer);
    proxy.onFailure = [] { soakReadyToBeKilled(); };
    runTask(app.sync.syncAndReport(device->owner, false), 120000);
  } else {
    SoakRowChangeTrap trap;
    trap.stopAt = json.value(QStringLiteral("rowChanges")).toInt(1);
    sqlite3_update_hook(app.database.open().handle(), soakOnRowChange, &trap);
    std::mt19937_64 random(json.value(QStringLiteral("seed")).toString().toULongLong());
    SoakActions actions(random, nullptr, json.value(QStringLiteral("tag")).toString());
    const SoakWriter writer{.books = app.state,
                            .owner = staff.isEmpty(),
                            .userId = device->userId,
                            .name = json.value(QStringLiteral("name")).toString()};
    actions.writeOnce(writer);
  }
  soakReadyToBeKilled();
}

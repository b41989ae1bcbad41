#include "realtime_hub.h"

#include <QJsonDocument>
#include <utility>

namespace {

constexpr int kStaffSweepMilliseconds = 60 * 1000;

// Changes of these tables can end a staff session (deactivation, deletion, a new role).
bool isAccessTable(const QString& table) {
  static const QStringList tables = {"app_users", "roles", "role_permissions", "user_permission_overrides",
                                     "user_devices"};
  return tables.contains(table);
}

}  // namespace

RealtimeHub::RealtimeHub(PgConnection& db, Catalogue& catalogue, QByteArray jwtSecret, QObject* parent)
    : QObject(parent), db_(db), catalogue_(catalogue), jwtSecret_(std::move(jwtSecret)) {
  connect(&feed_, &ChangeFeed::changed, this, &RealtimeHub::onChange);
  connect(&feed_, &ChangeFeed::credentialsChanged, this, &RealtimeHub::revalidateStaff);
  connect(&staffSweep_, &QTimer::timeout, this, [this] { revalidateStaff({}); });
  staffSweep_.start(kStaffSweepMilliseconds);
}

RealtimeHub::~RealtimeHub() {
  // Sessions release their channels' counts as they go, while the tally is still there.
  qDeleteAll(std::exchange(sessions_, {}));
}

bool RealtimeHub::start(QString* error) { return feed_.start(error); }

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket) {
  auto* session = new RealtimeSession(std::move(socket), jwtSecret_, db_, channels_, this);
  sessions_.insert(session);
  connect(session, &RealtimeSession::closed, this, [this](RealtimeSession* s) {
    sessions_.remove(s);
    s->deleteLater();
  });
}

void RealtimeHub::endSession(const QString& sessionId) {
  for (RealtimeSession* s : std::as_const(sessions_)) s->endSignInSession(sessionId);
}

void RealtimeHub::revalidateStaff(const QString& ownerUid) {
  QSet<QByteArray> tokens;
  for (const RealtimeSession* s : std::as_const(sessions_)) tokens.unite(s->staffTokens(ownerUid));
  const QHash<QByteArray, QString> refused = refusedStaffTokens(tokens, db_);
  if (refused.isEmpty()) return;
  for (RealtimeSession* s : std::as_const(sessions_)) s->endRefusedStaff(refused);
}

void RealtimeHub::onChange(const FeedChange& change) {
  if (sessions_.isEmpty()) return;
  const QJsonObject record = QJsonDocument::fromJson(change.recordJson).object();
  const QJsonObject oldRecord = QJsonDocument::fromJson(change.oldRecordJson).object();
  QJsonArray columns;
  if (change.schema == "public") {
    try {
      if (const auto table = catalogue_.table(change.table))
        for (const ColumnInfo& c : table->columns) columns.append(QJsonObject{{"name", c.name}, {"type", c.type}});
    } catch (const PgException&) {
      // Column types are informative only; the change still goes out.
    }
  }
  // Who of the staff listening may read the change is asked once per change, for all of them
  // together, and only when a staff channel would receive it.
  QSet<QString> awaiting;
  for (const RealtimeSession* s : std::as_const(sessions_))
    awaiting.unite(s->staffUsersAwaiting(change, record, oldRecord));
  const QSet<QString> reading = staffUsersReading(change, record, oldRecord, awaiting, db_);
  for (RealtimeSession* s : std::as_const(sessions_)) s->deliver(change, record, oldRecord, columns, reading);
  if (change.schema == "public" && isAccessTable(change.table) && !change.ownerUid.isEmpty())
    revalidateStaff(change.ownerUid);
}

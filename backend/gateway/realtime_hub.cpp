#include "realtime_hub.h"

#include <QJsonDocument>

RealtimeHub::RealtimeHub(PgConnection& db, Catalogue& catalogue, QByteArray jwtSecret, QObject* parent)
    : QObject(parent), db_(db), catalogue_(catalogue), jwtSecret_(std::move(jwtSecret)) {
  connect(&feed_, &ChangeFeed::changed, this, &RealtimeHub::onChange);
}

bool RealtimeHub::start(QString* error) { return feed_.start(error); }

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket) {
  auto* session = new RealtimeSession(std::move(socket), jwtSecret_, db_, this);
  sessions_.insert(session);
  connect(session, &RealtimeSession::closed, this, [this](RealtimeSession* s) {
    sessions_.remove(s);
    s->deleteLater();
  });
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
  for (RealtimeSession* s : std::as_const(sessions_)) s->deliver(change, record, oldRecord, columns);
}

/*
 * Turns PostgreSQL notifications into Qt signals. Connecting subscribes to both channels and
 * watches the connection's socket; when it becomes readable, the pending notifications are
 * drained, change ids are read back as rows in one query, and credential owners are signalled
 * directly. A lost connection drops the socket watcher and starts a timer that retries until
 * connecting and listening both succeed.
 */
#include "change_feed.h"

#include <QDebug>
#include <libpq-fe.h>

ChangeFeed::ChangeFeed(QObject* parent) : QObject(parent) {
  reconnectTimer_.setInterval(1000);
  connect(&reconnectTimer_, &QTimer::timeout, this, [this] {
    if (connectAndListen(nullptr)) reconnectTimer_.stop();
  });
}

// A failure here is only reported to the caller; the retry timer starts when an established
// connection is lost.
bool ChangeFeed::start(QString* error) { return connectAndListen(error); }

bool ChangeFeed::connectAndListen(QString* error) {
  // The watcher is tied to the old connection's socket, so it goes before the connection is opened
  // again.
  notifier_.reset();
  if (!connection_.open(error)) return false;
  try {
    connection_.exec("LISTEN realtime_feed");
    connection_.exec("LISTEN realtime_credentials");
  } catch (const PgException& e) {
    if (error) *error = QString::fromUtf8(e.error().message);
    return false;
  }
  notifier_ = std::make_unique<QSocketNotifier>(PQsocket(connection_.raw()), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &ChangeFeed::onReadable);
  return true;
}

void ChangeFeed::onReadable() {
  PGconn* conn = connection_.raw();
  if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
    qWarning("realtime: change feed connection lost, reconnecting");
    notifier_.reset();
    reconnectTimer_.start();
    return;
  }
  // Reading the rows may bring in further notifications, which the socket will not announce again.
  for (;;) {
    // Each pass gathers a batch, and the loop ends only on a pass that found no usable change id
    // and no owner.
    QList<qint64> ids;
    QStringList owners;
    while (PGnotify* n = PQnotifies(conn)) {
      if (QByteArray(n->relname) == "realtime_credentials") {
        owners.append(QString::fromUtf8(n->extra));
        PQfreemem(n);
        continue;
      }
      bool ok = false;
      const qint64 id = QByteArray(n->extra).toLongLong(&ok);
      if (ok) ids.append(id);
      PQfreemem(n);
    }
    if (!ids.isEmpty()) deliver(ids);
    // Several notifications for one owner in a pass give one signal.
    owners.removeDuplicates();
    for (const QString& owner : owners) emit credentialsChanged(owner);
    if (ids.isEmpty() && owners.isEmpty()) return;
  }
}

void ChangeFeed::deliver(const QList<qint64>& ids) {
  // Builds a PostgreSQL array literal: ids 7 and 9 give "{7,9}". A size above 1 means an id
  // already follows the brace.
  QByteArray list = "{";
  for (qint64 id : ids) list += (list.size() > 1 ? "," : "") + QByteArray::number(id);
  list += "}";
  try {
    const PgResult rows = connection_.exec(
        "SELECT id, schema_name, table_name, upper(op), coalesce(record::text, 'null'), coalesce(old_record::text, "
        "'null'),"
        " coalesce(owner_uid, ''), coalesce(user_id, ''),"
        " to_char(created_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"
        " FROM realtime_feed.changes WHERE id = ANY ($1::bigint[]) ORDER BY id",
        {list});
    for (int r = 0; r < rows.rowCount(); ++r) {
      emit changed(FeedChange{rows.value(r, 0).toLongLong(), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3),
                              rows.value(r, 4), rows.value(r, 5), rows.text(r, 6), rows.text(r, 7), rows.text(r, 8)});
    }
  } catch (const PgException& e) {
    qWarning("realtime: reading changes failed: %s", e.error().message.constData());
  }
}

#pragma once

#include "pg_connection.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

// One row of realtime_feed.changes, as the realtime channels deliver it.
struct FeedChange {
  qint64 id = 0;
  QString schema;
  QString table;
  QString type;              // "INSERT", "UPDATE" or "DELETE"
  QByteArray recordJson;     // "null" when absent
  QByteArray oldRecordJson;  // "null" when absent
  QString ownerUid;
  QString userId;
  QString commitTimestamp;
};

// Listens on the database's "realtime_feed" notifications over a connection of its own and
// reads each announced change row by id; "realtime_credentials" notifications (a staff
// credential or session changed, payload: its owner uid) are passed on as they come.
// Reconnects when the connection drops.
class ChangeFeed : public QObject {
  Q_OBJECT
public:
  explicit ChangeFeed(QObject* parent = nullptr);
  bool start(QString* error);

signals:
  void changed(const FeedChange& change);
  void credentialsChanged(const QString& ownerUid);

private:
  bool connectAndListen(QString* error);
  void onReadable();
  void deliver(const QList<qint64>& ids);

  PgConnection connection_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer reconnectTimer_;
};

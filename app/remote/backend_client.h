#pragma once

#include "async/task.h"
#include "remote/auth_client.h"
#include "remote/backend_transport.h"
#include "remote/downloader.h"
#include "remote/realtime_client.h"
#include "remote/storage_client.h"
#include "remote/table_request.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

// The client of the hosted backend: tables and database functions (PostgREST), authentication
// with a session kept between runs, realtime channels and object storage, all under the session
// the client holds (or the anonymous key without one).
//
// The composition root builds the application's one client from the backend address and anonymous
// key the build supplies; tests build their own against a local backend.
class BackendClient {
public:
  struct Options {
    // A request that moves no byte for this long fails with a time-out.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(30)};
    std::chrono::milliseconds heartbeatInterval{std::chrono::seconds(30)};
    // Where the session is kept (required; SessionStore).
    QString sessionFile;
  };

  BackendClient(const QUrl& url, const QString& anonKey, Options options);
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  const QUrl& url() const { return transport_.baseUrl(); }
  const QString& anonKey() const { return transport_.anonKey(); }

  TableRequest from(const QString& table) { return TableRequest(*this, table); }
  // Calls the database function `name` with named parameters; returns its JSON answer (null for
  // a function without a result).
  Task<QJsonValue> rpc(QString name, QJsonObject params = {});

  AuthClient& auth() { return *auth_; }
  RealtimeClient& realtime() { return *realtime_; }
  RealtimeChannel* channel(const QString& name) { return realtime_->channel(name); }
  Task<void> removeChannel(RealtimeChannel* channel) { return realtime_->removeChannel(channel); }
  // A staff device has no sign-in session: its channels join with its staff session token, which
  // the backend checks as it checks the token on every call. Set while a staff session is bound
  // (open channels take it at once); none: the sign-in session's token, else the anonymous key.
  void setRealtimeStaffToken(std::optional<QString> token);
  StorageClient& storage() { return *storage_; }
  Downloader& downloader() { return *downloader_; }
  BackendTransport& transport() { return transport_; }

private:
  BackendTransport transport_;
  std::unique_ptr<AuthClient> auth_;
  std::unique_ptr<RealtimeClient> realtime_;
  std::unique_ptr<StorageClient> storage_;
  std::unique_ptr<Downloader> downloader_;
  std::optional<QString> realtimeStaffToken_;
};

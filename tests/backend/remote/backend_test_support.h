#pragma once

// Shared pieces of the backend client tests: a client per test against the local backend,
// unique accounts, and waiting for something that arrives through the event loop.

#include "async/awaiters.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "remote/backend_client.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class BackendClientTest : public ::testing::Test {
protected:
  static const LocalBackend& backend() { return LocalBackend::shared(); }

  void SetUp() override {
    ASSERT_TRUE(backend().isRunning()) << backend().error.toStdString();
    ASSERT_TRUE(dir_.isValid());
  }

  // A client of its own (its session kept in the file `sessionName`) against `url`, or the
  // shared local backend.
  std::unique_ptr<BackendClient> newClient(const QString& sessionName, const QString& url = {}) {
    BackendClient::Options options;
    options.requestTimeout = std::chrono::seconds(20);
    options.sessionFile = sessionPath(sessionName);
    return std::make_unique<BackendClient>(QUrl(url.isEmpty() ? backend().url : url),
                                           QString::fromUtf8(backend().anonKey), options);
  }
  QString sessionPath(const QString& name) const { return dir_.filePath(name); }

  static QString uniqueEmail() {
    return QStringLiteral("owner-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
           QStringLiteral("@example.com");
  }

  // Creates an account and signs `client` in with it; returns the owner uid.
  static QString signUpAndIn(BackendClient& client, const QString& email, const QString& password) {
    runTask(client.auth().signUp(email, password));
    const AuthResponse response = runTask(client.auth().signInWithPassword(email, password));
    EXPECT_TRUE(response.user && response.session);
    return response.user ? response.user->id : QString();
  }

  // Runs the event loop until `condition` holds; fails the test when it does not within a
  // generous bound (a guard against hanging, not a timing check).
  static bool waitUntil(const std::function<bool()>& condition, int boundMs = 60000) {
    QDeadlineTimer deadline(boundMs);
    while (!condition()) {
      if (deadline.hasExpired()) return false;
      runTask(pause());
    }
    return true;
  }

private:
  static Task<> pause() { co_await delay(std::chrono::milliseconds(50)); }

  QTemporaryDir dir_;
};

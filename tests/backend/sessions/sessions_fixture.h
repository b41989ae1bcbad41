#pragma once

// An owner signed in on a device of its own, with a "viewer" role published, ready to issue
// staff credentials; staff devices are made per test. Every test starts with no failed claims
// counted, so the backend's guess limit only refuses where a test asks for it.

#include "backend/sessions/session_device.h"

#include <QTemporaryDir>
#include <libpq-fe.h>

#include <memory>

class SessionsTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    sql("DELETE FROM app_private.claim_attempts");
    owner = newDevice(ownerFolder);
    runTask(owner->client.auth().signUp(ownerEmail, ownerPassword));
    ownerUid = runTask(owner->signIn.signInWithEmailAndPassword(ownerEmail, ownerPassword)).uid;
    owner->credentials.setOwnerUid(ownerUid);
    Role viewer = Role::create(QStringLiteral("viewer"), QStringLiteral("Read-only access"));
    owner->store.upsertRole(viewer);
    runTask(owner->tables.pushRoles({viewer}));
    roleId = viewer.roleId;
  }

  static std::unique_ptr<SessionDevice> newDevice(QTemporaryDir& folder, SessionPeers* peers = nullptr) {
    EXPECT_TRUE(folder.isValid());
    return std::make_unique<SessionDevice>(folder.path(), peers);
  }

  CredentialRequest request(std::chrono::seconds validity = std::chrono::hours(24)) const {
    return {.email = std::nullopt,
            .validity = validity,
            .name = QStringLiteral("Counter staff"),
            .retailCustomerId = std::nullopt,
            .roleId = roleId};
  }

  // Runs one statement on the backend's database; the first value of its answer.
  static QString sql(const char* statement) {
    const LocalBackend& backend = LocalBackend::shared();
    const QByteArray conninfo =
        QString("host=%1 port=%2 user=postgres dbname=postgres").arg(backend.pgHost).arg(backend.pgPort).toUtf8();
    PGconn* db = PQconnectdb(conninfo.constData());
    EXPECT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    PGresult* r = PQexec(db, statement);
    const ExecStatusType status = PQresultStatus(r);
    EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) << PQerrorMessage(db);
    const QString value =
        status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    PQfinish(db);
    return value;
  }

  const QString ownerEmail = uniqueEmail();
  const QString ownerPassword = QStringLiteral("owner-pass-word");
  QString ownerUid;
  QString roleId;
  QTemporaryDir ownerFolder;
  std::unique_ptr<SessionDevice> owner;
};

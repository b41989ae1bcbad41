#pragma once

// A transaction on the local backend's database held open across a device's pull.

#include "common/local_backend.h"
#include "sync_device.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

// A transaction on the backend's database, held open until it commits (or the object goes).
class BackendTransaction {
public:
  BackendTransaction() {
    const LocalBackend& backend = LocalBackend::shared();
    const QByteArray conninfo =
        QString("host=%1 port=%2 user=postgres dbname=postgres").arg(backend.pgHost).arg(backend.pgPort).toUtf8();
    db_ = PQconnectdb(conninfo.constData());
    EXPECT_EQ(PQstatus(db_), CONNECTION_OK) << PQerrorMessage(db_);
    run("begin");
  }
  ~BackendTransaction() { PQfinish(db_); }
  BackendTransaction(const BackendTransaction&) = delete;
  BackendTransaction& operator=(const BackendTransaction&) = delete;

  // A party of the owner, stamped by a writer whose clock is `minutesBehind` behind.
  void insertParty(const QString& ownerUid, const QString& partyId, const QString& name, int minutesBehind) {
    const QByteArray statement =
        QString("insert into public.parties (party_id, owner_uid, name, updated_at) "
                "values ('%1', '%2', '%3', now() - interval '%4 minutes')")
            .arg(partyId, ownerUid, name)
            .arg(minutesBehind)
            .toUtf8();
    run(statement.constData());
  }
  // A live item of the owner, with nothing in stock.
  void insertItem(const QString& ownerUid, const QString& itemId, const QString& name) {
    const QByteArray statement =
        QString("insert into public.items (item_id, owner_uid, name, quantity, price) "
                "values ('%1', '%2', '%3', 0, 10)")
            .arg(itemId, ownerUid, name)
            .toUtf8();
    run(statement.constData());
  }
  void commit() { run("commit"); }

  // How many sessions of the backend's database wait for an advisory lock now (another
  // transaction holds it).
  static int sessionsWaitingForAdvisoryLocks() {
    BackendTransaction look;
    PGresult* result = PQexec(look.db_, "select count(*) from pg_stat_activity where wait_event = 'advisory'");
    const int waiting = PQresultStatus(result) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(result, 0, 0)).toInt() : -1;
    PQclear(result);
    return waiting;
  }

private:
  void run(const char* statement) {
    PGresult* result = PQexec(db_, statement);
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << statement << ": " << PQerrorMessage(db_);
    PQclear(result);
  }

  PGconn* db_ = nullptr;
};

// The earlier of two backend transactions writes first and commits after the device's pull; the
// later one commits before it. The pull brings the later row, the next pull the earlier one.
inline void expectRowOfATransactionRunningDuringAPullInTheNextPull(Device& device, const QString& earlierId,
                                                                    const QString& laterId) {
  BackendTransaction earlier;
  earlier.insertParty(device.owner, earlierId, "Earlier", 1);
  BackendTransaction later;
  later.insertParty(device.owner, laterId, "Later", 1);
  later.commit();

  ASSERT_TRUE(device.syncNow());
  EXPECT_TRUE(device.parties().contains(laterId));
  EXPECT_FALSE(device.parties().contains(earlierId));

  earlier.commit();
  ASSERT_TRUE(device.syncNow());
  EXPECT_EQ(device.parties().value(earlierId), "Earlier");
  EXPECT_EQ(device.parties().value(laterId), "Later");
}

#pragma once

// The local backend's database refusing one owner's writes to one table, through a trigger of the
// test's own, for as long as the object lives (or until `lift`). Programs that include this link
// PostgreSQL's client library.

#include "common/local_backend.h"

#include <QString>
#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>

class BackendRefusal {
public:
  // `table` and `ownerUid` come from the test itself, never from outside.
  BackendRefusal(const QString& table, const QString& ownerUid)
      : name_(QStringLiteral("test_refuse_") + QUuid::createUuid().toString(QUuid::Id128).left(12)), table_(table) {
    run(QStringLiteral("create function app_private.%1() returns trigger language plpgsql as $$ begin "
                       "if new.owner_uid = '%2' then raise exception 'refused by the test'; end if; "
                       "return new; end $$; "
                       "create trigger %1 before insert or update on public.%3 "
                       "for each row execute function app_private.%1()")
            .arg(name_, ownerUid, table_));
  }
  ~BackendRefusal() { lift(); }
  BackendRefusal(const BackendRefusal&) = delete;
  BackendRefusal& operator=(const BackendRefusal&) = delete;

  void lift() {
    if (lifted_) return;
    lifted_ = true;
    run(QStringLiteral("drop trigger %1 on public.%2; drop function app_private.%1()").arg(name_, table_));
  }

private:
  static void run(const QString& statement) {
    const LocalBackend& backend = LocalBackend::shared();
    const QByteArray conninfo =
        QString("host=%1 port=%2 user=postgres dbname=postgres").arg(backend.pgHost).arg(backend.pgPort).toUtf8();
    PGconn* db = PQconnectdb(conninfo.constData());
    EXPECT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    PGresult* result = PQexec(db, statement.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
    PQclear(result);
    PQfinish(db);
  }

  QString name_;
  QString table_;
  bool lifted_ = false;
};

#pragma once

// Telling a row the backend refused from a push that failed.
//
// A refusal is a definite answer about the data sent: the backend received the rows, understood
// the request and would not store them (a constraint, a value it does not take, a row it does
// not let this account write). Everything else is a failure of the attempt, not of the rows: no
// answer, a time-out, an expired or missing session, a server error. A refused row is held back
// and reported while the others go through; a failure fails the sync and keeps every row
// pending for the next one.

#include "async/task.h"
#include "base/date_time.h"

#include <QList>
#include <QString>
#include <exception>
#include <optional>

class TableGateway;

// A row (or, with an empty key, a whole table) that the sync could not carry, and why.
struct SyncRowIssue {
  QString table{};
  QString key{};
  QString reason{};
  // The row's update time.
  DateTime changedAt{};
  // Whether the row (every row of the table, with an empty key) stays to be sent again; false for
  // a set that is sent whole every time (the party balances): nothing to hold back.
  bool holdsCursor = true;
};

// Whether `error` is the backend's refusal of the data sent rather than a failed attempt.
bool isBackendRefusal(const std::exception& error);

// Pushes `records` with the gateway's `push` in one request. When the backend refuses it, the
// records are sent again in halves, and the halves of a refused half, down to single records:
// the refused records are returned, all others are stored (one bad row among thousands costs a
// few dozen requests, not thousands). Any failure that is not a refusal propagates.
template <class Record>
Task<QList<SyncRowIssue>> pushSparingRefused(QList<Record> records, TableGateway* tables,
                                             Task<> (TableGateway::*push)(QList<Record>)) {
  QList<SyncRowIssue> refused;
  if (records.isEmpty()) co_return refused;
  std::optional<QString> refusal;
  try {
    co_await (tables->*push)(records);
  } catch (const std::exception& error) {
    if (!isBackendRefusal(error)) throw;
    refusal = QString::fromUtf8(error.what());
  }
  if (!refusal) co_return refused;
  if (records.size() == 1) {
    SyncRowIssue issue;
    issue.table = QString::fromUtf8(Record::schema().backendTable().table);
    issue.key = Record::schema().keyOf(records.first());
    issue.reason = *refusal;
    issue.changedAt = Record::schema().updatedAtOf(records.first());
    refused.append(issue);
    co_return refused;
  }
  const qsizetype half = records.size() / 2;
  refused += co_await pushSparingRefused(records.first(half), tables, push);
  refused += co_await pushSparingRefused(records.sliced(half), tables, push);
  co_return refused;
}

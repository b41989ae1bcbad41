#pragma once

// The business rows one place holds (a device's books or the backend), reduced to what must agree
// between places: per table, each key's value (what the user wrote: names, quantities, amounts),
// whether it is deleted, and the row's fingerprint (value, review state and the stock flags).
// Rows are compared through these, so a difference reads as text.

#include "async/task.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class AppState;
class TableGateway;
struct Party;
struct Customer;
struct Sale;
struct Purchase;
struct Payment;

struct SoakRow {
  QString value{};
  bool deleted = false;
  QString fingerprint{};
};

// Table name -> key -> row.
using SoakTables = QMap<QString, QMap<QString, SoakRow>>;

// The user-written value of each kind of record, as the ledger of accepted writes records it.
QString soakValueOf(const Party& party);
QString soakValueOf(const Customer& customer);
QString soakValueOf(const Sale& sale);
QString soakValueOf(const Purchase& purchase);
QString soakValueOf(const Payment& payment);
QString soakAmountValue(double amount);

// The rows of the device's books, as its lists hold them.
SoakTables soakTablesOf(const AppState& books);
// The owner's rows as the backend holds them.
SoakTables soakBackendTables(TableGateway& tables, const QString& ownerUid);

// The live rows that differ between two places, one line each (a row live in one place and
// deleted or missing in the other included); rows whose "table:key" is in `skipped` are left out.
QStringList soakDifferences(const QString& leftName, const SoakTables& left, const QString& rightName,
                            const SoakTables& right, const QSet<QString>& skipped = {});

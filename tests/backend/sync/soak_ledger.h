#pragma once

// What the devices of the convergence soak accepted: every record a write created, each value a
// write gave it and which device wrote it, the owner's deletes and the review decisions. At the end
// the rows everyone holds must keep all of it: no accepted record missing, no confirmed delete
// undone, no live record holding a value nobody wrote, and a record only one device ever wrote
// (with no review decision on it) holding that device's last value.

#include "soak_rows.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class SoakLedger {
public:
  void written(const QString& table, const QString& key, const QString& value, const QString& device) {
    Entry& entry = entries_[table][key];
    entry.values.insert(value);
    entry.lastValue = value;
    entry.writers.insert(device);
  }
  void deleted(const QString& table, const QString& key) { entries_[table][key].deleted = true; }
  // An owner's decision on the record's review: its value may go back to an earlier one.
  void decided(const QString& table, const QString& key) { entries_[table][key].decided = true; }

  // Writes of a device killed in the middle of one (soak_child.h) are not in the ledger; those
  // that got done before the kill name themselves with this mark, and a value holding it counts
  // as written.
  void setKilledWriteMark(const QString& mark) { killedWriteMark_ = mark; }

  int acceptedRecords() const {
    int count = 0;
    for (const auto& table : entries_) count += int(table.size());
    return count;
  }

  // What `rows` (one place's final rows) break of the ledger, one line each; records whose
  // "table:key" is in `refused` (the backend refused a command on them) are left out.
  QStringList problemsWith(const QString& place, const SoakTables& rows, const QSet<QString>& refused = {}) const {
    QStringList problems;
    for (auto table = entries_.cbegin(); table != entries_.cend(); ++table) {
      const QMap<QString, SoakRow> held = rows.value(table.key());
      for (auto entry = table->cbegin(); entry != table->cend(); ++entry) {
        if (refused.contains(table.key() + QLatin1Char(':') + entry.key())) continue;
        const QString where = place + QLatin1Char(' ') + table.key() + QLatin1Char(' ') + entry.key();
        const auto row = held.constFind(entry.key());
        if (row == held.cend()) {
          if (!entry->values.isEmpty()) problems << where + QStringLiteral(": an accepted record is missing");
          continue;
        }
        if (entry->deleted && !row->deleted) problems << where + QStringLiteral(": a confirmed delete was undone");
        if (row->deleted || entry->values.isEmpty()) continue;
        const bool killedWrite = !killedWriteMark_.isEmpty() && row->value.contains(killedWriteMark_);
        if (!entry->values.contains(row->value) && !killedWrite)
          problems << where + QStringLiteral(": holds \"%1\", which no accepted write gave it").arg(row->value);
        else if (entry->writers.size() == 1 && !entry->decided && !killedWrite && row->value != entry->lastValue)
          problems << where + QStringLiteral(": holds \"%1\", not the last accepted \"%2\"").arg(row->value, entry->lastValue);
      }
    }
    return problems;
  }

private:
  struct Entry {
    QSet<QString> values{};
    QString lastValue{};
    QSet<QString> writers{};
    bool deleted = false;
    bool decided = false;
  };
  QMap<QString, QMap<QString, Entry>> entries_;
  QString killedWriteMark_;
};

#pragma once

// What the devices of the convergence soak accepted: every record a write created, each value a
// write gave it, which device wrote it, the owner's deletes and the review decisions, and the
// records a reset wiped. At the end the rows everyone holds must keep all of it: no accepted
// record missing, no confirmed delete undone, no wiped record back unless written again, no live
// record holding a value nobody wrote, and a record with no review decision on it holding the
// value of its last accepted write: of the writes of the owner's devices, which send their rows,
// the one the backend took last (seen on the backend after the step that sent it: an order no
// device's clock moves), and none of them lost on the way (every one the backend took, unless
// its device wrote the record again before sending it); of a staff device's writes, which go as
// commands in the order made, the last one made. A record both the owner's and a staff device
// wrote is held to one of its accepted values only (the backend stamps a command's row itself).

#include "soak_rows.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class SoakLedger {
public:
  void written(const QString& table, const QString& key, const QString& value, const QString& device, bool ownerDevice) {
    Entry& entry = entries_[table][key];
    entry.values.insert(value);
    entry.writers.insert(device);
    entry.lastValue = value;
    entry.staffWrote = entry.staffWrote || !ownerDevice;
    // A later write of the same device stands for its earlier unsent one.
    if (ownerDevice) entry.unsent.insert(device, value);
  }
  // Whether a write of an owner's device is still to be seen on the backend.
  bool awaitsBackend() const {
    for (const auto& table : entries_)
      for (const Entry& entry : table)
        if (!entry.unsent.isEmpty()) return true;
    return false;
  }
  // The backend's rows after a step: an owner's device's write the backend holds now was taken
  // by it in that step (one device acts at a time), after every write it took before.
  void sawBackend(const SoakTables& backend) {
    for (auto table = entries_.begin(); table != entries_.end(); ++table) {
      const QMap<QString, SoakRow> rows = backend.value(table.key());
      for (auto entry = table->begin(); entry != table->end(); ++entry) {
        if (entry->unsent.isEmpty()) continue;
        const auto row = rows.constFind(entry.key());
        if (row == rows.cend()) continue;
        for (auto write = entry->unsent.begin(); write != entry->unsent.end();) {
          if (write.value() != row->value) {
            ++write;
            continue;
          }
          entry->lastTaken = write.value();
          entry->taken = true;
          write = entry->unsent.erase(write);
        }
      }
    }
  }
  void deleted(const QString& table, const QString& key) { entries_[table][key].deleted = true; }
  // An owner's decision on the record's review: its value may go back to an earlier one.
  void decided(const QString& table, const QString& key) { entries_[table][key].decided = true; }
  // A reset wiped every record written so far: none may come back unless written again.
  void wipedByReset() {
    for (auto table = entries_.cbegin(); table != entries_.cend(); ++table)
      for (auto entry = table->cbegin(); entry != table->cend(); ++entry)
        wiped_.insert(table.key() + QLatin1Char(':') + entry.key());
    entries_.clear();
  }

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
    for (auto table = rows.cbegin(); table != rows.cend(); ++table)
      for (auto row = table->cbegin(); row != table->cend(); ++row) {
        const QString record = table.key() + QLatin1Char(':') + row.key();
        if (!row->deleted && wiped_.contains(record) && !entries_.value(table.key()).contains(row.key()))
          problems << place + QLatin1Char(' ') + record + QStringLiteral(": a record the reset wiped came back");
      }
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
        else if (!entry->decided && !killedWrite && !entry->expected().isNull() && row->value != entry->expected())
          problems << where + QStringLiteral(": holds \"%1\", not the last accepted \"%2\" (writers: %3)")
                                  .arg(row->value, entry->expected(),
                                       QStringList(entry->writers.values()).join(QLatin1Char(',')));
        if (!entry->decided && !entry->staffWrote && !killedWrite)
          for (auto write = entry->unsent.cbegin(); write != entry->unsent.cend(); ++write)
            problems << where + QStringLiteral(": %1 wrote \"%2\", which never reached the backend")
                                    .arg(write.key(), write.value());
      }
    }
    return problems;
  }

private:
  struct Entry {
    QSet<QString> values{};
    QString lastValue{};
    QSet<QString> writers{};
    bool staffWrote = false;
    // The owner's devices' writes not seen on the backend yet, by device.
    QMap<QString, QString> unsent{};
    // The owner's devices' write the backend took last.
    bool taken = false;
    QString lastTaken{};

    // The value the record must hold in the end; null when any accepted one will do.
    QString expected() const {
      if (!staffWrote) return taken ? lastTaken : QString();
      return writers.size() == 1 ? lastValue : QString();
    }
    bool deleted = false;
    bool decided = false;
  };
  QMap<QString, QMap<QString, Entry>> entries_;
  QSet<QString> wiped_;
  QString killedWriteMark_;
};

#pragma once

// What this device knows of the owner's party balances on the backend. The balances go to the
// backend as the owner's whole set, which on a large shop costs as much as the shop has parties;
// an owner's sync sends them only when the set here differs from the one the backend was last
// known to hold: the set this device last sent, or the one it made of balances pulled from the
// backend while it owed nothing. The set is remembered by a digest of its party ids and
// balances, under a progress key (sync_keys.h) that goes with a wipe of the owner's data.

#include "records/party_balance_entry.h"
#include "sync/pulled_rows.h"

#include <QByteArray>
#include <QList>

class PinnedWriter;

namespace party_balance_mark {

// One digest per set: the newest entry per trimmed party id counts, times and order do not.
QByteArray digestOf(const QList<PartyBalanceEntry>& entries);

// Whether `entries` (the writer's owner's set here) differ from the set last known to be on the
// backend; with none known, they do.
bool differs(const PinnedWriter& writer, const QList<PartyBalanceEntry>& entries);

// Remembers `sent` as the backend's set.
void rememberSent(const PinnedWriter& writer, const QList<PartyBalanceEntry>& sent);

// Stores pulled rows as savePulledRows does. When the balances here were the backend's known set
// before, the set they make with the pulled balances is remembered: it came from the backend,
// so nothing of it is owed. `sentUpTo`: as savePulledRows takes it.
QList<SyncRowIssue> saveFollowingBalances(const PinnedWriter& writer, TableRows& rows, std::int64_t sentUpTo);

}  // namespace party_balance_mark

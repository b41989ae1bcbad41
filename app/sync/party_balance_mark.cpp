/*
 * Decides whether the owner's party balances must be sent, by comparing a digest of the set here
 * with the digest stored under the owner's key. rememberSent writes that digest after a push, and
 * saveFollowingBalances moves it along when pulled balances are stored.
 */
#include "sync/party_balance_mark.h"

#include "store/local_storage_service.h"
#include "sync/pinned_writer.h"
#include "sync/sync_keys.h"

#include <QCryptographicHash>
#include <QMap>

namespace party_balance_mark {

namespace {

QList<PartyBalanceEntry> storedEntries(LocalStorageService& store) { return store.loadAllPartyBalanceEntriesForSync(); }

std::optional<QString> remembered(LocalStorageService& store, const QString& ownerUid) {
  return store.loadAppSetting(sync_keys::partyBalancesSent(ownerUid));
}

}  // namespace

QByteArray digestOf(const QList<PartyBalanceEntry>& entries) {
  // Sorted by party id, which makes the digest independent of list order. The pointers refer into
  // `entries`.
  QMap<QString, const PartyBalanceEntry*> newest;
  for (const PartyBalanceEntry& entry : entries) {
    const QString party = entry.partyId.trimmed();
    auto kept = newest.find(party);
    if (kept == newest.end()) newest.insert(party, &entry);
    else if (!(entry.updatedAt < (*kept)->updatedAt)) *kept = &entry;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (auto it = newest.cbegin(); it != newest.cend(); ++it) {
    hash.addData(it.key().toUtf8());
    // The separators keep neighbouring values apart: without them party "A1" with balance 2 and
    // party "A" with 12 would both hash as "A12".
    hash.addData(QByteArrayView("\x1f"));
    hash.addData(QByteArray::number(it.value()->balance, 'g', 17));
    hash.addData(QByteArrayView("\x1e"));
  }
  return hash.result().toHex();
}

bool differs(const PinnedWriter& writer, const QList<PartyBalanceEntry>& entries) {
  const std::optional<QString> known =
      writer.withOwner([&](LocalStorageService& store) { return remembered(store, writer.ownerUid()); });
  return !known || known->toLatin1() != digestOf(entries);
}

void rememberSent(const PinnedWriter& writer, const QList<PartyBalanceEntry>& sent) {
  const QString digest = QString::fromLatin1(digestOf(sent));
  writer.withOwner([&](LocalStorageService& store) {
    store.saveAppSetting(sync_keys::partyBalancesSent(writer.ownerUid()), digest);
  });
}

QList<SyncRowIssue> saveFollowingBalances(const PinnedWriter& writer, TableRows& rows, std::int64_t sentUpTo) {
  if (rows.partyBalanceEntries.isEmpty()) return savePulledRows(writer, rows, false, sentUpTo);
  // One synchronous step: no local write can come between the three reads and the save.
  const bool wasKnown = !differs(writer, writer.withOwner(storedEntries));
  QList<SyncRowIssue> issues = savePulledRows(writer, rows, false, sentUpTo);
  if (wasKnown) rememberSent(writer, writer.withOwner(storedEntries));
  return issues;
}

}  // namespace party_balance_mark

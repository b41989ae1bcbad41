#pragma once

// What each party is still owed: the live rows of its purchases (quantity × price) less what those
// rows paid, less its payments. Purchases, payments and parties pending delete count in no balance;
// a party pending delete is owed 0. Balances are not clamped: an overpaid party has a negative one.
//
// The balances live in three places kept in step here: a cache of all of them recomputed after the
// parties or purchases counter moved (payments raise the parties counter), the held map
// AppState::partyBalances, and its stored rows: one party's row after a change of that party, the
// whole map after a load.

#include "state/versioned_cache.h"
#include "store/purchase_store.h"
#include "sync/write_context.h"

#include <QString>

class AppState;

class PartyBalanceBook {
public:
  explicit PartyBalanceBook(AppState& state);

  // The party's balance from the cache (0 for a blank or unknown id), also put into the held map.
  double partyBalance(const QString& partyId);
  // One party's balance from the held purchases and payments.
  double computeLocalBalance(const QString& partyId) const;
  void calculateLocalBalance(const QString& partyId);
  // Every balance in one pass; ids as stored, parties need not exist.
  PartyBalanceMap computeAllPartyBalances() const;

  // ---- Inside a running write ----

  // Recomputes one party (a missing or deleted party loses its entry) and stores that party's row.
  void updatePartyBalance(const WriteContext& write, const QString& partyId);
  // Stores `balances` as the held map.
  void saveBalances(const WriteContext& write, PartyBalanceMap balances);

  // ---- The derived-state refresh after a load (under the load's turn) ----

  // Drops the entries of parties that are gone or deleted, and stores the map when any went.
  void cleanupDeletedPartyBalances();
  // Recomputes every party's entry in memory; the refresh stores the map afterwards.
  void updateAllBalances();

private:
  AppState& state_;
  VersionedCache<PartyBalanceMap> cache_;
};

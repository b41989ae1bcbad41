/*
 * Works out what is owed to parties from the held purchases and payments, either for one party
 * through the held indexes or for all in a single pass. Both ways apply the same counting rule and
 * must be changed together, or a party's figure would depend on which path produced it. The single
 * form serves updates within a write; the full pass feeds the cache and the refresh after a load.
 * Methods that store balances do so before they replace the held map.
 */
#include "state/party_balance_book.h"

#include "state/app_state.h"
#include "state/held_changes.h"
#include "store/local_storage_service.h"

#include <QSet>
#include <utility>

namespace {

bool countsInBalances(bool deleted, int reviewStatus) { return !deleted && !isPendingDelete(reviewStatus); }

struct PurchaseSums {
  double bought = 0;
  double paid = 0;
};

// Deleted lines add to neither sum. Lines of 10 × 5 with 20 paid and a deleted 3 × 4 give bought
// 50 and paid 20, so the purchase adds 30 to the balance.
PurchaseSums sumsOf(const Purchase& purchase) {
  PurchaseSums sums;
  for (const PurchaseLine& line : purchase.lines) {
    if (line.deleted) continue;
    sums.bought += line.quantity * line.price;
    sums.paid += line.paidAmount;
  }
  return sums;
}

}  // namespace

PartyBalanceBook::PartyBalanceBook(AppState& state)
    : state_(state),
      cache_({&state.partiesVersion, &state.purchasesVersion}, [this] { return computeAllPartyBalances(); }) {}

double PartyBalanceBook::computeLocalBalance(const QString& partyId) const {
  const QString id = partyId.trimmed();
  if (id.isEmpty()) return 0;
  const QList<Party>& parties = state_.parties;
  // Checked first, so a party pending delete is owed 0 whatever its purchases say. An id with no
  // held party is still summed.
  for (const qsizetype i : state_.heldIndexes.parties.positions(parties, 0, id))
    if (isPendingDelete(parties.at(i).reviewStatus)) return 0;
  double balance = 0;
  const QList<Purchase>& purchases = state_.purchases;
  for (const qsizetype i : state_.heldIndexes.purchases.positions(purchases, HeldIndexes::purchaseByParty, id)) {
    const Purchase& purchase = purchases.at(i);
    if (!countsInBalances(purchase.deleted, purchase.reviewStatus)) continue;
    const PurchaseSums sums = sumsOf(purchase);
    balance += sums.bought - sums.paid;
  }
  const QList<Payment>& payments = state_.payments;
  for (const qsizetype i : state_.heldIndexes.payments.positions(payments, 0, id)) {
    const Payment& payment = payments.at(i);
    // Payments may take the balance below zero: 30 still owed on purchases less a payment of 40
    // gives -10.
    if (countsInBalances(payment.deleted, payment.reviewStatus)) balance -= payment.amount;
  }
  return balance;
}

void PartyBalanceBook::calculateLocalBalance(const QString& partyId) {
  state_.partyBalances.insert(partyId, computeLocalBalance(partyId));
}

PartyBalanceMap PartyBalanceBook::computeAllPartyBalances() const {
  // Gathered up front so that each purchase and payment needs just a set lookup instead of a
  // search through the parties.
  QSet<QString> pendingDelete;
  for (const Party& party : std::as_const(state_.parties))
    if (isPendingDelete(party.reviewStatus)) pendingDelete.insert(party.partyId);
  const auto counts = [&](const QString& partyId, bool deleted, int reviewStatus) {
    return countsInBalances(deleted, reviewStatus) && !partyId.isEmpty() && !pendingDelete.contains(partyId);
  };
  PartyBalanceMap balances;
  for (const Purchase& purchase : std::as_const(state_.purchases)) {
    if (!counts(purchase.partyId, purchase.deleted, purchase.reviewStatus)) continue;
    const PurchaseSums sums = sumsOf(purchase);
    // The first access to a party creates its entry at 0, so parties with no counted records get
    // no entry.
    balances[purchase.partyId] += sums.bought - sums.paid;
  }
  for (const Payment& payment : std::as_const(state_.payments))
    if (counts(payment.partyId, payment.deleted, payment.reviewStatus)) balances[payment.partyId] -= payment.amount;
  return balances;
}

double PartyBalanceBook::partyBalance(const QString& partyId) {
  const QString id = partyId.trimmed();
  if (id.isEmpty()) return 0;
  const double balance = cache_.value().value(id, 0.0);
  state_.partyBalances.insert(id, balance);
  return balance;
}

void PartyBalanceBook::saveBalances(const WriteContext& write, PartyBalanceMap balances) {
  write.commit([&] { state_.storage().savePartyBalances(balances); });
  // Moved only after the commit, whose lambda refers to `balances`; if the store throws, the held
  // map is unchanged.
  state_.partyBalances = std::move(balances);
}

void PartyBalanceBook::updatePartyBalance(const WriteContext& write, const QString& partyId) {
  const QList<Party>& parties = state_.parties;
  const HeldPositions& positions = state_.heldIndexes.parties.positions(parties, 0, partyId);
  const Party* found = positions.isEmpty() ? nullptr : &parties.at(positions.first());
  // One optional drives both steps below: no value removes the party from the store and the held
  // map alike.
  const std::optional<double> balance =
      !found || found->deleted ? std::nullopt : std::optional<double>(computeLocalBalance(partyId));
  write.commit([&] { state_.storage().savePartyBalance(partyId, balance); });
  HeldChanges::set(write, state_.partyBalances, partyId, balance);
}

void PartyBalanceBook::cleanupDeletedPartyBalances() {
  QSet<QString> live;
  for (const Party& party : std::as_const(state_.parties))
    if (!party.deleted && !party.partyId.trimmed().isEmpty()) live.insert(party.partyId.trimmed());
  PartyBalanceMap kept = state_.partyBalances;
  bool removed = false;
  for (auto it = kept.begin(); it != kept.end();) {
    if (live.contains(it.key())) {
      ++it;
    } else {
      it = kept.erase(it);
      removed = true;
    }
  }
  // With nothing dropped, the store is not written at all.
  if (!removed) return;
  state_.storage().savePartyBalances(kept);
  state_.partyBalances = std::move(kept);
}

void PartyBalanceBook::updateAllBalances() {
  // Called by the refresh after a load; a failure keeps the held map as it was.
  try {
    PartyBalanceMap all = computeAllPartyBalances();
    // Hands the fresh result to the cache, so the full pass need not be repeated for the next
    // balance asked for.
    cache_.seed(all);
    // Built on a copy and swapped in at the end, so a failure halfway cannot leave a mix of old
    // and new balances.
    PartyBalanceMap balances = state_.partyBalances;
    for (const Party& party : std::as_const(state_.parties)) {
      if (party.deleted) {
        balances.remove(party.partyId);
        continue;
      }
      const QString id = party.partyId.trimmed();
      // A party without counted records still gets an entry, at 0.
      balances.insert(party.partyId, id.isEmpty() ? 0.0 : all.value(id, 0.0));
    }
    state_.partyBalances = std::move(balances);
  } catch (...) {
  }
}

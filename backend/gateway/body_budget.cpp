/*
 * Keeps running totals of request body bytes held in memory and decides whether more may be added.
 * A take tests the limits before it changes any counter, so a refusal leaves nothing to undo. A
 * give subtracts from the same counters, so its holder must have the address, caller and large
 * flag the bytes were taken under.
 */
#include "body_budget.h"

BodyBudget::Verdict BodyBudget::take(const BodyHolder& holder, qint64 bytes) {
  if (byAddress_.value(holder.address) + bytes > kPerAddress) return Verdict::CallerShareSpent;
  if (holder.isAnonymous() && anonymousByAddress_.value(holder.address) + bytes > kAnonymousPerAddress)
    return Verdict::CallerShareSpent;
  if (!holder.isAnonymous() && byCaller_.value(holder.caller) + bytes > kPerCaller) return Verdict::CallerShareSpent;
  if (total_ + bytes > kTotal) return Verdict::Busy;
  // The sum includes small bodies: a large one is refused once the total would pass 768 - 64 = 704
  // MiB.
  if (holder.large && total_ + bytes > kTotal - kSmallReserve) return Verdict::Busy;
  if (holder.large && holder.isAnonymous() && anonymousLarge_ + bytes > kAnonymousLarge) return Verdict::Busy;

  total_ += bytes;
  if (holder.large && holder.isAnonymous()) anonymousLarge_ += bytes;
  charge(byAddress_, holder.address, bytes);
  if (holder.isAnonymous()) charge(anonymousByAddress_, holder.address, bytes);
  else charge(byCaller_, holder.caller, bytes);
  return Verdict::Granted;
}

void BodyBudget::give(const BodyHolder& holder, qint64 bytes) {
  if (bytes == 0) return;
  total_ -= bytes;
  if (holder.large && holder.isAnonymous()) anonymousLarge_ -= bytes;
  charge(byAddress_, holder.address, -bytes);
  if (holder.isAnonymous()) charge(anonymousByAddress_, holder.address, -bytes);
  else charge(byCaller_, holder.caller, -bytes);
}

void BodyBudget::charge(QHash<QString, qint64>& held, const QString& key, qint64 bytes) {
  // An entry is dropped at zero, so the tables hold only keys with bytes outstanding.
  qint64& value = held[key];
  value += bytes;
  if (value <= 0) held.remove(key);
}

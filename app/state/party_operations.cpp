/*
 * Creates, renames and deletes parties and settles the owner's review of staff edits. A public
 * method packs its arguments into a command and submits it to the write frame; the command's local
 * step checks the permission, validates, stores and then lets the held lists follow. For updates
 * and deletes a staff rule may put a review form of the command in place of the plain one.
 * Purchases and payments carry a copy of the party's name, so a rename rewrites them too, and a
 * delete takes the payments along but is refused while live purchases remain.
 */
#include "state/party_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "domain/validators.h"
#include "state/app_state.h"
#include "state/held_records.h"
#include "state/restore_on_failure.h"
#include "state/write_rights.h"
#include "store/local_storage_service.h"
#include "sync/row_codec.h"

#include <algorithm>

namespace {

const QString kPartyKind = QStringLiteral("party");

// Creation has no party id to give yet, so its command names the party by name; an update lists
// the id and the new name.
QString partyNamePart(const QString& name) { return QStringLiteral("partyName:") + name; }

QString sanitisedPhone(const QString& phone) { return Validators::sanitizeString(phone, 20); }

void requireValidName(const QString& name) {
  if (std::optional<QString> problem = Validators::validatePartyName(name)) throw ArgumentError(*problem);
}

// Writes the party's new name into every record of the party (deleted ones too) and returns those.
template <class R>
QList<R> renameParty(QList<R>& records, const QString& partyId, const QString& name, const DateTime& now) {
  // Changes the list it is given, so callers pass a copy of the held list and swap it in once the
  // store has accepted the returned records.
  QList<R> renamed;
  for (R& record : records) {
    if (record.partyId != partyId) continue;
    record.partyName = name;
    record.updatedAt = laterThan(record.updatedAt, now);
    renamed.append(record);
  }
  return renamed;
}

ArgumentError duplicateName(const QString& name) {
  return ArgumentError(QStringLiteral("Party \"") + name + QStringLiteral("\" already exists"));
}

}  // namespace

// Points into the held list, so the result must not be kept across a change of that list.
Party* PartyOperations::findLive(const QString& partyId) { return findHeld(state_.parties, &Party::partyId, partyId); }

Party* PartyOperations::findAny(const QString& partyId) {
  return findHeld(state_.parties, &Party::partyId, partyId, true);
}

bool PartyOperations::partyExists(const QString& name) const {
  const QString wanted = Validators::sanitizeString(name);
  // The match is exact and case-sensitive: "North Shop" and "north shop" are two names. A party
  // pending delete is not deleted yet and still occupies its name.
  return std::any_of(state_.parties.cbegin(), state_.parties.cend(),
                     [&](const Party& party) { return !party.deleted && party.name == wanted; });
}

QList<Party> PartyOperations::getParties() const {
  QList<Party> live;
  for (const Party& party : std::as_const(state_.parties))
    if (!party.deleted) live.append(party);
  // Newest first, then the latest update; the name decides only when both times are equal.
  std::stable_sort(live.begin(), live.end(), [](const Party& a, const Party& b) {
    if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
    if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
    return a.name < b.name;
  });
  return live;
}

// ---- Add ----

Task<> PartyOperations::addParty(QString name, QString phone, std::optional<WriteContext> within) {
  EngineWrite write{
      QStringLiteral("party.create"), {}, {partyNamePart(name)}, [this, name, phone](WriteContext context) {
        // The lambda is not a coroutine itself. It passes copies on to `addLocal`, which takes
        // them by value and so keeps them in its own frame across suspensions.
        return addLocal(std::move(context), name, phone);
      }};
  // The payload carries the text as entered; sanitising happens in the local step.
  write.payload.insert(QStringLiteral("name"), name);
  write.payload.insert(QStringLiteral("phone"), phone);
  co_await state_.writes().submit(std::move(within), std::move(write));
}

Task<> PartyOperations::addLocal(WriteContext write, QString name, QString phone) {
  state_.writes().requirePermission(PermissionKeys::kPartiesCreate);
  const QString cleanName = Validators::sanitizeString(name);
  requireValidName(cleanName);
  // Compared after sanitising, so two entries that differ only in what sanitising removes count as
  // the same name.
  if (partyExists(cleanName)) throw duplicateName(cleanName);
  Party party = Party::create(cleanName, sanitisedPhone(phone));
  PartyBalanceMap balances = state_.partyBalances;
  // A new party starts with an entry of 0, so the held map knows it before its first purchase or
  // payment.
  if (!balances.contains(party.partyId)) balances.insert(party.partyId, 0.0);

  // The commit below appends to the held list and replaces the balance map before it has finished,
  // so both must go back if a later step in it throws.
  RestoreOnFailure guard(state_.parties, state_.partyBalances);
  write.commit([&] {
    state_.storage().upsertParty(party);
    state_.parties.append(party);
    state_.partyBalanceBook.saveBalances(write, std::move(balances));
  });
  // Listeners are told only after the commit, so they do not react to a party that was not stored.
  state_.notifyPartyListChanged();
  state_.requestCloudSync();
  co_return;
}

// ---- Update ----

Task<> PartyOperations::updateParty(QString partyId, QString name, QString phone, std::optional<WriteContext> within) {
  // `stampPending`: a staff user's edit of their own party, which becomes a pending edit. The
  // stamp goes on the stored copy inside the local step, so a refused edit leaves no mark.
  const auto command = [this, partyId, name, phone](bool stampPending) {
    // Builds both forms of the command; they differ only in the flag handed to `updateLocal`, so
    // the staff form has the same payload as the plain one.
    EngineWrite write{QStringLiteral("party.update"),
                      {},
                      {QStringLiteral("party:") + partyId, partyNamePart(name)},
                      [this, partyId, name, phone, stampPending](WriteContext context) {
                        return updateLocal(std::move(context), partyId, name, phone, stampPending);
                      }};
    write.payload.insert(QStringLiteral("partyId"), partyId);
    write.payload.insert(QStringLiteral("name"), name);
    write.payload.insert(QStringLiteral("phone"), phone);
    return write;
  };
  WriteFrame& frame = state_.writes();
  StaffRule rule = [this, &frame, partyId, command]() -> std::optional<EngineWrite> {
    // Looked up when the rule runs, not when it is built, so it judges the party as held at that
    // time.
    const Party* held = findLive(partyId.trimmed());
    if (!held || !frame.requireEmployeeOwnershipOrOwner(*held, kPartyKind)) return std::nullopt;
    return command(true);
  };
  co_await frame.submit(std::move(within), command(false), std::move(rule));
}

Task<> PartyOperations::updateLocal(WriteContext write, QString partyId, QString name, QString phone,
                                    bool stampPending) {
  state_.writes().requirePermission(PermissionKeys::kPartiesUpdate);
  // An update that found nothing to do, such as one for an unknown party, asks for no sync.
  if (updateWithin(write, partyId, name, phone, stampPending)) state_.requestCloudSync();
  co_return;
}

// False means nothing was changed: a blank id, a name that is blank after sanitising, or no live
// party. An invalid or taken name throws instead. The permission is left to the callers.
bool PartyOperations::updateWithin(const WriteContext& write, const QString& partyId, const QString& name,
                                   const QString& phone, bool stampPending) {
  const QString id = partyId.trimmed();
  if (id.isEmpty()) return false;
  const QString cleanName = Validators::sanitizeString(name);
  if (cleanName.isEmpty()) return false;
  requireValidName(cleanName);
  Party* held = findLive(id);
  if (!held) return false;
  // The party would find its own name here, so the search runs only when the name changes;
  // otherwise editing just the phone would be refused as a duplicate.
  if (cleanName != held->name && partyExists(cleanName)) throw duplicateName(cleanName);

  const DateTime now = DateTime::now();
  Party party = *held;
  party.name = cleanName;
  party.phone = sanitisedPhone(phone);
  party.updatedAt = now;
  // Stamped after every check and on the copy, while the held party still has its old values.
  if (stampPending) state_.writes().stampPendingEdit(party);
  // From here on the work is done on copies. This also runs when only the phone changes, so the
  // party's purchases and payments are stored again then too.
  QList<Purchase> purchases = state_.purchases;
  QList<Purchase> renamedPurchases = renameParty(purchases, id, cleanName, now);
  QList<Payment> payments = state_.payments;
  QList<Payment> renamedPayments = renameParty(payments, id, cleanName, now);
  // The store goes first and the held lists follow below, so a failed commit leaves memory as it
  // was. The party is then looked up again instead of going through the earlier pointer.
  write.commit([&] {
    state_.storage().upsertParty(party);
    if (!renamedPurchases.isEmpty()) state_.storage().upsertPurchases(renamedPurchases);
    if (!renamedPayments.isEmpty()) state_.storage().upsertPayments(renamedPayments);
  });
  *findLive(id) = party;
  state_.purchases = std::move(purchases);
  state_.payments = std::move(payments);
  state_.notifyPartyListChanged();
  if (!renamedPurchases.isEmpty()) state_.notifyPurchasesChanged();
  return true;
}

// ---- Delete ----

std::optional<QString> PartyOperations::checkCanDeleteParty(const QString& partyId) const {
  // Gives the reason for refusing, or nullopt when the party may be deleted. A blank id gives
  // nullopt too, so callers must handle it themselves.
  const QString id = partyId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  bool hasPurchases = false;
  // A copy of the held list: the purchase checks below look purchases up through the list's
  // index, which may make itself again and let go of the data it shared with the list.
  const QList<Purchase> purchases = state_.purchases;
  for (const Purchase& purchase : purchases) {
    if (purchase.deleted || purchase.partyId != id) continue;
    hasPurchases = true;
    // Returns at the first purchase that cannot be deleted, so this reason wins over the general
    // one: with two live purchases of which only the second is blocked, the user is told about the
    // sale rows.
    if (state_.purchaseOperations.checkCanDeletePurchase(purchase.purchaseId))
      return QStringLiteral("Items already sold, please delete sale rows first.");
  }
  if (hasPurchases) return QStringLiteral("This party has purchases. Delete the purchases first.");
  return std::nullopt;
}

Task<> PartyOperations::deleteParty(QString partyId, std::optional<WriteContext> within) {
  EngineWrite write{
      QStringLiteral("party.delete"), {}, {QStringLiteral("party:") + partyId}, [this, partyId](WriteContext context) {
        return deleteLocal(std::move(context), partyId);
      }};
  write.payload.insert(QStringLiteral("partyId"), partyId);
  write.payload.insert(QStringLiteral("forceCascade"), false);
  WriteFrame& frame = state_.writes();
  const QString id = partyId.trimmed();
  // For a staff user's own party the delete becomes a review request; the callbacks passed on find
  // the party afresh, save it and announce it when they are called.
  StaffRule rule = [this, &frame, id]() -> std::optional<EngineWrite> {
    const Party* held = findLive(id);
    if (!held || !frame.requireEmployeeOwnershipOrOwner(*held, kPartyKind)) return std::nullopt;
    return frame.pendingDeleteRequest<Party>(
        QStringLiteral("party.review"), QStringLiteral("party:") + id, [this, id] { return findLive(id); },
        [this](Party& party) { state_.storage().upsertParty(party); }, [this] { state_.notifyPartyListChanged(); });
  };
  co_await frame.submit(std::move(within), std::move(write), std::move(rule));
}

Task<> PartyOperations::deleteLocal(WriteContext write, QString partyId) {
  state_.writes().requirePermission(PermissionKeys::kPartiesDelete);
  const QString id = partyId.trimmed();
  if (id.isEmpty()) co_return;
  // Asked again inside the local step, against the purchases held when the delete is carried out.
  // Once past this, no live purchase is left, so only payments need deleting along with the party.
  if (std::optional<QString> refusal = checkCanDeleteParty(id)) throw ArgumentError(*refusal);
  const Party* held = findLive(id);
  if (!held) co_return;

  const DateTime now = DateTime::now();
  Party party = *held;
  party.deleted = true;
  party.deletedAt = now;
  party.updatedAt = now;
  QList<Payment> payments = state_.payments;
  QList<Payment> deletedPayments;
  for (Payment& payment : payments) {
    // Payments deleted earlier are skipped and keep their own deletion time.
    if (payment.deleted || payment.partyId != id) continue;
    payment.deleted = true;
    payment.deletedAt = now;
    payment.updatedAt = laterThan(payment.updatedAt, now);
    deletedPayments.append(payment);
  }
  PartyBalanceMap balances = state_.partyBalances;
  balances.remove(id);

  // The held lists are replaced inside the commit, before the balances are saved; should that
  // fail, all three go back together.
  RestoreOnFailure guard(state_.parties, state_.payments, state_.partyBalances);
  write.commit([&] {
    state_.storage().upsertParty(party);
    if (!deletedPayments.isEmpty()) state_.storage().upsertPayments(deletedPayments);
    *findLive(id) = party;
    state_.payments = std::move(payments);
    state_.partyBalanceBook.saveBalances(write, std::move(balances));
  });
  state_.notifyPartyListChanged();
  state_.notifyPurchasesChanged();
  state_.notifySalesChanged();
  state_.notifyItemsChanged();
  state_.notifyExpenseChanged();
  state_.requestCloudSync();
}

// ---- Review decisions ----

Task<> PartyOperations::restoreParty(QString partyId) {
  requireReviewAuthority(state_);
  // Named before the await: GCC 12 destroys a lambda made inside a co_await expression twice.
  std::function<Party*()> find = [this, partyId] { return findAny(partyId); };
  std::function<void(Party&)> save = [this](Party& party) { state_.storage().upsertParty(party); };
  std::function<void()> notify = [this] { state_.notifyPartyListChanged(); };
  co_await state_.writes().restoreEntityPending<Party>(std::nullopt, std::move(find), std::move(save),
                                                       std::move(notify));
}

Task<> PartyOperations::revertPartyEdit(QString partyId) {
  requireReviewAuthority(state_);
  const Party* held = findAny(partyId);
  if (!held) co_return;
  // Decoded before any command is made, so an unreadable snapshot stops the revert with nothing
  // submitted.
  const Party snapshot = decodeRow<Party>(WriteFrame::decodeSnapshotOrThrow(held->preEditSnapshotJson, kPartyKind));
  EngineWrite write{QStringLiteral("party.update"),
                    {},
                    {QStringLiteral("party:") + partyId, partyNamePart(snapshot.name)},
                    [this, partyId, snapshot](WriteContext context) {
                      return revertLocal(std::move(context), partyId, snapshot.name, snapshot.phone);
                    }};
  write.payload.insert(QStringLiteral("partyId"), partyId);
  write.payload.insert(QStringLiteral("name"), snapshot.name);
  write.payload.insert(QStringLiteral("phone"), snapshot.phone);
  write.room = WriteRoom::reserve;  // a rejection of the staff edit
  co_await state_.writes().submit(std::nullopt, std::move(write));
}

Task<> PartyOperations::revertLocal(WriteContext write, QString partyId, QString name, QString phone) {
  state_.writes().requirePermission(PermissionKeys::kPartiesUpdate);
  // `updateWithin` already replaces the held lists while this outer commit is still running, so a
  // failure in the later steps needs them put back.
  RestoreOnFailure guard(state_.parties, state_.purchases, state_.payments);
  write.commit([&] {
    // The old name passes the duplicate check again: if another live party has taken it since the
    // edit, this throws and the review stays open.
    updateWithin(write, partyId, name, phone);
    Party* held = findAny(partyId);
    if (!held) return;
    // Copied after the update, so it carries the reverted name and phone; a copy taken earlier
    // would write the staff edit back.
    Party restored = *held;
    WriteFrame::leaveReview(restored);
    state_.storage().upsertParty(restored);
    *findAny(partyId) = restored;
  });
  state_.notifyPartyListChanged();
  state_.requestCloudSync();
  co_return;
}

#pragma once

// Parties, the suppliers purchases are bought from: add, rename (the new name is written into the
// party's purchases and payments), delete (with its payments, once its purchases are deleted), and
// the owner's restore and revert of a staff request.

#include "async/task.h"
#include "records/party.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <optional>

class AppState;

class PartyOperations {
public:
  explicit PartyOperations(AppState& state) : state_(state) {}

  // "party.create".
  Task<> addParty(QString name, QString phone, std::optional<WriteContext> within = std::nullopt);
  // "party.update"; a staff user's rename of their own party is stamped pending edit first. A blank
  // id or name changes nothing.
  Task<> updateParty(QString partyId, QString name, QString phone, std::optional<WriteContext> within = std::nullopt);
  // "party.delete"; a staff user's delete of their own party is a review request instead.
  Task<> deleteParty(QString partyId, std::optional<WriteContext> within = std::nullopt);
  // Need an owner or admin session.
  Task<> restoreParty(QString partyId);
  Task<> revertPartyEdit(QString partyId);

  // Whether a live party has exactly this (sanitised) name.
  bool partyExists(const QString& name) const;
  // The live parties, newest first.
  QList<Party> getParties() const;
  // Why the party cannot be deleted yet, or none.
  std::optional<QString> checkCanDeleteParty(const QString& partyId) const;

private:
  Task<> addLocal(WriteContext write, QString name, QString phone);
  Task<> updateLocal(WriteContext write, QString partyId, QString name, QString phone, bool stampPending);
  Task<> deleteLocal(WriteContext write, QString partyId);
  Task<> revertLocal(WriteContext write, QString partyId, QString name, QString phone);
  // The update's body inside a running write; false when nothing changed. `stampPending` makes the
  // stored copy a staff user's pending edit.
  bool updateWithin(const WriteContext& write, const QString& partyId, const QString& name, const QString& phone,
                    bool stampPending = false);
  Party* findLive(const QString& partyId);
  Party* findAny(const QString& partyId);

  AppState& state_;
};

#pragma once

// A staff device's push: its changed rows of twelve kinds in one call of the database function
// "push_owner_delta", and its party balances through "replace_party_balance_entries_for_qr".
// Sales, customer payments, customer prices and access records never travel here.
//
// A row the backend refuses (by name in its answer, or found by sending the rows again in halves
// when the backend refuses the delta as a whole for its data) is returned, and the others are
// stored. A refusal of the session (its token unknown, revoked or expired, its user deactivated)
// throws StateError "QR delta push rejected by server: " and the reason; a failed call throws the
// backend client's error. Either way nothing was refused for good: the rows stay pending.

#include "async/task.h"
#include "sync/pulled_rows.h"
#include "sync/push_refusal.h"
#include "sync/staff_credentials.h"

#include <optional>

class BackendClient;

// Sends the non-empty lists among parties, customers, items, purchases, payments, factory
// expenses, employees, attendance records, salary months, stock batches, stock movements and item
// edit history of `changes`; the other lists are not read. Nothing to send: no call.
Task<QList<SyncRowIssue>> pushOwnerDeltaForQR(BackendClient* client, const QString& ownerUid,
                                              const StaffCredentials& staff, const TableRows& changes);

// Replaces the owner's party balances by `entries`. Answers the refusal as an issue of the set
// (which holds no cursor back: the set is sent whole every time); fails as above otherwise.
Task<std::optional<SyncRowIssue>> replacePartyBalanceEntriesForQR(BackendClient* client, QString ownerUid,
                                                                  StaffCredentials staff,
                                                                  QList<PartyBalanceEntry> entries);

#pragma once

// The party list's decisions, without widgets: the search rule, the phone and balance lines,
// which purchase a party's sheet opens on, the add dialog's own checks and the messages that name
// a party.

#include "base/date_time.h"
#include "records/party.h"
#include "records/purchase.h"
#include "ui/kit/record_card.h"

#include <QList>
#include <QString>
#include <optional>

namespace PartyPageRules {

// The search as matched: the typed text trimmed and lower-cased.
QString searchQuery(const QString& typed);
// What the search matches: the name and the phone, lower-cased.
QStringList searchKeysOf(const Party& party);
// "Phone: 0300…" or "No phone".
QString phoneLine(const Party& party);
// "Pending Balance: 1250.50" in red while the party is owed anything; "No pending balance" in
// green otherwise, an overpaid party (a negative balance) included.
CardText balanceLine(double balance);

// The party's live purchase with the highest number (the first of equals in the list), if any.
std::optional<Purchase> latestPurchaseOf(const QList<Purchase>& purchases, const QString& partyId);
// The unsaved sheet a party without a live purchase starts on: number 1, dated `now`, no lines.
// Earlier deleted purchases do not move the number on.
Purchase newSheetFor(const Party& party, const DateTime& now);

// The add dialog's own refusal before the business state is asked: a blank name, or a live party
// with the sanitised name already (`sanitisedExists`).
std::optional<QString> addPartyRefusal(const QString& typedName, bool sanitisedExists);
// The message of a refused add, given the refusal's full text.
QString addPartyFailure(const QString& name, const QString& refusalText);

// "Party "Noor" already exists"
QString alreadyExistsMessage(const QString& name);
// "Party "Noor" added successfully"
QString addedMessage(const QString& name);
// "Delete "Noor" and all its purchases/payments?"
QString deleteQuestion(const QString& name);
// "Party "Noor" deleted"
QString deletedMessage(const QString& name);
// "No purchases yet for "Noor""
QString noPurchasesMessage(const QString& name);

}  // namespace PartyPageRules

#pragma once

// How a party shows as a card of the party list: a store avatar, the name, the phone line and the
// pending-balance line, the review tint; then the owner's review decisions or the staff badge for
// a party under review, else "Edit party" and "Delete party" as the session may; and the arrow
// that opens the party's purchase sheet (also a click on the card, or Enter).

#include "records/party.h"
#include "ui/access/listed_record_card.h"
#include "ui/kit/record_card.h"

#include <QIcon>

namespace PartyActions {
inline const QString kOpen = QStringLiteral("openPurchases");
inline const QString kEdit = QStringLiteral("editParty");
inline const QString kDelete = QStringLiteral("deleteParty");
}  // namespace PartyActions

using PartyCardRights = ListedRecordRights;

struct PartyCardIcons {
  QIcon store;
  // Made once, so an unchanged card compares equal.
  ListedRecordActions actions;
  static PartyCardIcons make();
};

namespace PartyCards {

RecordCard cardOf(const Party& party, double balance, const PartyCardRights& rights, const PartyCardIcons& icons);

}  // namespace PartyCards

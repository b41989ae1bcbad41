#pragma once

// The purchase module's first page: the owner's parties (the suppliers the business buys from),
// newest first, as painted cards (PartyCards) with the search in the title bar. A party is added,
// edited and deleted here, a staff user's pending change is decided by the owner on its card, and
// opening a party asks for its purchase sheet on the purchase it opens on (its live purchase with
// the highest number, or a new, unsaved number 1 for a user who may create purchases).
//
// Every change is an operation of the business state, run one at a time (runBusy) with its
// refusal shown as a snack bar; the list follows the parties', purchases' and permissions' changes
// in place, so the search, the current card and the scroll position stay.

#include "records/party.h"
#include "records/purchase.h"
#include "ui/kit/record_list_page.h"
#include "ui/purchases/party_cards.h"

class CustomerDialog;
class ReviewDecisions;

class PartyListPage : public RecordListPage {
  Q_OBJECT

public:
  using Services = PageServices;

  explicit PartyListPage(Services services, QWidget* parent = nullptr);

  // The page's operations, as its controls run them.
  Task<> addParty();
  Task<> editParty(QString partyId);
  Task<> deleteParty(QString partyId);
  void openParty(const QString& partyId);

  RecordListPanel* partyList() const { return recordList(); }

signals:
  // Open the purchase sheet of a party on `seed`: its latest purchase, or a new unsaved one.
  void purchaseSheetRequested(const Purchase& seed);

private:
  RecordListModel::Rows rows() const override;
  void act(const QString& partyId, const QString& action) override;
  Task<> addRecord() override { return addParty(); }
  void search(const QString& text) override;
  void refreshControls() override;
  const Party* liveParty(const QString& partyId) const;
  Task<> addFlow();
  Task<> saveNewParty(CustomerDialog* dialog);
  Task<> editFlow(Party party);
  Task<> deleteFlow(Party party);
  Task<> decide(QString partyId, QString action);

  const PartyCardIcons icons_;
  ReviewDecisions* decisions_;
};

/*
 * Fills a card with the review parts first, then edit and delete where the rights allow them, and
 * the open action last.
 */
#include "ui/access/listed_record_card.h"

void addListedRecordActions(RecordCard& card, int reviewStatus, const ListedRecordRights& rights,
                            const ListedRecordActions& actions) {
  // Outside a review the status passed is 0, whatever reviewStatus holds.
  addReviewParts(card, rights.underReview ? reviewStatus : 0, rights.staffSession, rights.deciding, actions.review);
  const bool editable = !rights.underReview && rights.changeable;
  if (editable && rights.mayUpdate) {
    CardAction edit = actions.edit;
    // While busy, the action stays on the card but is disabled.
    edit.enabled = !rights.busy;
    edit.key = Qt::Key_F2;
    card.actions.append(edit);
  }
  if (editable && rights.mayDelete) {
    CardAction remove = actions.remove;
    remove.enabled = !rights.busy;
    remove.key = Qt::Key_Delete;
    card.actions.append(remove);
  }
  card.actions.append(actions.open);
}

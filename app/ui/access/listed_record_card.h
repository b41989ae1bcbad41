#pragma once

// The actions of a listed record's card (a customer, a party) that a staff user may have changed:
// the owner's review decisions or the staff badge while the record is under review, else "Edit"
// (F2) and "Delete" (the Delete key) as the session may, and always the arrow that opens it.

#include "state/write_frame.h"
#include "ui/access/review_card_parts.h"
#include "ui/kit/record_card.h"

#include <QIcon>
#include <QString>

// What the session may do with one listed record right now.
struct ListedRecordRights {
  bool underReview = false;
  bool staffSession = false;
  // The session may change this record (the owner; a staff user only the records they created).
  bool changeable = false;
  bool mayUpdate = false;
  bool mayDelete = false;
  bool busy = false;
  bool deciding = false;
};

// The session's rights narrowed to one record: whether it is under review, whether this session
// may change it, and whether a decision on it runs.
template <class R>
ListedRecordRights rightsForRecord(const R& record, ListedRecordRights session, const WriteFrame& writes,
                                   bool deciding) {
  session.underReview = WriteFrame::isPendingReviewRecord(record);
  session.changeable = writes.canEmployeeModify(record);
  session.deciding = deciding;
  return session;
}

// The edit, delete and open actions of one kind of record: their names, icons and tooltips.
struct ListedRecordActions {
  CardAction edit;
  CardAction remove;
  CardAction open;
  ReviewCardIcons review;
};

void addListedRecordActions(RecordCard& card, int reviewStatus, const ListedRecordRights& rights,
                            const ListedRecordActions& actions);

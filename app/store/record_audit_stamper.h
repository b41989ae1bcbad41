#pragma once

#include "records/audited_record.h"

#include <QList>
#include <vector>

// Stamps the audit fields of records changed on this device from the actor of the running
// business mutation. Outside a mutation nothing is stamped.
class RecordAuditStamper {
public:
  // `isNew`: no stored row has the record's key. A new record gets the actor as creator where
  // a creator field holds no value (an empty text is a value and stays); every stamped record
  // gets the actor as last updater.
  static void stamp(AuditedRecord& record, bool isNew);

  template <class List>
  static void stampAll(List& records, bool isNew) {
    for (auto& record : records) stamp(record, isNew);
  }
};

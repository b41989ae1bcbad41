#pragma once

// What a sync sends: the rows this device changed and has not sent yet, in the order of its own
// changes (store/local_change_table.h), never chosen by comparing update times with a cursor of
// this device's clock. A row written while the clock stood behind an earlier sync's start, or
// stamped by a clock set forward and then back, goes like any other.

#include "sync/pulled_rows.h"

#include <cstdint>

class PinnedWriter;
class SyncCursorStore;

struct UnsentRows {
  // The writer's owner's rows of every table entered at or below the mark (the party balances, a
  // set sent whole, all of them).
  TableRows rows{};
  // The highest number of the change order when they were read.
  std::int64_t mark = 0;
};

// Reads the rows changed here and not sent yet, under the writer's owner.
UnsentRows readUnsentRows(const PinnedWriter& writer);

// Forgets, as sent, the rows of `sent` that the backend took: all but those `heldBack` names (a
// refused row, or every row of a table whose push failed). A row changed again after the mark
// stays to be sent.
void forgetSentRows(const PinnedWriter& writer, const TableRows& sent, std::int64_t mark,
                    const QList<SyncRowIssue>& heldBack);

// A store kept by a build that chose the rows to send by a time cursor holds no change order for
// the rows it changed after its last sync. Once per owner (the first sync of this build), enters
// the owner's rows that such a sync would still have sent: those updated after its push cursor
// (`staff`: a staff session's), or every row when no sync of the owner completed a full pull.
void enterRowsLeftByTimeCursor(const PinnedWriter& writer, SyncCursorStore& cursors, bool staff);

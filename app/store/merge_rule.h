#pragma once

#include "base/date_time.h"

// How a row received from the backend is judged against the stored row with its key.
// "Newer" means a strictly later update time, compared as instants to the microsecond.
enum class MergeRule {
  // Accepted when nothing is stored, or the stored row is live and the incoming row is a
  // tombstone or newer. A stored tombstone is never overwritten.
  TombstoneSafe,
  // Accepted when nothing is stored, or the incoming row is a tombstone (even over a stored
  // tombstone), or the stored row is live and the incoming live row is newer.
  TombstoneWins,
  // Accepted when nothing is stored or the incoming row is newer; deletion plays no part.
  NewerWins,
};

// The side of a merge decision that one row contributes.
struct MergeSide {
  bool deleted = false;
  DateTime updatedAt;
};

// Whether `incoming` replaces the live or deleted `stored` row under `rule`, given whether it is
// the later version of the two (`newer`).
inline bool mergeAcceptsVersion(MergeRule rule, const MergeSide& stored, bool incomingDeleted, bool newer) {
  switch (rule) {
    case MergeRule::TombstoneSafe:
      return !stored.deleted && (incomingDeleted || newer);
    case MergeRule::TombstoneWins:
      return incomingDeleted || (!stored.deleted && newer);
    case MergeRule::NewerWins:
      return newer;
  }
  return false;
}

// Whether `incoming` replaces `stored` (none: no stored row) under `rule`, the later version
// being the one with the later update time.
inline bool mergeAccepts(MergeRule rule, const MergeSide* stored, const MergeSide& incoming) {
  if (!stored) return true;
  return mergeAcceptsVersion(rule, *stored, incoming.deleted, incoming.updatedAt > stored->updatedAt);
}

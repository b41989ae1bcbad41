#pragma once

#include "base/optional_text.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// Shares the texts read in a load that repeat (device names, user ids, categories, item names):
// a text met again while it is still remembered comes back as the same shared QString instead of
// a fresh copy, so a hundred thousand records naming the same device hold one string. It
// remembers a bounded number of recent texts, one per slot of its hash; a new text takes the slot
// of an older one, so texts that never repeat (keys) cost nothing beyond the slots. The slots
// start few, so that reading one row costs little; a load makes room for its rows first.
//
// The slots of a large load span megabytes, so a look-up there costs two misses of the processor's
// cache (the slot, then its text). A text met more than once is also kept among a few recent
// ones, small enough to stay in the cache: the handful that recur in nearly every row (who entered
// it, on which device, the owner) are then found there. One pool serves one thread.
class TextPool {
public:
  // The text of well-formed UTF-8 bytes.
  QString text(QByteArrayView utf8);
  // The same text as an optional one; a remembered text comes back as the same shared node.
  OptionalText optionalText(QByteArrayView utf8);
  // Room for the texts of `rows` more records (the slots only grow, up to a bound).
  void expect(qsizetype rows);
  // Forgets every text and gives back the slots: after a large load, the texts it shared belong
  // to the records alone.
  void release();

private:
  struct Slot {
    std::size_t hash = 0;
    QString text;
    OptionalText optional;  // the same text, made when first asked for as an optional one
  };
  // The slot that keeps the text, or none when it goes unshared.
  Slot* slotFor(QByteArrayView utf8);
  // `count` slots, each kept text moved to its place there.
  void resize(std::size_t count);

  // The recent slot of `hash`.
  Slot& recentFor(std::size_t hash);

  std::vector<Slot> slots_;   // made on first use
  std::vector<Slot> recent_;  // copies of slots whose text was met again; made on first use
};

#pragma once

#include "base/optional_text.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// Shares the texts read in a load that repeat (device names, user ids, categories, item names):
// a text met again while it is still remembered comes back as the same shared QString instead of
// a fresh copy, so a hundred thousand records naming the same device hold one string. It
// remembers a fixed number of recent texts, one per slot of its hash; a new text takes the slot
// of an older one, so texts that never repeat (keys) cost nothing beyond the slots.
class TextPool {
public:
  // The text of well-formed UTF-8 bytes.
  QString text(QByteArrayView utf8);
  // The same text as an optional one; a remembered text comes back as the same shared node.
  OptionalText optionalText(QByteArrayView utf8);

private:
  struct Slot {
    std::size_t hash = 0;
    QString text;
    OptionalText optional;  // the same text, made when first asked for as an optional one
  };
  // The slot that keeps the text, or none when it goes unshared.
  Slot* slotFor(QByteArrayView utf8);

  std::vector<Slot> slots_;  // made on first use
};

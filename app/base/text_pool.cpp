#include "base/text_pool.h"

#include <QHashFunctions>
#include <algorithm>
#include <utility>

namespace {

// Room for the texts that recur through a large shop's load (the names and ids of tens of
// thousands of items, batches and customers) to keep a slot each: with a quarter of this, they
// kept taking each other's slots and every miss became a copy of its own. A pool starts with
// the least, and a load asks for two slots per row up to the most.
constexpr std::size_t kMostSlots = std::size_t(1) << 18;
constexpr std::size_t kFirstSlots = std::size_t(1) << 10;
// Recent slots: a few pages, which stay in the processor's cache through a load.
constexpr std::size_t kRecentSlots = std::size_t(1) << 9;

// A slot's `hash` keeps the text's hash with its two lowest bits standing for how often the
// text was met again lately (0 to 3). A text that is met again is kept against the texts that
// come once (keys): such a text takes a kept slot only after it has worn that count down, so a
// run of keys never pushes out the names and ids that repeat, and a kept text costs no copy.
constexpr std::size_t kUseBits = 3;

std::size_t hashPart(std::size_t value) { return value & ~kUseBits; }
std::size_t usePart(std::size_t value) { return value & kUseBits; }

// Whether `text` spells `utf8` (compared without converting when the bytes are ASCII).
bool spells(const QString& text, QByteArrayView utf8) {
  if (text.size() > utf8.size()) return false;
  const QChar* chars = text.constData();
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 0x80) return text == QString::fromUtf8(utf8);
    if (i >= text.size() || chars[i].unicode() != byte) return false;
  }
  return text.size() == utf8.size();
}

}  // namespace

QString TextPool::text(QByteArrayView utf8) {
  if (utf8.isEmpty()) return QString();  // as a decoded CBOR value gives it
  const Slot* slot = slotFor(utf8);
  return slot ? slot->text : QString::fromUtf8(utf8);
}

OptionalText TextPool::optionalText(QByteArrayView utf8) {
  if (utf8.isEmpty()) return OptionalText(QString());
  Slot* slot = slotFor(utf8);
  if (!slot) return OptionalText(QString::fromUtf8(utf8));
  if (!slot->optional) slot->optional = OptionalText(slot->text);
  return slot->optional;
}

void TextPool::expect(qsizetype rows) {
  std::size_t wanted = kFirstSlots;
  while (wanted < kMostSlots && wanted < std::size_t(std::max<qsizetype>(rows, 0)) * 2) wanted *= 2;
  if (wanted > slots_.size()) resize(wanted);
}

void TextPool::release() {
  slots_ = {};
  recent_ = {};
}

void TextPool::resize(std::size_t count) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(count));
  for (Slot& kept : old) {
    if (kept.text.isNull()) continue;
    Slot& slot = slots_[(kept.hash >> 2) & (count - 1)];
    if (slot.text.isNull() || usePart(slot.hash) < usePart(kept.hash)) slot = std::move(kept);  // the more used stays
  }
}

TextPool::Slot& TextPool::recentFor(std::size_t hash) {
  if (recent_.empty()) recent_.resize(kRecentSlots);
  // Bits the slots' index leaves out, so that texts sharing a slot do not share a recent one too.
  return recent_[(hash >> 40) & (kRecentSlots - 1)];
}

TextPool::Slot* TextPool::slotFor(QByteArrayView utf8) {
  if (slots_.empty()) slots_.resize(kFirstSlots);
  const std::size_t hash = hashPart(qHash(utf8));
  Slot& recent = recentFor(hash);
  if (recent.hash == hash && spells(recent.text, utf8)) return &recent;
  Slot& slot = slots_[(hash >> 2) & (slots_.size() - 1)];
  const std::size_t uses = usePart(slot.hash);
  if (hashPart(slot.hash) == hash && spells(slot.text, utf8)) {
    if (uses < kUseBits) slot.hash = hash | (uses + 1);
    // Met again: kept among the recent ones too (a text met once, such as a key, never is, so
    // a run of them leaves the recent ones alone).
    recent = slot;
    recent.hash = hash;
    return &recent;
  }
  if (uses > 0) {
    slot.hash = hashPart(slot.hash) | (uses - 1);  // the kept text wears down, the new one goes unshared
    return nullptr;
  }
  slot.hash = hash;
  slot.text = QString::fromUtf8(utf8);
  slot.optional.reset();
  return &slot;
}

#include "base/text_pool.h"

#include <QHashFunctions>

namespace {

constexpr std::size_t kSlots = std::size_t(1) << 16;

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
  if (slots_.empty()) slots_.resize(kSlots);
  const std::size_t hash = qHash(utf8);
  Slot& slot = slots_[hash & (kSlots - 1)];
  if (slot.hash == hash && spells(slot.text, utf8)) return slot.text;
  slot.hash = hash;
  slot.text = QString::fromUtf8(utf8);
  return slot.text;
}

#include "store/stored_id.h"

namespace {

constexpr qsizetype kTextSize = 36;
constexpr qsizetype kByteSize = 16;
// What follows an id at the start of a longer text kept in bytes.
constexpr char16_t kAfterId = u':';
constexpr char kDigits[] = "0123456789abcdef";

bool isHyphenAt(qsizetype i) { return i == 8 || i == 13 || i == 18 || i == 23; }

int lowerHexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

std::optional<QByteArray> storedIdBytes(QStringView text) {
  if (text.size() < kTextSize) return std::nullopt;
  const QStringView rest = text.mid(kTextSize);
  if (!rest.isEmpty() && (rest.front() != kAfterId || !rest.isValidUtf16())) return std::nullopt;
  QByteArray bytes(kByteSize, Qt::Uninitialized);
  int digits = 0;
  for (qsizetype i = 0; i < kTextSize; ++i) {
    const char16_t c = text[i].unicode();
    if (isHyphenAt(i)) {
      if (c != u'-') return std::nullopt;
      continue;
    }
    const int value = lowerHexValue(c);
    if (value < 0) return std::nullopt;
    if (digits % 2 == 0) bytes[digits / 2] = char(value << 4);
    else bytes[digits / 2] = char(bytes[digits / 2] | value);
    ++digits;
  }
  if (!rest.isEmpty()) bytes += rest.toUtf8();
  return bytes;
}

bool isStoredId(QByteArrayView bytes) {
  return bytes.size() == kByteSize || (bytes.size() > kByteSize && bytes[kByteSize] == char(kAfterId));
}

void storedIdUtf8(QByteArrayView bytes, char (&out)[36]) {
  qsizetype at = 0;
  for (qsizetype i = 0; i < kByteSize; ++i) {
    if (isHyphenAt(at)) out[at++] = '-';
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out[at++] = kDigits[byte >> 4];
    out[at++] = kDigits[byte & 0x0F];
  }
}

QString storedIdText(QByteArrayView bytes) {
  char utf8[kTextSize];
  storedIdUtf8(bytes, utf8);
  if (bytes.size() == kByteSize) return QString::fromLatin1(utf8, kTextSize);
  // Made whole at once: a text appended to would keep the room it grew by for as long as the
  // record holding it (a batch's source, held for every batch) lives.
  QByteArray whole;
  whole.reserve(kTextSize + bytes.size() - kByteSize);
  whole.append(utf8, kTextSize).append(bytes.sliced(kByteSize));
  return QString::fromUtf8(whole);
}

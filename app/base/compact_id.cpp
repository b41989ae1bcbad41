/*
 * Keeps an id text in a small byte buffer whose meaning is told by the tag kind_: plain
 * characters, a packed uuid, or the address of a heap QString. Both ways in, the QString
 * constructor and fromUtf8, try keepInPlace first and fall back to the heap text. Readers look at
 * kind_ before they touch the buffer, so the two must change together. Copies duplicate a heap
 * text, moves hand it over, and release() frees it.
 */
#include "base/compact_id.h"

#include <cstring>

namespace {

// Where the 32 hex digits of a uuid's text form stand; the dashes are at 8, 13, 18 and 23.
constexpr qsizetype kUuidTextSize = 36;
bool isUuidDash(qsizetype i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// The value of a hex digit of the given case, or -1.
int hexValue(char16_t c, bool upper) {
  // Decimal digits count in either case, so a uuid without letters fits the lower-case try and
  // gets that one form.
  if (c >= u'0' && c <= u'9') return c - u'0';
  const char16_t a = upper ? u'A' : u'a';
  if (c >= a && c <= a + 5) return c - a + 10;
  return -1;
}

}  // namespace

template <class CharAt>
bool CompactId::keepInPlace(qsizetype size, CharAt at) {
  // Characters are stored as single bytes, and in fromUtf8 a byte from 0x80 up is only part of a
  // character.
  for (qsizetype i = 0; i < size; ++i)
    if (at(i) >= 0x80) return false;
  if (size == kUuidTextSize) {
    // A uuid with its digits in one case; lower case first, as ids are made.
    for (const bool upper : {false, true}) {
      // Gathered apart from bytes_, so a try that fails halfway leaves no stray bits there.
      unsigned char packed[16] = {};
      int digits = 0;
      bool fits = true;
      for (qsizetype i = 0; i < size && fits; ++i) {
        if (isUuidDash(i)) {
          fits = at(i) == u'-';
          continue;
        }
        const int value = hexValue(at(i), upper);
        fits = value >= 0;
        // Even digits fill the high half of a byte and odd ones the low half: "a7" gives 0xA0,
        // then 0xA7.
        if (fits) packed[digits / 2] |= static_cast<unsigned char>(digits % 2 == 0 ? value << 4 : value);
        ++digits;
      }
      if (!fits) continue;
      std::memcpy(bytes_, packed, sizeof packed);
      kind_ = upper ? kUpperUuid : kLowerUuid;
      return true;
    }
  }
  if (size > kInlineLength) return false;
  for (qsizetype i = 0; i < size; ++i) bytes_[i] = char(at(i));
  // An empty text ends with kind_ 0, the state of a default-constructed id.
  kind_ = std::uint8_t(size);
  return true;
}

CompactId::CompactId(const QString& text) {
  const QChar* chars = text.constData();
  if (keepInPlace(text.size(), [chars](qsizetype i) { return chars[i].unicode(); })) return;
  // This id owns the new text from here on; release() deletes it.
  QString* held = new QString(text);
  std::memcpy(bytes_, &held, sizeof held);
  kind_ = kHeld;
}

CompactId CompactId::fromUtf8(QByteArrayView utf8) {
  CompactId id;
  const char* bytes = utf8.data();
  if (id.keepInPlace(utf8.size(), [bytes](qsizetype i) { return char16_t(static_cast<unsigned char>(bytes[i])); }))
    return id;
  return CompactId(QString::fromUtf8(utf8));
}

QString* CompactId::held() const {
  QString* text = nullptr;
  std::memcpy(&text, bytes_, sizeof text);
  return text;
}

CompactId::CompactId(const CompactId& other) {
  if (other.isHeld()) {
    QString* copy = new QString(*other.held());
    std::memcpy(bytes_, &copy, sizeof copy);
  } else {
    std::memcpy(bytes_, other.bytes_, kInline);
  }
  kind_ = other.kind_;
}

CompactId::CompactId(CompactId&& other) noexcept {
  std::memcpy(bytes_, other.bytes_, kInline);
  kind_ = other.kind_;
  other.kind_ = 0;  // a held text now belongs to this one
}

CompactId& CompactId::operator=(const CompactId& other) {
  if (this != &other) {
    // The copy is made first, so a failed allocation leaves the old value untouched.
    CompactId copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CompactId& CompactId::operator=(CompactId&& other) noexcept {
  if (this != &other) {
    // Must come before the buffer is overwritten, or the address of a held text would be lost.
    release();
    std::memcpy(bytes_, other.bytes_, kInline);
    kind_ = other.kind_;
    other.kind_ = 0;
  }
  return *this;
}

CompactId::~CompactId() { release(); }

void CompactId::release() {
  if (isHeld()) delete held();
  // Marks the id empty, so a second release() deletes nothing.
  kind_ = 0;
}

void CompactId::clear() { release(); }

QString CompactId::toString() const {
  if (isHeld()) return *held();
  if (!isUuid()) return QString::fromLatin1(bytes_, kind_);
  const char* digits = kind_ == kUpperUuid ? "0123456789ABCDEF" : "0123456789abcdef";
  QString text(kUuidTextSize, Qt::Uninitialized);
  QChar* out = text.data();
  int digit = 0;
  for (qsizetype i = 0; i < kUuidTextSize; ++i) {
    if (isUuidDash(i)) {
      out[i] = u'-';
      continue;
    }
    const auto byte = static_cast<unsigned char>(bytes_[digit / 2]);
    out[i] = QLatin1Char(digits[digit % 2 == 0 ? byte >> 4 : byte & 0x0F]);
    ++digit;
  }
  return text;
}

qsizetype CompactId::size() const {
  if (isHeld()) return held()->size();
  return isUuid() ? kUuidTextSize : qsizetype(kind_);
}

// Each text has one form (the same text is always kept the same way), so ids of different kinds
// are different texts.
bool operator==(const CompactId& a, const CompactId& b) {
  if (a.kind_ != b.kind_) return false;
  if (a.isHeld()) return *a.held() == *b.held();
  // Only the bytes in use are compared, since clear() and moves leave old ones behind.
  return std::memcmp(a.bytes_, b.bytes_, a.isUuid() ? 16 : a.kind_) == 0;
}

bool operator==(const CompactId& a, const QString& b) {
  if (a.isHeld()) return *a.held() == b;
  // Compared as text, so letter case counts.
  if (a.isUuid()) return a.toString() == b;
  return QLatin1StringView(a.bytes_, a.kind_) == b;
}

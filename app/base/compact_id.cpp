#include "base/compact_id.h"

#include <cstring>

namespace {

bool isAscii(QByteArrayView bytes) {
  for (const char byte : bytes)
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  return true;
}

bool isAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

}  // namespace

CompactId::CompactId(const QString& text) {
  if (text.size() <= qsizetype(kInline) && isAscii(text)) {
    for (qsizetype i = 0; i < text.size(); ++i) chars_[i] = char(text[i].unicode());
    size_ = std::uint8_t(text.size());
    return;
  }
  held_ = new QString(text);
  size_ = kHeld;
}

CompactId CompactId::fromUtf8(QByteArrayView utf8) {
  if (utf8.size() > qsizetype(kInline) || !isAscii(utf8)) return CompactId(QString::fromUtf8(utf8));
  CompactId id;
  std::memcpy(id.chars_, utf8.data(), std::size_t(utf8.size()));
  id.size_ = std::uint8_t(utf8.size());
  return id;
}

CompactId::CompactId(const CompactId& other) {
  if (other.isHeld()) {
    held_ = new QString(*other.held_);
  } else {
    std::memcpy(chars_, other.chars_, kInline);
  }
  size_ = other.size_;
}

CompactId::CompactId(CompactId&& other) noexcept {
  std::memcpy(static_cast<void*>(this), &other, sizeof(CompactId));
  other.size_ = 0;  // a held text now belongs to this one
}

CompactId& CompactId::operator=(const CompactId& other) {
  if (this != &other) {
    CompactId copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CompactId& CompactId::operator=(CompactId&& other) noexcept {
  if (this != &other) {
    release();
    std::memcpy(static_cast<void*>(this), &other, sizeof(CompactId));
    other.size_ = 0;
  }
  return *this;
}

CompactId::~CompactId() { release(); }

void CompactId::release() {
  if (isHeld()) delete held_;
  size_ = 0;
}

void CompactId::clear() { release(); }

QString CompactId::toString() const {
  if (isHeld()) return *held_;
  return QString::fromLatin1(chars_, size_);
}

qsizetype CompactId::size() const { return isHeld() ? held_->size() : qsizetype(size_); }

bool operator==(const CompactId& a, const CompactId& b) {
  if (a.isHeld() || b.isHeld()) return a.toString() == b.toString();
  return a.size_ == b.size_ && std::memcmp(a.chars_, b.chars_, a.size_) == 0;
}

bool operator==(const CompactId& a, const QString& b) {
  if (a.isHeld()) return *a.held_ == b;
  return QLatin1StringView(a.chars_, a.size_) == b;
}

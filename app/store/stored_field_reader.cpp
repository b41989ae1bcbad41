/*
 * Reads a CBOR body in place, moving one position forward through the bytes while a stack of
 * levels tracks what is left of each open container. Readers return false in two ways. A value of
 * another type is skipped and reading can go on, but bytes that cannot be read set failed_, which
 * nothing here clears and which makes atEnd false. Each item taken must be counted once, through
 * took, in the level it lies in. A container that was entered must be read to its end and then
 * left.
 */
#include "store/stored_field_reader.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

bool isAscii(QByteArrayView bytes) {
  for (const char byte : bytes)
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  return true;
}

bool isUtf8(QByteArrayView bytes) {
  if (isAscii(bytes)) return true;
  // Stateless makes a sequence cut off at the end an error, such as a lone C3 byte, instead of a
  // state kept for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString checked = decoder.decode(bytes);
  return !decoder.hasError();
}

// A CBOR negative integer is -1 - argument, that is -magnitude with the magnitude argument + 1;
// the magnitude 0 (wrapped) stands for -2^64. The decoded value takes that one as the integer 0;
// so does this reader, so that both read a row alike.
quint64 negativeMagnitude(quint64 argument) { return argument + 1; }
bool negativeFits(quint64 magnitude) { return magnitude <= quint64(std::numeric_limits<qint64>::max()) + 1; }
// The subtraction wraps in unsigned arithmetic and the cast brings the sign back: argument 4 gives
// magnitude 5, then 2^64 - 5, then -5. The magnitude 2^63 gives the lowest qint64, which could not
// be had by negating a positive one.
qint64 negativeInteger(quint64 magnitude) { return static_cast<qint64>(quint64(0) - magnitude); }

// The value of an IEEE half-precision number's bits.
double halfPrecision(unsigned bits) {
  const unsigned exponent = (bits >> 10) & 0x1F;
  const unsigned mantissa = bits & 0x3FF;
  double value = 0;
  // Exponent 0 has no implied leading bit; otherwise 1024 adds it. For 0x3C00 the exponent is 15
  // and the mantissa 0, so the value is 1024 * 2^-10 = 1.
  if (exponent == 0) value = std::ldexp(double(mantissa), -24);
  else if (exponent != 31) value = std::ldexp(double(mantissa + 1024), int(exponent) - 25);
  else value = mantissa == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  return (bits & 0x8000) ? -value : value;
}

// Deeper than any record the store writes: a body nested further is read through its decoded value.
constexpr int kDeepest = 32;

}  // namespace

StoredFieldReader::StoredFieldReader(QByteArrayView bytes, TextPool& pool)
    : at_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(at_ + bytes.size()), pool_(pool) {
  levels_.append(Level{1, true});  // the body is one item
}

bool StoredFieldReader::fail() {
  failed_ = true;
  return false;
}

// Reads the first byte of an item and the argument after it, and moves p past both. The bytes 19
// 01 00 give major 0 and info 25, so the size is 2 and the argument 256. An indefinite length also
// leaves the argument 0, so callers must look at info to tell it from a real 0.
bool StoredFieldReader::readHead(const unsigned char*& p, Head& head) {
  if (p >= end_) return fail();
  head.major = *p >> 5;
  head.info = *p & 0x1F;
  ++p;
  if (head.info < 24) {
    head.argument = head.info;
    return true;
  }
  if (head.info == kIndefinite) {
    head.argument = 0;
    return true;
  }
  if (head.info > 27) return fail();  // reserved
  const std::size_t size = std::size_t(1) << (head.info - 24);
  if (std::size_t(end_ - p) < size) return fail();
  switch (size) {
    case 1: head.argument = *p; break;
    case 2: head.argument = qFromBigEndian<quint16>(p); break;
    case 4: head.argument = qFromBigEndian<quint32>(p); break;
    default: head.argument = qFromBigEndian<quint64>(p); break;
  }
  p += size;
  return true;
}

// Checks an item while passing it, down to the UTF-8 of its texts, so damage inside a skipped
// field still fails the read. On failure p may be left inside the item.
bool StoredFieldReader::skipItem(const unsigned char*& p, int depth) {
  if (depth > kDeepest) return fail();
  Head head;
  if (!readHead(p, head)) return false;
  switch (head.major) {
    case kUnsigned:
    case kNegative:
      return head.info != kIndefinite || fail();
    case kBytes:
    case kText: {
      // Compared with the bytes left before p moves, so a huge length cannot carry the pointer
      // past the end.
      if (head.info == kIndefinite || head.argument > quint64(end_ - p)) return fail();
      const QByteArrayView bytes(reinterpret_cast<const char*>(p), qsizetype(head.argument));
      p += head.argument;
      return head.major == kBytes || isUtf8(bytes) || fail();
    }
    case kArray:
    case kMap: {
      if (head.info == kIndefinite) {
        // A map's keys and values come in pairs: a break after a key is damage.
        for (quint64 items = 0;; ++items) {
          if (p >= end_) return fail();
          if (*p == kBreak) {
            ++p;
            return (head.major == kArray || items % 2 == 0) || fail();
          }
          if (!skipItem(p, depth + 1)) return false;
        }
      }
      // Every element takes a byte at least: a count beyond the bytes left is damage.
      const quint64 left = quint64(end_ - p);
      if (head.argument > left || (head.major == kMap && head.argument > left / 2)) return fail();
      // Cannot overflow, as the test above keeps it within the bytes left: with 10 left, a map of
      // 5 pairs passes and one of 6 does not.
      const quint64 elements = head.major == kMap ? head.argument * 2 : head.argument;
      for (quint64 i = 0; i < elements; ++i)
        if (!skipItem(p, depth + 1)) return false;
      return true;
    }
    case kTag:
      // Fails the whole read, so readStoredBytes returns false and the row is left to decodedBody.
      return fail();
    default:  // simple values and floating-point numbers
      if (head.info == kFalse || head.info == kTrue || head.info == kNull) return true;
      if (head.info >= kHalf && head.info <= kDouble) return true;
      // A break byte standing where an item is due also ends here.
      return fail();
  }
}

bool StoredFieldReader::atEmptyMap() {
  if (!atMap()) return false;
  // Looks ahead on a copy, so the reader still stands on the map afterwards.
  const unsigned char* p = at_;
  Head head;
  if (!readHead(p, head)) return false;
  if (head.info != kIndefinite) return head.argument == 0;  // a length of 0, however it is written
  return p < end_ && *p == kBreak;
}

bool StoredFieldReader::atEnd() const { return !failed_ && at_ == end_; }

void StoredFieldReader::took() {
  Level& level = levels_.last();
  if (level.counted) --level.left;
}

// In a counted map, keys and values count separately. In an indefinite container, running out of
// bytes before the break is a failure, not an end.
bool StoredFieldReader::hasNext() {
  if (failed_) return false;
  const Level& level = levels_.last();
  if (level.counted) return level.left > 0;
  if (at_ >= end_) return fail();
  return *at_ != kBreak;
}

// Opens an array or map and pushes its level. On false no level was pushed, so leave must not be
// called; a value of another type has then been skipped.
bool StoredFieldReader::enterIf(unsigned major) {
  if (!atMajor(major)) {
    skip();
    return false;
  }
  Head head;
  if (!readHead(at_, head)) return false;
  // Must come before the new level is appended, because took counts in the last one.
  took();  // the container is one element of the one it lies in
  if (head.info == kIndefinite) {
    // Zero here means an unknown length, not an empty container.
    length_ = 0;
    levels_.append(Level{0, false});
    return true;
  }
  const quint64 left = quint64(end_ - at_);
  if (head.argument > left || (major == kMap && head.argument > left / 2)) return fail();
  length_ = qsizetype(head.argument);
  levels_.append(Level{major == kMap ? head.argument * 2 : head.argument, true});
  return true;
}

void StoredFieldReader::leave() {
  // The bottom level stands for the body itself and is never removed.
  if (failed_ || levels_.size() < 2) return;
  const Level level = levels_.last();
  levels_.removeLast();
  if (level.counted) {
    // Items left unread would put the position out of step with the outer level.
    if (level.left != 0) fail();
    return;
  }
  if (at_ >= end_ || *at_ != kBreak) {
    fail();
    return;
  }
  ++at_;
}

void StoredFieldReader::skip() {
  if (failed_) return;
  if (skipItem(at_, 0)) took();
}

// Lets skip find and check the extent of the item, then decodes a copy of just those bytes. After
// a failure the result is an undefined value.
QCborValue StoredFieldReader::readValue() {
  const unsigned char* start = at_;
  skip();
  if (failed_) return QCborValue();
  return QCborValue::fromCbor(QByteArray(reinterpret_cast<const char*>(start), at_ - start));
}

bool StoredFieldReader::readUtf8() {
  if (!atMajor(kText)) return fail();
  Head head;
  if (!readHead(at_, head)) return false;
  if (head.info == kIndefinite || head.argument > quint64(end_ - at_)) return fail();  // chunked or cut off
  // A view into the body, replaced by the next text read: a key must be compared or looked up
  // before its value is read.
  utf8_ = QByteArrayView(reinterpret_cast<const char*>(at_), qsizetype(head.argument));
  at_ += head.argument;
  took();
  return isUtf8(utf8_) || fail();
}

bool StoredFieldReader::readKey() {
  if (!atMajor(kText)) {
    skip();
    return false;
  }
  return readUtf8();
}

bool StoredFieldReader::keyIs(const QString& name) const {
  // A QString counts UTF-16 units and the view counts bytes, so they can be compared one by one
  // only for ASCII of equal length. Everything else goes through the decoded key.
  if (name.size() != utf8_.size() || !isAscii(utf8_)) return name == key();
  const QChar* chars = name.constData();
  for (qsizetype i = 0; i < utf8_.size(); ++i)
    if (chars[i].unicode() != static_cast<unsigned char>(utf8_[i])) return false;
  return true;
}

bool StoredFieldReader::readText(QString& out) {
  if (!readKey()) return false;  // the text's bytes, read and checked as a key's are
  out = pool_.text(utf8_);
  return true;
}

bool StoredFieldReader::readUniqueText(QString& out) {
  if (!readKey()) return false;
  out = utf8_.isEmpty() ? QString() : QString::fromUtf8(utf8_);  // empty as a decoded value gives it
  return true;
}

bool StoredFieldReader::readCompactId(CompactId& out) {
  if (!readKey()) return false;
  out = CompactId::fromUtf8(utf8_);
  return true;
}

// Unlike readBool or readInteger, leaves any other value where it is, so that readOptionalText can
// go on to read it as text.
bool StoredFieldReader::readNull() {
  if (!atSimple(kNull)) return false;
  ++at_;
  took();
  return true;
}

bool StoredFieldReader::readOptionalText(OptionalText& out) {
  if (readNull()) {
    out.reset();
    return true;
  }
  if (!readKey()) return false;
  out = pool_.optionalText(utf8_);
  return true;
}

bool StoredFieldReader::readBool(bool& out) {
  if (!atSimple(kFalse) && !atSimple(kTrue)) {
    skip();
    return false;
  }
  // Taken before the position moves, as atSimple looks at the current byte.
  out = atSimple(kTrue);
  ++at_;
  took();
  return true;
}

bool StoredFieldReader::readInteger(qint64& out) {
  if (!atMajor(kUnsigned) && !atMajor(kNegative)) {
    skip();
    return false;
  }
  Head head;
  if (!readHead(at_, head)) return false;
  if (head.info == kIndefinite) return fail();
  took();
  if (head.major == kUnsigned) {
    out = qint64(head.argument);
    // Above the qint64 range, as from 2^63 on, the result is false and out holds a wrapped number.
    // The item has been taken and the reader has not failed, so the next read stays in step.
    return head.argument <= quint64(std::numeric_limits<qint64>::max());
  }
  const quint64 magnitude = negativeMagnitude(head.argument);
  out = negativeInteger(magnitude);
  return negativeFits(magnitude);
}

// Takes integers as well as the three floating-point widths; a large integer is rounded to the
// nearest double.
bool StoredFieldReader::readNumber(double& out) {
  if (failed_ || at_ >= end_) return fail();
  const unsigned major = *at_ >> 5;
  const unsigned info = *at_ & 0x1F;
  const bool floating = major == kSimple && info >= kHalf && info <= kDouble;
  if (!floating && major != kUnsigned && major != kNegative) {
    skip();
    return false;
  }
  Head head;
  if (!readHead(at_, head)) return false;
  if (head.info == kIndefinite) return fail();
  took();
  if (major == kUnsigned) {
    out = double(head.argument);
  } else if (major == kNegative) {
    const quint64 magnitude = negativeMagnitude(head.argument);
    // Below the qint64 range the magnitude is converted unsigned and then negated, so the number
    // keeps its size instead of wrapping.
    out = negativeFits(magnitude) ? double(negativeInteger(magnitude)) : -double(magnitude);
  } else if (info == kDouble) {
    std::memcpy(&out, &head.argument, sizeof out);
  } else if (info == kSingle) {
    // Narrowed first, so that the copy takes the low 32 bits whatever the byte order of the host;
    // readHead has already turned the argument into that order.
    const auto bits = quint32(head.argument);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    out = double(value);
  } else {
    out = halfPrecision(unsigned(head.argument));
  }
  return true;
}

#include "store/stored_field_reader.h"

#include <QStringDecoder>

namespace {

bool isAscii(const QByteArray& bytes) {
  for (const char byte : bytes)
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  return true;
}

// A CBOR negative integer is -magnitude, the magnitude 0 standing for -2^64. The decoded value
// takes that one as the integer 0; so does this reader, so that both read a row alike.
bool negativeFits(quint64 magnitude) { return magnitude <= quint64(std::numeric_limits<qint64>::max()) + 1; }
qint64 negativeInteger(quint64 magnitude) { return static_cast<qint64>(quint64(0) - magnitude); }

}  // namespace

StoredFieldReader::StoredFieldReader(QByteArrayView bytes, TextPool& pool, QByteArray& scratch)
    : reader_(bytes.data(), bytes.size()), pool_(pool), utf8_(scratch) {}

bool StoredFieldReader::enterIf(bool kind) {
  if (!kind) {
    skip();
    return false;
  }
  length_ = reader_.isLengthKnown() ? qsizetype(reader_.length()) : 0;
  return reader_.enterContainer();
}

void StoredFieldReader::leave() {
  if (!failed()) reader_.leaveContainer();
}

void StoredFieldReader::skip() {
  if (reader_.isTag()) unsupported_ = true;  // the decoded value would read a tagged value its own way
  else if (reader_.isString()) readUtf8();   // checked as the decoded value checks it
  else reader_.next();
}

QCborValue StoredFieldReader::readValue() { return QCborValue::fromCbor(reader_); }

bool StoredFieldReader::readUtf8() {
  utf8_.resize(0);
  for (;;) {
    const qsizetype offset = utf8_.size();
    const qsizetype chunk = std::max<qsizetype>(reader_.currentStringChunkSize(), 0);
    utf8_.resize(offset + chunk);
    const auto result = reader_.readStringChunk(utf8_.data() + offset, chunk);
    if (result.status == QCborStreamReader::EndOfString) break;
    if (result.status == QCborStreamReader::Error) return false;
    utf8_.resize(offset + result.data);
  }
  if (isAscii(utf8_)) return true;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString checked = decoder.decode(utf8_);
  if (decoder.hasError()) unsupported_ = true;
  return !decoder.hasError();
}

bool StoredFieldReader::readKey() {
  if (!reader_.isString()) {
    skip();
    return false;
  }
  return readUtf8();
}

bool StoredFieldReader::keyIs(const QString& name) const {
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

bool StoredFieldReader::readOptionalText(OptionalText& out) {
  if (reader_.isNull()) {
    reader_.next();
    out.reset();
    return true;
  }
  if (!readKey()) return false;
  out = pool_.optionalText(utf8_);
  return true;
}

bool StoredFieldReader::readBool(bool& out) {
  if (!reader_.isBool()) {
    skip();
    return false;
  }
  out = reader_.toBool();
  reader_.next();
  return true;
}

bool StoredFieldReader::readInteger(qint64& out) {
  bool fits = false;
  if (reader_.isUnsignedInteger()) {
    const quint64 value = reader_.toUnsignedInteger();
    fits = value <= quint64(std::numeric_limits<qint64>::max());
    out = qint64(value);
  } else if (reader_.isNegativeInteger()) {
    const quint64 magnitude = quint64(reader_.toNegativeInteger());
    fits = negativeFits(magnitude);
    out = negativeInteger(magnitude);
  }
  if (!fits) {
    skip();
    return false;
  }
  reader_.next();
  return true;
}

bool StoredFieldReader::readNumber(double& out) {
  if (reader_.isDouble()) out = reader_.toDouble();
  else if (reader_.isFloat()) out = double(reader_.toFloat());
  else if (reader_.isFloat16()) out = double(float(reader_.toFloat16()));
  else if (reader_.isUnsignedInteger()) out = double(reader_.toUnsignedInteger());
  else if (reader_.isNegativeInteger()) {
    const quint64 magnitude = quint64(reader_.toNegativeInteger());
    out = negativeFits(magnitude) ? double(negativeInteger(magnitude)) : -double(magnitude);
  } else {
    skip();
    return false;
  }
  reader_.next();
  return true;
}

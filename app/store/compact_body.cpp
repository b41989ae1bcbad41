#include "store/compact_body.h"

#include "base/errors.h"
#include "store/body_dictionaries.h"

#include <QtEndian>
#include <zlib.h>

#include <new>

namespace {

// zlib's default level: with the names and a blank body in the dictionary, what is left of a body
// is mostly its values (ids, amounts, times), whose repeats within a sale's lines only the lazy
// match search finds; it makes a sale's body a tenth smaller than the fastest level, for some tens
// of microseconds on a save. A window of 8 KiB reaches back over several embedded lines, and a
// small match table is quick to clear for every body (zlib clears it whole on each reset: 64 KiB
// at its default size).
constexpr int kDeflateLevel = Z_DEFAULT_COMPRESSION;
constexpr int kWindowBits = 13;
constexpr int kMemoryLevel = 5;
// Deflate cannot make bytes smaller than about a thousandth of what they were: a named length
// beyond that is damage, and is refused before anything is allocated for it.
constexpr qint64 kMostInflation = 1032;

}  // namespace

struct BodyDeflater::Stream {
  z_stream z{};
};

BodyDeflater::BodyDeflater() : stream_(std::make_unique<Stream>()) {
  if (deflateInit2(&stream_->z, kDeflateLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
}

BodyDeflater::~BodyDeflater() { deflateEnd(&stream_->z); }

void BodyDeflater::compact(QByteArrayView plain, QByteArray& out, const BodyDictionary* dictionary) {
  z_stream& z = stream_->z;
  deflateReset(&z);
  if (dictionary &&
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary->bytes.constData()),
                           uInt(dictionary->bytes.size())) != Z_OK)
    throw StoreError(QStringLiteral("Local database error (write): a stored body could not be compressed"), 1);
  const uLong bound = deflateBound(&z, uLong(plain.size()));
  out.resize(compact_body::kHeaderBytes + qsizetype(bound));
  out[0] = compact_body::kCompactMark;
  qToBigEndian(quint32(plain.size()), out.data() + 1);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = uInt(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data() + compact_body::kHeaderBytes);
  z.avail_out = uInt(bound);
  if (deflate(&z, Z_FINISH) != Z_STREAM_END)
    throw StoreError(QStringLiteral("Local database error (write): a stored body could not be compressed"), 1);
  out.truncate(compact_body::kHeaderBytes + qsizetype(z.total_out));
}

const QByteArray& BodyDeflater::storedForm(const QByteArray& plain, QByteArray& scratch,
                                           const BodyDictionary* dictionary) {
  if (plain.size() < compact_body::kCompactFrom && !dictionary) return plain;
  compact(plain, scratch, dictionary);
  // A short body is mostly the field names its dictionary spells out (a stock movement's 160
  // bytes come to about 50), so it is kept compact where that saves room, and plain where the
  // header and check would outweigh what the deflate saves.
  if (plain.size() < compact_body::kCompactFrom && scratch.size() >= plain.size()) return plain;
  return scratch;
}

struct BodyInflater::Stream {
  z_stream z{};
};

BodyInflater::BodyInflater() : stream_(std::make_unique<Stream>()) {
  if (inflateInit(&stream_->z) != Z_OK) throw std::bad_alloc();
}

BodyInflater::~BodyInflater() { inflateEnd(&stream_->z); }

std::optional<QByteArrayView> BodyInflater::cborOf(QByteArrayView stored, QString* why) {
  if (!compact_body::isCompact(stored)) return stored;
  auto refuse = [&](const QString& reason) -> std::optional<QByteArrayView> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (stored.size() < compact_body::kHeaderBytes) return refuse(QStringLiteral("a compact body cut short"));
  const qint64 plainSize = qFromBigEndian<quint32>(stored.data() + 1);
  const qint64 packedSize = stored.size() - compact_body::kHeaderBytes;
  if (plainSize > packedSize * kMostInflation)
    return refuse(QStringLiteral("a compact body naming a length its bytes cannot hold"));
  buffer_.resize(qsizetype(plainSize));
  z_stream& z = stream_->z;
  inflateReset(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data() + compact_body::kHeaderBytes));
  z.avail_in = uInt(packedSize);
  // One byte more than named, so that a body inflating to more is seen.
  char spare = 0;
  z.next_out = reinterpret_cast<Bytef*>(plainSize > 0 ? buffer_.data() : &spare);
  z.avail_out = uInt(plainSize);
  int rc = inflate(&z, Z_FINISH);
  if (rc == Z_NEED_DICT) {
    const BodyDictionary* dictionary = bodyDictionaryWithId(std::uint32_t(z.adler));
    if (!dictionary) return refuse(QStringLiteral("a compact body naming a dictionary this version does not have"));
    if (inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary->bytes.constData()),
                             uInt(dictionary->bytes.size())) != Z_OK)
      return refuse(QStringLiteral("a compact body that does not inflate"));
    rc = inflate(&z, Z_FINISH);
  }
  if ((rc == Z_BUF_ERROR || rc == Z_OK) && z.avail_out == 0) {
    z.next_out = reinterpret_cast<Bytef*>(&spare);
    z.avail_out = 1;
    rc = inflate(&z, Z_FINISH);
  }
  if (rc != Z_STREAM_END) return refuse(QStringLiteral("a compact body that does not inflate"));
  if (qint64(z.total_out) != plainSize) return refuse(QStringLiteral("a compact body of another length than it names"));
  if (z.avail_in != 0) return refuse(QStringLiteral("bytes after the end of a compact body"));
  if (compact_body::isCompact(buffer_)) return refuse(QStringLiteral("a compact body inside a compact body"));
  return QByteArrayView(buffer_);
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

// The two forms of a stored body.
//
//   plain    the record's CBOR map itself; its first byte is a map head (0xA0..0xBF). Every body
//            written before the compact form is plain, and stays readable.
//   compact  one mark byte (kCompactMark, never a map head), the length of the CBOR map as four
//            bytes (big-endian), and the map through zlib (deflate with zlib's header and check).
//
// Every body of kCompactFrom bytes or more is written compact; a shorter one stays plain, as it
// would save little and costs the most time per byte. Both readers of a body (the direct one and the decoded one,
// store/stored_body.h) take its CBOR through BodyInflater::cborOf, so they accept the same bodies:
// a compact body is taken only when it inflates to exactly the length it names, ends where its
// bytes end, and passes zlib's check; what it inflates to must then be a plain body (a compact one
// inside is not read).

class BodyDeflater {
public:
  BodyDeflater();
  ~BodyDeflater();
  BodyDeflater(const BodyDeflater&) = delete;
  BodyDeflater& operator=(const BodyDeflater&) = delete;

  // The compact form of the plain body `plain`, into `out` (replacing what it held).
  void compact(QByteArrayView plain, QByteArray& out);
  // The form the plain body `plain` is stored in: `plain` itself when it is short
  // (compact_body::kCompactFrom), else its compact form, made in `scratch`.
  const QByteArray& storedForm(const QByteArray& plain, QByteArray& scratch);

private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

class BodyInflater {
public:
  BodyInflater();
  ~BodyInflater();
  BodyInflater(const BodyInflater&) = delete;
  BodyInflater& operator=(const BodyInflater&) = delete;

  // The CBOR bytes of the stored body `stored`: `stored` itself when it is plain (or not a compact
  // body at all: the CBOR reader then names what it is), the inflated bytes (held until the next
  // call) when it is compact. Nothing when a compact body is damaged; `why` (when given) then
  // says how.
  std::optional<QByteArrayView> cborOf(QByteArrayView stored, QString* why = nullptr);

private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  QByteArray buffer_;
};

namespace compact_body {
// The first byte of a compact body.
constexpr char kCompactMark = 0x01;
// Mark and length.
constexpr qsizetype kHeaderBytes = 5;
inline bool isCompact(QByteArrayView stored) { return !stored.isEmpty() && stored.front() == kCompactMark; }
// The shortest plain body that is written compact.
constexpr qsizetype kCompactFrom = 512;
// Whether the stored body `stored` is in the form it is written in.
inline bool inWrittenForm(QByteArrayView stored) { return isCompact(stored) || stored.size() < kCompactFrom; }
}  // namespace compact_body

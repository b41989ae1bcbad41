#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <memory>
#include <optional>

struct BodyDictionary;

// The two forms of a stored body.
//
//   plain    the record's CBOR map itself; its first byte is a map head (0xA0..0xBF). Every body
//            written before the compact form is plain, and stays readable.
//   compact  one mark byte (kCompactMark, never a map head), the length of the CBOR map as four
//            bytes (big-endian), and the map through zlib (deflate with zlib's header and check).
//            The deflate may start from a preset dictionary (store/body_dictionaries.h), which
//            zlib's header then names by its check; bodies written before dictionaries have none.
//
// Every body of kCompactFrom bytes or more is written compact, from its collection's dictionary
// when it has one; a shorter one is written compact from its collection's dictionary when that
// makes it smaller, and stays plain otherwise (or without a dictionary). Both readers of a body (the
// direct one and the decoded one, store/stored_body.h) take its CBOR through BodyInflater::cborOf,
// so they accept the same bodies: a compact body is taken only when it inflates to exactly the
// length it names, ends where its bytes end, and passes zlib's check (from the dictionary it names,
// which this version must have); what it inflates to must then be a plain body (a compact one
// inside is not read).

class BodyDeflater {
public:
  BodyDeflater();
  ~BodyDeflater();
  BodyDeflater(const BodyDeflater&) = delete;
  BodyDeflater& operator=(const BodyDeflater&) = delete;

  // The compact form of the plain body `plain`, deflated from `dictionary` (none: from nothing),
  // into `out` (replacing what it held).
  void compact(QByteArrayView plain, QByteArray& out, const BodyDictionary* dictionary);
  // The form the plain body `plain` is stored in: its compact form from `dictionary`, made in
  // `scratch`; `plain` itself when it is short (compact_body::kCompactFrom) and the compact form
  // would not be smaller, or there is no dictionary to start from.
  const QByteArray& storedForm(const QByteArray& plain, QByteArray& scratch, const BodyDictionary* dictionary);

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
  // call) when it is compact. Nothing when a compact body is damaged or names a dictionary this
  // version does not have; `why` (when given) then says how.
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
// The shortest plain body that is always written compact. Every collection deflates from its
// dictionary, which spells out the field names, so even a body of a few hundred bytes comes to
// about half (the remembered prices, kept by the hundred thousand, about 250 bytes plain, 125
// compact). A shorter body is compact only where a dictionary makes it smaller.
constexpr qsizetype kCompactFrom = 192;
// The dictionary a compact body was deflated from, by zlib's check of it (the header's FDICT bit
// and the four bytes after it); none when it names none.
inline std::optional<std::uint32_t> dictionaryIdOf(QByteArrayView stored) {
  constexpr qsizetype kFlags = kHeaderBytes + 1;
  constexpr char kPresetDictionary = 0x20;
  if (!isCompact(stored) || stored.size() < kFlags + 5 || !(stored[kFlags] & kPresetDictionary)) return std::nullopt;
  return qFromBigEndian<quint32>(stored.data() + kFlags + 1);
}
}  // namespace compact_body

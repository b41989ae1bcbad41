// The direct read of a stored body against the full one, over bodies of every collection mangled
// in many ways from a fixed seed, in the plain form and in the compact one (compressed whole, from
// nothing as earlier layouts wrote it and from the collection's dictionary, and with the compressed
// bytes mangled): a body the direct read takes must be one the full read
// takes, and both must give the same record. (The direct read may decline a body: the row is then
// read the full way.)

#include "base/text_pool.h"
#include "records/all_collections.h"
#include "store/body_dictionaries.h"
#include "store/compact_body.h"
#include "store/stored_body.h"
#include "store/stored_body_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

namespace {

// A small generator of its own, so that the corpus is the same on every machine.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [0, bound).
  std::size_t below(std::size_t bound) { return bound == 0 ? 0 : std::size_t(next() % bound); }

private:
  std::uint64_t state_;
};

// A body cut into its items: each head with its text or bytes, a container's head alone.
std::vector<QByteArray> itemsOf(const QByteArray& body) {
  std::vector<QByteArray> items;
  const auto* p = reinterpret_cast<const unsigned char*>(body.constData());
  const auto* end = p + body.size();
  while (p < end) {
    const unsigned major = *p >> 5;
    const unsigned info = *p & 0x1F;
    std::size_t size = 1;
    quint64 argument = info;
    if (info >= 24 && info <= 27) {
      const std::size_t extra = std::size_t(1) << (info - 24);
      argument = 0;
      for (std::size_t i = 0; i < extra && p + 1 + i < end; ++i) argument = (argument << 8) | p[1 + i];
      size += extra;
    }
    if ((major == 2 || major == 3) && info != 31) size += std::size_t(argument);
    size = std::min<std::size_t>(size, std::size_t(end - p));
    items.emplace_back(reinterpret_cast<const char*>(p), qsizetype(size));
    p += size;
  }
  return items;
}

// Items a mangled body may gain: every simple form, empty and odd containers, a tag, a text in
// chunks, a break, texts that are not UTF-8, reserved and ill-formed heads, and numbers in half
// and single precision (one, minus zero, the least half, infinity, a tenth, NaN).
const QByteArray& foreignItem(Random& random) {
  static const std::vector<QByteArray> items = {
      QByteArray("\xf4", 1),          QByteArray("\xf5", 1),          QByteArray("\xf6", 1),
      QByteArray("\xf7", 1),          QByteArray("\x00", 1),          QByteArray("\x20", 1),
      QByteArray("\x1b\x80\0\0\0\0\0\0\0", 9),                         QByteArray("\x3b\xff\xff\xff\xff\xff\xff\xff\xff", 9),
      QByteArray("\x60", 1),          QByteArray("\x61x", 2),         QByteArray("\x40", 1),
      QByteArray("\xa0", 1),          QByteArray("\x80", 1),          QByteArray("\xbf", 1),
      QByteArray("\x9f", 1),          QByteArray("\xff", 1),          QByteArray("\xc1", 1),
      QByteArray("\x7f\x61" "a\xff", 4),                              QByteArray("\x62\xc3\x28", 3),
      QByteArray("\x63\xed\xa0\x80", 4),                              QByteArray("\x62\xc0\x80", 3),
      QByteArray("\x64\xf4\x90\x80\x80", 5),                          QByteArray("\x1c", 1),
      QByteArray("\xf8\x10", 2),      QByteArray("\xf8\x63", 2),      QByteArray("\xf9\x7e\x00", 3),
      QByteArray("\xfb\x7f\xf0\0\0\0\0\0\0", 9),                       QByteArray("\xa1\x61k\x61v", 5),
      QByteArray("\xbf\x61k\xff", 4), QByteArray("\x81\xa0", 2),      QByteArray("\x5f\x41z\xff", 4),
      QByteArray("\xf9\x3c\x00", 3),  QByteArray("\xf9\x80\x00", 3),  QByteArray("\xf9\x00\x01", 3),
      QByteArray("\xf9\x7c\x00", 3),  QByteArray("\xfa\x3d\xcc\xcc\xcd", 5),                   QByteArray("\xfa\x7f\xc0\0\0", 5),
  };
  return items[random.below(items.size())];
}

// The seed mangled by a few changes to its items (taken out, doubled, swapped, foreign ones put
// in, a run of items wrapped in a container of unwritten length, a container's length left
// unwritten), sometimes followed by a change to one byte or a cut.
QByteArray mangled(const QByteArray& seed, Random& random) {
  std::vector<QByteArray> items = itemsOf(seed);
  const std::size_t changes = 1 + random.below(3);
  for (std::size_t c = 0; c < changes && !items.empty(); ++c) {
    const std::size_t at = random.below(items.size());
    switch (random.below(7)) {
      case 0:
        items.erase(items.begin() + std::ptrdiff_t(at));
        break;
      case 1:
        items.insert(items.begin() + std::ptrdiff_t(at), items[at]);
        break;
      case 2:
        if (at + 1 < items.size()) std::swap(items[at], items[at + 1]);
        break;
      case 3:
        items.insert(items.begin() + std::ptrdiff_t(at), foreignItem(random));
        break;
      case 4:
        items[at] = foreignItem(random);
        break;
      case 5: {  // wrap a run of items, odd or even in number, into a map or array of unwritten length
        const std::size_t end = std::min(items.size(), at + 1 + random.below(4));
        items.insert(items.begin() + std::ptrdiff_t(end), QByteArray("\xff", 1));
        items.insert(items.begin() + std::ptrdiff_t(at), QByteArray(random.below(2) ? "\xbf" : "\x9f", 1));
        break;
      }
      default: {  // a container's length left unwritten, its break put somewhere after it
        const unsigned char head = static_cast<unsigned char>(items[at][0]);
        if ((head >> 5) != 4 && (head >> 5) != 5) break;
        items[at] = QByteArray(1, char((head & 0xE0) | 31));
        const std::size_t breakAt = at + 1 + random.below(items.size() - at);
        items.insert(items.begin() + std::ptrdiff_t(breakAt), QByteArray("\xff", 1));
        break;
      }
    }
  }
  QByteArray body;
  for (const QByteArray& item : items) body += item;
  if (!body.isEmpty()) {
    switch (random.below(6)) {
      case 0:
        body[qsizetype(random.below(std::size_t(body.size())))] ^= char(1 << random.below(8));
        break;
      case 1:
        body.truncate(qsizetype(random.below(std::size_t(body.size()))));
        break;
      default:
        break;
    }
  }
  return body;
}

// Every value of a decoded body given a value of its kind that is not the default, an empty list
// one element: a body read back through the declaration then holds every field, nested ones too.
QCborValue filled(const QCborValue& value, int& counter) {
  ++counter;
  if (value.isMap()) {
    QCborMap map;
    const QCborMap from = value.toMap();
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) map.insert(it.key(), filled(it.value(), counter));
    return map;
  }
  if (value.isArray()) {
    const QCborArray from = value.toArray();
    if (from.isEmpty()) return QCborArray{QCborMap{}, QStringLiteral("element")};
    QCborArray array;
    for (const QCborValue& element : from) array.append(filled(element, counter));
    return array;
  }
  if (value.isString()) {
    static const QString texts[] = {QStringLiteral("Čaj ☕ 𝄞"), QStringLiteral("General"), QStringLiteral(" x ")};
    return texts[counter % 3] + QString::number(counter);
  }
  if (value.isInteger()) return qint64(counter % 3 + 1) * (counter % 2 ? 1 : 1700000000000000);
  if (value.isDouble()) return 2.5 * counter;
  if (value.isBool()) return !value.toBool();
  if (value.isNull() && counter % 2) return qint64(counter);
  return value;
}

// The bodies the corpus grows from: a record as built, and one with every field filled.
template <class R>
std::vector<QByteArray> seedsOf() {
  const auto& schema = R::schema();
  std::vector<QByteArray> seeds{encodeStored(schema, R{})};
  QByteArray body = seeds.front();
  int counter = 0;
  for (int round = 0; round < 2; ++round)  // twice: a list's element is filled once it is there
    body = encodeStored(schema, decodeStored(schema, filled(QCborValue::fromCbor(body), counter)));
  seeds.push_back(body);
  return seeds;
}

// The compact body of `plain` (from `dictionary`) with its compressed bytes or its named length
// mangled (or, at times, compressed twice, or followed by a stray byte).
QByteArray mangledCompact(const QByteArray& plain, const BodyDictionary* dictionary, Random& random) {
  BodyDeflater deflater;
  QByteArray body;
  deflater.compact(plain, body, dictionary);
  const qsizetype at = qsizetype(random.below(std::size_t(body.size())));
  switch (random.below(6)) {
    case 0:
      body[at] = char(body[at] ^ char(1 << random.below(8)));
      break;
    case 1:
      body.truncate(at);
      break;
    case 2:
      body.append(char(random.below(256)));
      break;
    case 3: {  // a named length one off, or far off
      const quint32 named = qFromBigEndian<quint32>(body.constData() + 1);
      const quint32 wrong = random.below(2) ? named + 1 - 2 * quint32(random.below(2)) : quint32(random.next());
      qToBigEndian(wrong, body.data() + 1);
      break;
    }
    case 4: {
      QByteArray twice;
      deflater.compact(body, twice, dictionary);
      body = twice;
      break;
    }
    default:
      body.insert(at, char(random.below(256)));
      break;
  }
  return body;
}

struct Tally {
  int takenByBoth = 0;
  int refusedByFullRead = 0;
};

// Both reads of the stored body `stored` (in either form), each with the store's own entry.
template <class R>
void compareReaders(const QByteArray& stored, Tally& tally) {
  const auto& schema = R::schema();
  BodyInflater fullInflater;
  BodyInflater directInflater;
  QString why;
  const std::optional<QCborValue> value = decodedBody(stored, fullInflater, why);
  if (!value) ++tally.refusedByFullRead;
  TextPool pool;
  R direct{};
  if (!readStoredBytes(stored, direct, pool, directInflater)) return;
  ASSERT_TRUE(value) << schema.collection().toStdString() << ": the direct read takes a body the full read "
                     << "refuses (" << why.toStdString() << "): " << stored.toHex().toStdString();
  ++tally.takenByBoth;
  ASSERT_EQ(encodeStored(schema, direct), encodeStored(schema, decodeStored(schema, *value)))
      << schema.collection().toStdString() << ": the reads differ for " << stored.toHex().toStdString();
}

QByteArray compacted(const QByteArray& plain, const BodyDictionary* dictionary = nullptr) {
  BodyDeflater deflater;
  QByteArray body;
  deflater.compact(plain, body, dictionary);
  return body;
}

TEST(StoredBodyDifferentialTest, TheDirectReadTakesOnlyWhatTheFullReadTakesAndReadsItAlike) {
  constexpr int kBodiesPerSeed = 120;
  Random random(20260315);
  forEachType(AllCollections{}, [&]<class R>() {
    SCOPED_TRACE(R::schema().collection().toStdString());
    const BodyDictionary* dictionary = bodyDictionaryOf(R::schema().collection());
    ASSERT_TRUE(dictionary);
    Tally plain;
    Tally compact;
    Tally fromDictionary;
    for (const QByteArray& seed : seedsOf<R>()) {
      compareReaders<R>(seed, plain);
      compareReaders<R>(compacted(seed), compact);
      compareReaders<R>(compacted(seed, dictionary), fromDictionary);
      for (int i = 0; i < kBodiesPerSeed && !::testing::Test::HasFatalFailure(); ++i) {
        const QByteArray body = mangled(seed, random);
        compareReaders<R>(body, plain);
        compareReaders<R>(compacted(body), compact);
        compareReaders<R>(compacted(body, dictionary), fromDictionary);
        compareReaders<R>(mangledCompact(random.below(2) ? seed : body, nullptr, random), compact);
        compareReaders<R>(mangledCompact(random.below(2) ? seed : body, dictionary, random), fromDictionary);
      }
    }
    // The corpus reaches both sides in every form: bodies both reads take, and bodies the full
    // read refuses.
    for (const Tally& tally : {plain, compact, fromDictionary}) {
      EXPECT_GT(tally.takenByBoth, kBodiesPerSeed / 10);
      EXPECT_GT(tally.refusedByFullRead, kBodiesPerSeed / 10);
    }
  });
}

// A body in the compact form reads as the same record as the plain body it was made from; a
// compact body damaged in any of these ways is refused by both reads, with its reason.
TEST(StoredBodyDifferentialTest, ACompactBodyReadsAsItsPlainBodyAndADamagedOneIsRefusedByBoth) {
  Sale sale;
  sale.saleId = QStringLiteral("S-1");
  sale.customerName = QStringLiteral("Čaj ☕ house");
  sale.receiptNo = 7;
  const QByteArray plain = encodeStored(Sale::schema(), sale);
  const QByteArray compact = compacted(plain);
  ASSERT_EQ(compact.front(), compact_body::kCompactMark);
  ASSERT_LT(compact.size(), plain.size());
  Tally tally;
  compareReaders<Sale>(compact, tally);
  EXPECT_EQ(tally.takenByBoth, 1);
  TextPool pool;
  BodyInflater inflater;
  Sale read;
  ASSERT_TRUE(readStoredBytes(compact, read, pool, inflater));
  EXPECT_EQ(encodeStored(Sale::schema(), read), plain);

  // From the sale's dictionary it is smaller still, and reads as the same record.
  const QByteArray fromDictionary = compacted(plain, bodyDictionaryOf(u"Sale"));
  ASSERT_LT(fromDictionary.size(), compact.size());
  ASSERT_EQ(compact_body::dictionaryIdOf(fromDictionary), bodyDictionaryOf(u"Sale")->id);
  ASSERT_EQ(compact_body::dictionaryIdOf(compact), std::nullopt);
  Sale readFromDictionary;
  ASSERT_TRUE(readStoredBytes(fromDictionary, readFromDictionary, pool, inflater));
  EXPECT_EQ(encodeStored(Sale::schema(), readFromDictionary), plain);
  // A body made from the sale's first dictionary (as files of layout 4 hold) reads as the same
  // record too; the latest one, with a blank sale's body in it, makes a smaller body.
  const auto sales = bodyDictionariesOf(u"Sale");
  ASSERT_EQ(sales.size(), 2u);
  ASSERT_EQ(sales.back(), bodyDictionaryOf(u"Sale"));
  const QByteArray fromFirst = compacted(plain, sales.front());
  EXPECT_LT(fromDictionary.size(), fromFirst.size());
  Sale readFromFirst;
  ASSERT_TRUE(readStoredBytes(fromFirst, readFromFirst, pool, inflater));
  EXPECT_EQ(encodeStored(Sale::schema(), readFromFirst), plain);
  auto withDictionaryId = [](QByteArray body, quint32 id) {
    qToBigEndian(id, body.data() + compact_body::kHeaderBytes + 2);
    return body;
  };

  auto withLength = [&](quint32 length) {
    QByteArray body = compact;
    qToBigEndian(length, body.data() + 1);
    return body;
  };
  const quint32 length = quint32(plain.size());
  const struct {
    const char* what;
    QByteArray body;
    const char* reason;
  } damaged[] = {
      {"the mark alone", QByteArray(1, compact_body::kCompactMark), "cut short"},
      {"cut in its compressed bytes", compact.left(compact.size() - 3), "does not inflate"},
      {"a stray byte after its end", compact + QByteArray(1, '\0'), "after the end"},
      {"a length one short", withLength(length - 1), "another length"},
      {"a length one long", withLength(length + 1), "another length"},
      {"a length its bytes cannot hold", withLength(0xFFFFFFFFu), "cannot hold"},
      {"a flipped check byte", compact.left(compact.size() - 1) + QByteArray(1, char(compact.back() ^ 1)),
       "does not inflate"},
      {"compressed twice", compacted(compact), "inside a compact body"},
      {"naming a dictionary this version does not have", withDictionaryId(fromDictionary, 0x12345678u),
       "does not have"},
      {"naming another collection's dictionary", withDictionaryId(fromDictionary, bodyDictionaryOf(u"Item")->id),
       "does not inflate"},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.what);
    BodyInflater full;
    QString why;
    EXPECT_FALSE(decodedBody(c.body, full, why));
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
    BodyInflater direct;
    Sale record;
    EXPECT_FALSE(readStoredBytes(c.body, record, pool, direct));
  }
}

// The store writes every field of a record into its body and nothing after the body's map: an
// empty map, or bytes after the map, is damage to both reads. Read as a record, the empty map was
// a sale without lines, and a body with a second one after it read as the first.
TEST(StoredBodyDifferentialTest, AnEmptyMapOrBytesAfterTheMapAreRefusedByBothReads) {
  Sale sale;
  sale.saleId = QStringLiteral("S-1");
  sale.receiptNo = 7;
  sale.lines = {SaleLine::create()};
  const QByteArray plain = encodeStored(Sale::schema(), sale);
  TextPool pool;
  {
    Tally tally;
    compareReaders<Sale>(plain, tally);
    compareReaders<Sale>(compacted(plain, bodyDictionaryOf(u"Sale")), tally);
    ASSERT_EQ(tally.takenByBoth, 2);
  }
  const struct {
    const char* what;
    QByteArray body;
    const char* reason;
  } damaged[] = {
      {"an empty map", QByteArray::fromHex("a0"), "an empty map"},
      {"an empty map of unwritten length", QByteArray::fromHex("bfff"), "an empty map"},
      {"an empty map with its length in a byte of its own", QByteArray::fromHex("b800"), "an empty map"},
      {"an empty map, compact", compacted(QByteArray::fromHex("a0")), "an empty map"},
      {"a byte after the map", plain + QByteArray(1, '\0'), "bytes after the map"},
      {"a second body after the map", plain + plain, "bytes after the map"},
      {"a byte after the map, compact", compacted(plain + QByteArray(1, '\x01'), bodyDictionaryOf(u"Sale")),
       "bytes after the map"},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.what);
    BodyInflater full;
    QString why;
    EXPECT_FALSE(decodedBody(c.body, full, why));
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
    BodyInflater direct;
    Sale record;
    EXPECT_FALSE(readStoredBytes(c.body, record, pool, direct));
  }
  // No record of any collection is written as an empty map, not even one with every value unset.
  forEachType(AllCollections{}, [&]<class R>() {
    QByteArray body;
    {
      QCborStreamWriter out(&body);
      encodeStoredBodyInto(out, R::schema(), R{});
    }
    EXPECT_NE(body, QByteArray::fromHex("a0")) << R::schema().collection().toStdString();
  });
}

// The bodies the fuzzing of the two reads found taken by the direct read alone: a map of
// unwritten length whose last key has no value, where a field of another kind was expected (the
// value is then passed over) or in a field no longer declared.
TEST(StoredBodyDifferentialTest, AMapOfUnwrittenLengthWithAKeyLeftWithoutValueIsRefused) {
  const QByteArray bodies[] = {
      // {"userId": {_ "k"}, "name": "n"}
      QByteArray::fromHex("a2 66757365724964 bf616bff 646e616d65 616e"),
      // {"gone!!": {_ "k": "v", "w"}, "userId": "u"}
      QByteArray::fromHex("a2 66676f6e652121 bf616b61766177ff 66757365724964 6175"),
      // {_ "userId": [{_ "k"}]}
      QByteArray::fromHex("bf 66757365724964 81bf616bff ff"),
  };
  for (const QByteArray& body : bodies) {
    SCOPED_TRACE(body.toHex().toStdString());
    QCborParserError error;
    QCborValue::fromCbor(body, &error);
    EXPECT_NE(error.error, QCborError::NoError);
    TextPool pool;
    StoredFieldReader in(QByteArrayView(body), pool);
    AppUser user;
    decodeStoredFrom(AppUser::schema(), user, in);
    EXPECT_TRUE(in.failed());
  }
}

}  // namespace

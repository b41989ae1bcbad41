// The dictionaries compact bodies are deflated from: a body names its dictionary by zlib's check
// of the dictionary's bytes, so a dictionary whose bytes changed would leave every body written
// with it unreadable. Each collection's dictionaries are pinned here by that check.

#include "records/all_collections.h"
#include "store/body_dictionaries.h"
#include "store/compact_body.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

TEST(BodyDictionariesTest, EveryCollectionHasItsFixedDictionaryFoundByTheIdItsBodiesName) {
  const struct {
    const char* collection;
    std::uint32_t id;
  } pinned[] = {
      {"AppSetting", 0x16E5042Fu},
      {"Item", 0xB8AD93CBu},
      {"ItemEditHistory", 0x9BC162A7u},
      {"Party", 0xA4875D2Du},
      {"Customer", 0xF466653Au},
      {"Purchase", 0x65E6C668u},
      {"Payment", 0x0E427BC2u},
      {"Sale", 0x69F0A795u},
      {"FactoryExpense", 0x3C17B28Bu},
      {"CustomerPaymentEntry", 0xFBF26B44u},
      {"PartyBalanceEntry", 0x01F60E2Cu},
      {"Employee", 0x055C8499u},
      {"AttendanceRecord", 0xE12AD425u},
      {"EmployeeSalaryMonth", 0xB807FA42u},
      {"StockBatch", 0xB108759Eu},
      {"StockMovement", 0x78B978E1u},
      {"CustomerItemPrice", 0xA96F49B5u},
      {"BusinessMutationOutbox", 0x79C745CCu},
      {"Permission", 0x0E1C260Eu},
      {"Role", 0x72A829BCu},
      {"RolePermission", 0xEB9B283Bu},
      {"UserPermissionOverride", 0xE7EA2F71u},
      {"AppUser", 0xD4B42F1Du},
      {"CachedPermissions", 0x05081CC5u},
      {"QRLoginToken", 0x475E4081u},
  };
  // The later dictionaries of the collections kept by the thousand, which their bodies are
  // written with now; the first ones above still read the bodies written before.
  const struct {
    const char* collection;
    std::uint32_t id;
  } latest[] = {
      {"Purchase", 0xB25C8CCCu},          {"Sale", 0xFDB56C9Cu},       {"CustomerPaymentEntry", 0xA459C812u},
      {"AttendanceRecord", 0x11A7A45Fu}, {"StockBatch", 0x2CDFD6B1u}, {"CustomerItemPrice", 0xDC8E7EC4u},
  };
  for (const auto& c : pinned) {
    SCOPED_TRACE(c.collection);
    const BodyDictionary* dictionary = bodyDictionaryWithId(c.id);
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->collection, QString::fromLatin1(c.collection));
    const auto later = std::find_if(std::begin(latest), std::end(latest),
                                    [&](const auto& l) { return qstrcmp(l.collection, c.collection) == 0; });
    const std::uint32_t written = later == std::end(latest) ? c.id : later->id;
    const BodyDictionary* current = bodyDictionaryOf(QString::fromLatin1(c.collection));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, written);
    EXPECT_EQ(bodyDictionaryWithId(written), current);
    // A later dictionary begins with the first one's names.
    EXPECT_TRUE(current->bytes.startsWith(dictionary->bytes));
    // Deflate keeps no more of a dictionary than its window (8 KiB) less its lookahead.
    EXPECT_LE(current->bytes.size(), 8192 - 262);
  }
  forEachType(AllCollections{}, [&]<class R>() {
    EXPECT_TRUE(bodyDictionaryOf(R::schema().collection())) << R::schema().collection().toStdString();
  });
  EXPECT_EQ(bodyDictionaryOf(u"NoSuchCollection"), nullptr);
  EXPECT_EQ(bodyDictionaryWithId(0x12345678u), nullptr);
}

}  // namespace

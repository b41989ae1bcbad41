// The dictionaries compact bodies are deflated from: a body names its dictionary by zlib's check
// of the dictionary's bytes, so a dictionary whose bytes changed would leave every body written
// with it unreadable. Each collection's dictionary is pinned here by that check.

#include "records/all_collections.h"
#include "store/body_dictionaries.h"
#include "store/compact_body.h"

#include <gtest/gtest.h>
#include <cstdint>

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
  for (const auto& c : pinned) {
    SCOPED_TRACE(c.collection);
    const BodyDictionary* dictionary = bodyDictionaryOf(QString::fromLatin1(c.collection));
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->id, c.id);
    EXPECT_EQ(bodyDictionaryWithId(c.id), dictionary);
    // Deflate keeps no more of a dictionary than its window (8 KiB) less its lookahead.
    EXPECT_LE(dictionary->bytes.size(), 8192 - 262);
  }
  forEachType(AllCollections{}, [&]<class R>() {
    EXPECT_TRUE(bodyDictionaryOf(R::schema().collection())) << R::schema().collection().toStdString();
  });
  EXPECT_EQ(bodyDictionaryOf(u"NoSuchCollection"), nullptr);
  EXPECT_EQ(bodyDictionaryWithId(0x12345678u), nullptr);
}

}  // namespace

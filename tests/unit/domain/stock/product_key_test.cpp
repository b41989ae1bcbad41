#include "domain/stock_candidates.h"
#include "records/stock_batch.h"

#include <gtest/gtest.h>

namespace {

// Items, batches and sale lines meet on the product key; each row is a name and its key.
TEST(ProductKey, keepsLettersAndDigitsLowerCased) {
  const struct {
    QString name;
    QString key;
  } cases[] = {
      {"Cotton Yarn 20/s", "cottonyarn20s"},
      {" cotton-yarn 20 s ", "cottonyarn20s"},
      {"COTTON_YARN-20S", "cottonyarn20s"},
      {"--- / ---", ""},
      {QString::fromUtf8("سوتی دھاگہ"), QString::fromUtf8("سوتیدھاگہ")},
      {QString::fromUtf8("Çay Şeker"), QString::fromUtf8("çayşeker")},
      {QString::fromUtf8("\u0130stanbul"), "istanbul"},  // the dot that lower-casing adds is no letter
      {QString::fromUtf8("Tea \U0001F375 Pack"), "teapack"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(productKey(c.name), c.key) << c.name.toStdString();
    // The scans compare names with a key without building the name's key; they must agree.
    const ProductKey key(c.name);
    EXPECT_EQ(key.text(), c.key);
    if (!c.key.isEmpty()) {
      EXPECT_TRUE(key.matches(c.name.toUpper())) << c.name.toStdString();
      const QList<ProductKey> keys{ProductKey(QStringLiteral("zzz")), key};
      const ProductKeyIndex index(keys);
      EXPECT_EQ(index.find(QStringLiteral("  ") + c.name + QStringLiteral(".")), 1) << c.name.toStdString();
    }
  }
  EXPECT_FALSE(ProductKey(QStringLiteral("Cotton Yarn")).matches(QStringLiteral("Cotton Yarns")));
  EXPECT_FALSE(ProductKey(QStringLiteral("Cotton Yarn")).matches(QStringLiteral("Cotton")));
}

}  // namespace

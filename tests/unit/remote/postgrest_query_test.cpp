/*
 * Checks the query strings built for table requests, the quoting of list items and the encoding of
 * storage paths. Builder calls are chained on a PostgrestQuery, and encoded() joins their parts
 * with "&". The rule behind the cases is that a value stays a value, whatever delimiters it holds.
 * Nothing is sent.
 */
#include "remote/backend_transport.h"
#include "remote/postgrest_query.h"
#include "remote/storage_client.h"

#include "base/errors.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

struct QueryCase {
  const char* name;
  PostgrestQuery query;
  const char* encoded;
};

// Keeps the case rows short; each call starts from an empty query, so no row inherits a filter.
PostgrestQuery q() { return PostgrestQuery(); }

TEST(PostgrestQuery, EncodesFiltersOrderAndLimit) {
  const QueryCase cases[] = {
      {"select all", q().select(), "select=%2A"},
      {"eq text", q().eq("owner_uid", "abc"), "owner_uid=eq.abc"},
      {"eq flag and number", q().eq("deleted", false).eq("n", 5), "deleted=eq.false&n=eq.5"},
      {"gte instant", q().gte("updated_at", "2024-03-05T09:07:00.000Z"), "updated_at=gte.2024-03-05T09%3A07%3A00.000Z"},
      {"gt lt lte neq", q().gt("a", 1).lt("b", 2).lte("c", 3).neq("d", "x"), "a=gt.1&b=lt.2&c=lte.3&d=neq.x"},
      {"is null", q().isNull("deleted_at"), "deleted_at=is.null"},
      {"in plain", q().in("name", {"a", "b"}), "name=in.%28a%2Cb%29"},
      {"order and limit", q().order("created_at", false).limit(1), "order=created_at.desc&limit=1"},
      {"upsert conflict", q().onConflict("owner_uid,role_id"), "on_conflict=owner_uid%2Crole_id"},
      // A value can never add a parameter or change another one.
      {"delimiters in value", q().eq("name", "a&b=c+d #e"), "name=eq.a%26b%3Dc%2Bd%20%23e"},
      {"non-ASCII value", q().eq("name", QStringLiteral("çay")), "name=eq.%C3%A7ay"},
  };
  for (const QueryCase& c : cases) EXPECT_EQ(c.query.encoded(), QByteArray(c.encoded)) << c.name;
}

TEST(PostgrestQuery, QuotesListItemsThatHoldListSyntax) {
  // Commas, dots, parentheses, quotes, backslashes and empty text call for quotes around the item.
  // Inside them a quote or backslash gets a backslash before it, so back\slash becomes
  // "back\\slash".
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"x.y", "\"x.y\""},
      {"(p)", "\"(p)\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"", "\"\""},
  };
  for (const auto& [value, item] : cases) EXPECT_EQ(PostgrestQuery::listItem(value), QString(item)) << value;
}

TEST(PostgrestQuery, FilterValuesSurviveTheUrlUnchanged) {
  // What the server decodes must be exactly the value given, whatever it holds.
  const QString value = QStringLiteral("a+b&c=d%20e/f?g#h çay");
  // The transport only builds an address here. Its base ends in a slash and the path starts with
  // one, yet the result must hold a single slash.
  BackendTransport transport(QUrl("http://127.0.0.1:1/"), "key", std::chrono::seconds(1));
  const QUrl url = transport.url("/rest/v1/" + BackendTransport::encodeSegment("my table"),
                                 PostgrestQuery().eq("name", value).encoded());
  EXPECT_EQ(url.path(), QStringLiteral("/rest/v1/my table"));
  EXPECT_EQ(QUrlQuery(url).queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("eq.") + value);
  // A raw "&" in the value would have split it into a second item.
  EXPECT_EQ(QUrlQuery(url).queryItems().size(), 1);
}

TEST(PostgrestQuery, KnowsWhetherItFilters) {
  EXPECT_FALSE(PostgrestQuery().select().order("a").limit(3).onConflict("id").hasFilters());
  EXPECT_TRUE(PostgrestQuery().eq("a", 1).hasFilters());
}

TEST(StoragePath, EncodesEachPartAndRefusesEscapes) {
  EXPECT_EQ(StorageClient::encodePath("owner/stamp 1.png"), QStringLiteral("owner/stamp%201.png"));
  EXPECT_EQ(StorageClient::encodePath(QStringLiteral("o/a?b#c")), QStringLiteral("o/a%3Fb%23c"));
  // Empty, "." and ".." parts are refused; a slash at either end also leaves an empty part.
  for (const char* bad : {"", "/abs", "a//b", "a/../b", "..", "./a", "a/"})
    EXPECT_THROW(StorageClient::encodePath(bad), AppError) << bad;
}

}  // namespace

/*
 * Checks how payloadForSending joins the staff token to a stored payload. Results are compared as
 * text, so the order of the keys counts too: qr_token comes after the stored ones, and text that
 * is no JSON object goes out unchanged.
 */
#include "sync/outbox_payload.h"

#include <gtest/gtest.h>

namespace {

struct SendCase {
  const char* name;
  QString stored;
  std::optional<QString> token;
  QString sent;
};

class OutboxPayloadTest : public ::testing::TestWithParam<SendCase> {};

TEST_P(OutboxPayloadTest, TheStaffTokenIsAddedOnlyWhenSending) {
  const SendCase& c = GetParam();
  EXPECT_EQ(payloadForSending(c.stored, c.token), c.sent);
}

// The last argument turns the case names into test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Payloads, OutboxPayloadTest,
    ::testing::Values(SendCase{"staffTokenLast", R"({"saleId":"s1","command_uuid":"u"})", QStringLiteral("QZ-1"),
                               R"({"saleId":"s1","command_uuid":"u","qr_token":"QZ-1"})"},
                      SendCase{"emptyObject", "{}", QStringLiteral("QZ-1"), R"({"qr_token":"QZ-1"})"},
                      SendCase{"ownerHasNoToken", R"({"a":1})", std::nullopt, R"({"a":1})"},
                      SendCase{"emptyTokenAddsNoKey", R"({"a":1})", QStringLiteral(""), R"({"a":1})"},
                      SendCase{"quotesInTheTokenAreEscaped", R"({"a":1})", QStringLiteral("x\"y"),
                               R"({"a":1,"qr_token":"x\"y"})"},
                      SendCase{"notAnObjectIsSentAsItStands", "[1]", QStringLiteral("QZ-1"), "[1]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

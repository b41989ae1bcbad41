#include "gateway_test_client.h"

#include <gtest/gtest.h>

namespace {

// A well-formed one-time code that no credential has: every claim of it is a failed guess.
const QByteArray kUnknownCodeClaim = R"({"p_code":"Z9Z9Z9Z9","p_user_id":"guessing-device"})";

std::string claimReason(const QHostAddress& source, const Headers& headers = {}) {
  const HttpAnswer answer =
      callFrom(source, "POST", "/rest/v1/rpc/claim_otp_code", gatewayBackend().anonKey, kUnknownCodeClaim, headers);
  EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
  return answer.object().value("reason").toString().toStdString();
}

// Failed claims are counted against the connection's own address. A guesser that names other
// addresses in forwarding headers still spends its own allowance, and once it is spent a caller
// on another address can still claim.
TEST(GatewayClaimLimit, FailedClaimsCountAgainstTheCallersAddress) {
  const QHostAddress guesser("127.0.0.2");
  const QHostAddress neighbour("127.0.0.3");
  constexpr int kFailuresAllowedPerSource = 10;
  for (int i = 0; i < kFailuresAllowedPerSource; ++i) {
    const QByteArray posed = "198.51.100." + QByteArray::number(i + 1);
    EXPECT_EQ(claimReason(guesser, {{"X-Forwarded-For", posed}, {"X-Real-IP", posed}, {"CF-Connecting-IP", posed}}),
              "not_found")
        << "guess " << i;
  }
  EXPECT_EQ(claimReason(guesser), "rate_limited");
  EXPECT_EQ(claimReason(guesser, {{"X-Real-IP", neighbour.toString().toUtf8()}}), "rate_limited");
  EXPECT_EQ(claimReason(neighbour), "not_found") << "another source keeps its own allowance";
}

}  // namespace

#include "remote/update/update_progress.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Feeds `length` bytes in chunks of `chunk` and collects what the rule reports.
std::vector<double> reported(qint64 length, qint64 chunk, qint64 total) {
  UpdateProgressRule rule;
  std::vector<double> shares;
  for (qint64 received = 0; received < length;) {
    received = std::min(length, received + chunk);
    if (const std::optional<double> share = rule.next(received, total)) shares.push_back(*share);
  }
  return shares;
}

TEST(UpdateProgressRule, WithoutALengthReportsAlmostDoneOncePerMiB) {
  EXPECT_EQ(reported(3 * kMiB + kMiB / 2, 64 * 1024, -1), (std::vector<double>{0.99, 0.99, 0.99}));
  // Chunks that do not divide a MiB still report once per boundary crossed.
  EXPECT_EQ(reported(3 * kMiB + kMiB / 2, 300000, 0), (std::vector<double>{0.99, 0.99, 0.99}));
  EXPECT_TRUE(reported(kMiB - 1, 4096, -1).empty());
}

TEST(UpdateProgressRule, WithALengthReportsTheShare) {
  const std::vector<double> shares = reported(1000, 250, 1000);
  EXPECT_EQ(shares, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

}  // namespace

/*
 * Checks two rules that need no real window: how a logical rectangle scales with a monitor's DPI,
 * and which title bar a system setting asks for.
 */
#include "host_window_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaledForDpi, MainWindowAtCommonMonitorDensities) {
  const std::pair<unsigned, WindowRect> cases[] = {
      {96, {10, 10, 1280, 720}},
      {120, {12, 12, 1600, 900}},
      {144, {15, 15, 1920, 1080}},
      {168, {17, 17, 2240, 1260}},  // 17.5 is truncated, not rounded
  };
  for (const auto& [dpi, expected] : cases) {
    const WindowRect got = scaledForDpi(kMainWindowLogicalRect, dpi);
    EXPECT_EQ(got, expected) << dpi << " DPI gave (" << got.x << ", " << got.y << ", " << got.width << ", "
                             << got.height << ")";
  }
}

TEST(ScaledForDpi, TruncatesTowardZeroForNegativeOrigins) {
  // A monitor left of the primary one has negative coordinates.
  EXPECT_EQ(scaledForDpi({-10, -10, 100, 100}, 120), (WindowRect{-12, -12, 125, 125}));
  // -10 * 168 / 96 is -17.5 and becomes -17, where rounding down would give -18. Likewise -1.75
  // becomes -1, and a size of 1.75 becomes 1.
  EXPECT_EQ(scaledForDpi({-10, -1, 1, 1}, 168), (WindowRect{-17, -1, 1, 1}));
}

TEST(DarkTitleBarFor, FollowsTheSystemSettingAndLeavesItAloneWhenUnreadable) {
  EXPECT_EQ(darkTitleBarFor(0u), std::optional<bool>(true));
  EXPECT_EQ(darkTitleBarFor(1u), std::optional<bool>(false));
  EXPECT_EQ(darkTitleBarFor(2u), std::optional<bool>(false));
  // An unreadable setting stays distinct from false, which would ask for a light title bar.
  EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt);
}

}  // namespace

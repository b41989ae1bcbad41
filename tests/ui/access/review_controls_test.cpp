#include "async/task.h"
#include "ui/access/review_controls.h"
#include "ui/kit/snack_bar_host.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

Task<> nothing() { co_return; }

// What the owner may press on a record under review: a pending edit offers "Revert edit" only
// when there is a revert to run (restoring it would keep the edit, as confirming does); a staff
// session sees the chip alone.
TEST(ReviewControlsTest, SecondButtonOnlyWhereItHasSomethingToRun) {
  const struct {
    int status;
    bool staff;
    bool revert;
    bool confirm;
    const char* secondTip;  // null: no second button
    const char* chip;       // null: no chip
  } cases[] = {
      {1, false, false, true, "Restore", nullptr},   {2, false, true, true, "Revert edit", nullptr},
      {2, false, false, true, nullptr, nullptr},     {2, true, true, false, nullptr, "Pending edit"},
      {1, true, false, false, nullptr, "Pending delete"}, {0, false, true, false, nullptr, nullptr},
  };
  QWidget window;
  SnackBarHost snackBars(&window);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " staff " << c.staff << " revert " << c.revert);
    ReviewControls::Actions actions{.onConfirm = nothing, .onReject = nothing, .onRevert = {}};
    if (c.revert) actions.onRevert = nothing;
    ReviewControls controls(actions, snackBars, &window);
    controls.setReview(c.status, c.staff);
    auto* confirm = controls.findChild<QToolButton*>(QStringLiteral("reviewConfirm"));
    auto* second = controls.findChild<QToolButton*>(QStringLiteral("reviewReject"));
    auto* chip = controls.findChild<QLabel*>(QStringLiteral("reviewChip"));
    EXPECT_EQ(confirm->isVisibleTo(&controls), c.confirm);
    EXPECT_EQ(second->isVisibleTo(&controls), c.secondTip != nullptr);
    if (c.secondTip) {
      EXPECT_EQ(second->toolTip(), QString::fromUtf8(c.secondTip));
    }
    EXPECT_EQ(chip->isVisibleTo(&controls), c.chip != nullptr);
    if (c.chip) {
      EXPECT_EQ(chip->text(), QString::fromUtf8(c.chip));
    }
  }
}

}  // namespace

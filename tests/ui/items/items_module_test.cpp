// The item page as the home page's "items" module: its tile opens it behind the first-load
// overlay, and its back button returns home.

#include "common/run_task.h"
#include "common/screenshots.h"
#include "ui/items/add_item_page.h"
#include "ui/items/item_total_footer.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/page_title_bar.h"
#include "ui/shell/first_load_wrapper.h"
#include "ui/shell/quick_actions_grid.h"
#include "ui/shell/shell_test_world.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

namespace {

TEST(ItemsModule, TheInventoryTileOpensTheItemPageAndBackReturnsHome) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  {
    LocalDatabase database(folder.path());
    LocalStorageService store(database);
    store.init();
    store.saveAppSetting(QStringLiteral("offline_mode"), QStringLiteral("true"));
  }
  ShellTestWorld world(folder.path());
  HomePage* home = world.start(QSize(1280, 720), {});
  ASSERT_NE(home, nullptr);
  auto* grid = home->findChild<QuickActionsGrid*>();
  auto* tile = grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_items"));
  ASSERT_NE(tile, nullptr) << "the application registers the item page";
  // No module is announced as coming any more; if one were, it would not be this one.
  auto* notice = grid->findChild<QLabel*>(QStringLiteral("quickActionsNotice"));
  if (notice) {
    EXPECT_FALSE(notice->isVisible() && notice->text().contains("Inventory")) << notice->text().toStdString();
  }

  QTest::mouseClick(tile, Qt::LeftButton);
  auto* wrapper = qobject_cast<FirstLoadWrapper*>(world.top());
  ASSERT_NE(wrapper, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wrapper->isLoading(); }, 5000));
  auto* page = qobject_cast<AddItemPage*>(wrapper->child());
  ASSERT_NE(page, nullptr);

  // A message at the window's foot never hides the page's total.
  world.root->snackBars().showMessage(QStringLiteral("Item saved"));
  QApplication::processEvents();
  const QRect message = world.root->snackBars().geometry().adjusted(8, 8, -8, -8);
  const QRect total(page->footer()->mapTo(world.root.get(), QPoint(0, 0)), page->footer()->size());
  EXPECT_LE(total.bottom(), message.top()) << "the total ends above the message";
  world.root->snackBars().closeMessage();
  QApplication::processEvents();
  EXPECT_EQ(QRect(page->footer()->mapTo(world.root.get(), QPoint(0, 0)), page->footer()->size()).bottom(),
            world.root->height() - 1);

  QTest::mouseClick(page->titleBar()->backButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.top() == home; }, 5000));

  // The second opening shows a fresh page at once; Back from the keyboard leaves it too.
  QTest::mouseClick(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_items")), Qt::LeftButton);
  ASSERT_NE(qobject_cast<AddItemPage*>(world.top()), nullptr);
  EXPECT_TRUE(runTask(world.root->back()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.top() == home; }, 5000));
}

}  // namespace

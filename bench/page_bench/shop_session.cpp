#include "page_bench/shop_session.h"

#include "app_services.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "platform/memory_tuning.h"
#include "state/app_state.h"
#include "ui/kit/theme.h"
#include "ui/shell/screen_rules.h"

ShopSession::BeforeQt::BeforeQt() {
  keepLargeBlocksInHeap();  // as the application does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

ShopSession::ShopSession(int& argc, char** argv, Folder folder) : application_(argc, argv) {
  if (folder == Folder::largeShop) writeGuestShopInto(folder_.path());
  services_ = std::make_unique<AppServices>(
      AppServices::Settings{.dataFolder = folder_.path(), .backendUrl = QUrl(), .backendAnonKey = {}}, nullptr);
  opened_ = runTask(services_->state.initOfflineMode(), 600000);
  // The application's look (style, palette, fonts and style sheet), as its shell gives it: pages
  // are measured as they are drawn for a user.
  if (opened_) Theme::apply(application_, services_->state.fontSettingsNotifier.value(), ScreenRules::all());
}

ShopSession::~ShopSession() = default;

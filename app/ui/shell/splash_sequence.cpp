#include "ui/shell/splash_sequence.h"

#include "access/app_lock_controller.h"
#include "async/awaiters.h"
#include "async/spawn.h"
#include "ui/kit/navigator.h"
#include "ui/shell/home_page.h"
#include "ui/shell/splash_screen.h"
#include "ui/update/update_check.h"

#include <QPointer>

using namespace std::chrono_literals;

Task<> runSplashSequence(ShellContext* context, SplashScreen* splash) {
  QPointer<SplashScreen> shown(splash);
  ShellContext& c = *context;
  const std::optional<QString> updatedTo = co_await c.services.updates.checkUpdateFlag();
  if (!shown) co_return;
  co_await c.services.updates.checkForUpdates(splash, c.dialogs);
  if (!shown) co_return;
  co_await c.motion.pause(2s, splash);
  co_await c.services.appLock.requireUnlockIfNeeded();
  if (!shown || !c.navigator.contains(splash)) co_return;
  // The start-up's last steps and the making of home each take a while on a large shop: the
  // window gets its turn between them, as the pause gives it when motion is on. A timer rather
  // than a posted call (a zero delay), which Qt would run before the window's own timers.
  co_await delay(1ms, splash);
  if (!shown || !c.navigator.contains(splash)) co_return;
  auto* home = new HomePage(c, updatedTo);
  spawn(c.navigator.replace(home, PageTransition::fade(300ms, 300ms)));
}

#include "journey_session_steps.h"

#include "journey_ui.h"
#include "ui/shell/home_page.h"
#include "ui/shell/home_session.h"
#include "ui/shell/quick_actions_grid.h"

namespace {

QJsonObject journeySignIn(JourneyDevice& device, const QJsonObject& fields) {
  HomePage& home = device.home();
  AppServices& services = device.services();
  // A device started again on its folder comes back signed in: the kept session is restored.
  if (!services.auth.currentUser()) {
    auto* overlay = journeyShown<QWidget>(home, QStringLiteral("loginOverlay"));
    journeyType(overlay->findChild<QLineEdit*>(QStringLiteral("loginEmail")),
                journeyText(fields, "email"));
    journeyType(overlay->findChild<QLineEdit*>(QStringLiteral("loginPassword")),
                journeyText(fields, "password"));
    journeyClick(overlay->findChild<QAbstractButton*>(QStringLiteral("logInButton")), QStringLiteral("Log In"));
    journeyWaitFor([overlay] { return !overlay->isVisible(); }, QStringLiteral("the login overlay to go"));
  }
  journeyWaitFor([&services] { return services.state.boundUserId.has_value(); },
                 QStringLiteral("the books of the signed-in owner"));
  // The owner's rights arrive after the sign-in; the modules show once they did.
  auto* grid = journeyShown<QuickActionsGrid>(home);
  journeyWaitFor([grid] { return grid->findChild<QWidget*>(QStringLiteral("quickActionsSpinner")) == nullptr; },
                 QStringLiteral("the quick actions"));
  // A staff member's home offers only the modules of their role ("offers" names one of them).
  journeyShown<QAbstractButton>(home, QStringLiteral("quickAction_") +
                                          fields.value(QStringLiteral("offers")).toString(QStringLiteral("ledger")));
  journeyWaitFor([&home] { return !home.session().isLoggingIn() && !home.session().isRefreshing(); },
                 QStringLiteral("the books to be loaded"));
  return {};
}

// The home page's sync, until it ended and nothing is left to send.
QJsonObject journeySync(JourneyDevice& device, const QJsonObject&) {
  HomePage& home = device.home();
  AppServices& services = device.services();
  journeyWaitFor([&services] { return !services.sync.isSyncing(); }, QStringLiteral("a running sync to end"));
  journeyClick(journeyShown<QAbstractButton>(home, QStringLiteral("syncButton")), QStringLiteral("Sync"));
  journeyWaitFor([&] { return !home.session().isRefreshing() && !services.sync.isSyncing(); },
                 QStringLiteral("the sync to end"));
  const qsizetype left = services.store.loadOpenBusinessMutations().size();
  journeyNeed(left == 0, QStringLiteral("%1 changes are still to be sent after the sync").arg(left));
  return {};
}

}  // namespace

JourneySteps journeySessionSteps() {
  return {{QStringLiteral("signIn"), journeySignIn},
          {QStringLiteral("sync"), journeySync},
          {QStringLiteral("look"), [](JourneyDevice&, const QJsonObject&) { return QJsonObject(); }}};
}

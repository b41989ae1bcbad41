#include "journey_session_steps.h"

#include "access/device_slot_service.h"
#include "journey_ui.h"
#include "ui/kit/message_dialog.h"
#include "ui/shell/home_page.h"
#include "flows/home_session.h"
#include "ui/shell/quick_actions_grid.h"

#include <variant>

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
  // The claim of the account's slot, sent with the sign-in, has its answer: this device writes, or
  // another device of the account does.
  const DeviceSlotService& deviceSlots = services.deviceSlots;
  journeyWaitFor([&deviceSlots] { return !std::holds_alternative<DeviceSlotIdle>(deviceSlots.state()); },
                 QStringLiteral("the answer to the device slot's claim"));
  return {};
}

// The home page's sync, until it ended and nothing is left to send. With "cut", the sync the
// line dropped part-way (step "network"): it ended with the line down and changes left to send.
QJsonObject journeySync(JourneyDevice& device, const QJsonObject& fields) {
  HomePage& home = device.home();
  AppServices& services = device.services();
  journeyWaitFor([&services] { return !services.sync.isSyncing(); }, QStringLiteral("a running sync to end"));
  journeyClick(journeyShown<QAbstractButton>(home, QStringLiteral("syncButton")), QStringLiteral("Sync"));
  journeyWaitFor([&] { return !home.session().isRefreshing() && !services.sync.isSyncing(); },
                 QStringLiteral("the sync to end"));
  const qsizetype left = services.store.loadOpenBusinessMutations().size();
  if (fields.value(QStringLiteral("cut")).toBool()) {
    journeyNeed(device.proxy() != nullptr && device.proxy()->isOffline(), QStringLiteral("the line did not drop"));
    journeyNeed(left > 0, QStringLiteral("the cut sync left nothing to send"));
    return {{QStringLiteral("left"), int(left)}};
  }
  journeyNeed(left == 0, QStringLiteral("%1 changes are still to be sent after the sync").arg(left));
  return {};
}

// The device's line to the backend (only through the proxy it was started with): "down" drops
// every connection, "up" mends it; "dropsAt" mends it until a request whose request line holds
// "at" went out: the line goes down then, that request's answer and everything after it lost.
QJsonObject journeyNetwork(JourneyDevice& device, const QJsonObject& fields) {
  CuttingProxy* proxy = device.proxy();
  journeyNeed(proxy != nullptr, QStringLiteral("the device was started without a proxy to its backend"));
  const QString line = journeyText(fields, "line");
  proxy->beforeForwarding = nullptr;
  if (line == QLatin1String("down")) {
    proxy->goOffline();
  } else if (line == QLatin1String("up")) {
    proxy->heal();
  } else if (line == QLatin1String("dropsAt")) {
    const QByteArray at = journeyText(fields, "at").toUtf8();
    journeyNeed(!at.isEmpty(), QStringLiteral("no request to drop the line at"));
    proxy->heal();
    proxy->beforeForwarding = [proxy, at](const QByteArray& requestLine) {
      if (requestLine.contains(at)) proxy->goOffline();
    };
  } else {
    throw JourneyFailure(QStringLiteral("no line state \"%1\"").arg(line));
  }
  return {};
}

// Another device of the account holds its device slot, so this one may only read: the strip over
// the home page says so. Reclaim there, until this device holds the slot.
QJsonObject journeyReclaim(JourneyDevice& device, const QJsonObject&) {
  journeyClick(journeyShown<QAbstractButton>(device.window(), QStringLiteral("deviceSlotReclaim")), QStringLiteral("Reclaim"));
  const DeviceSlotService& deviceSlots = device.services().deviceSlots;
  journeyWaitFor([&deviceSlots] { return std::holds_alternative<DeviceSlotActive>(deviceSlots.state()); },
                 QStringLiteral("this device to hold the account's slot"));
  return {};
}

// The app bar's Log Out, confirmed; until the login shows and the device let its slot go.
QJsonObject journeySignOut(JourneyDevice& device, const QJsonObject&) {
  HomePage& home = device.home();
  journeyClick(journeyShown<QAbstractButton>(home, QStringLiteral("logoutButton")), QStringLiteral("Log Out"));
  auto* question = journeyDialog<MessageDialog>(device.window());
  journeyNeed(question->press(QStringLiteral("Log Out")), QStringLiteral("the question offers no Log Out"));
  journeyShown<QWidget>(home, QStringLiteral("loginOverlay"));
  const DeviceSlotService& deviceSlots = device.services().deviceSlots;
  journeyWaitFor([&deviceSlots] { return std::holds_alternative<DeviceSlotIdle>(deviceSlots.state()); },
                 QStringLiteral("the device slot to be let go"));
  return {};
}

}  // namespace

JourneySteps journeySessionSteps() {
  return {{QStringLiteral("signIn"), journeySignIn},
          {QStringLiteral("sync"), journeySync},
          {QStringLiteral("network"), journeyNetwork},
          {QStringLiteral("reclaim"), journeyReclaim},
          {QStringLiteral("signOut"), journeySignOut},
          {QStringLiteral("look"), [](JourneyDevice&, const QJsonObject&) { return QJsonObject(); }}};
}

/*
 * Runs one simulated device of a journey: the real shell in a window, driven by JSON step lines
 * from standard input and answered by "JOURNEY" lines on standard output. runJourneyDevice builds
 * the device, reports its start, then feeds each complete line to runJourneyStep, which looks up
 * the step, runs it on the device, takes a picture if one is named, returns to the home page and
 * collects the figures. Both navigation and figures depend on the home page being on top between
 * steps. Failures travel as exceptions up to runJourneyStep, which turns them into a "failed"
 * answer so the next step can still run.
 */
#include "journey_device.h"

#include "app_launch.h"
#include "async/spawn.h"
#include "common/screenshots.h"
#include "journey_figures.h"
#include "journey_ui.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_title_bar.h"
#include "ui/shell/home_page.h"
#include "ui/shell/shell_root.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QToolButton>

#include <cstdio>
#include <unistd.h>

// The keys must match those in fromJson, which reads a missing key as empty, zero or false instead
// of failing. The offset travels as a double because JSON numbers are doubles; whole seconds stay
// exact up to 2^53.
QJsonObject JourneyDeviceSettings::toJson() const {
  return {{QStringLiteral("folder"), folder},
          {QStringLiteral("url"), backendUrl},
          {QStringLiteral("anonKey"), anonKey},
          {QStringLiteral("journey"), journey},
          {QStringLiteral("clockOffset"), double(clockOffsetSeconds)},
          {QStringLiteral("throughProxy"), throughProxy}};
}

JourneyDeviceSettings JourneyDeviceSettings::fromJson(const QJsonObject& json) {
  return {.folder = json.value(QStringLiteral("folder")).toString(),
          .backendUrl = json.value(QStringLiteral("url")).toString(),
          .anonKey = json.value(QStringLiteral("anonKey")).toString(),
          .journey = json.value(QStringLiteral("journey")).toString(),
          .clockOffsetSeconds = qint64(json.value(QStringLiteral("clockOffset")).toDouble()),
          .throughProxy = json.value(QStringLiteral("throughProxy")).toBool()};
}

JourneyDevice::JourneyDevice(const JourneyDeviceSettings& settings) : settings_(settings) {
  // The clock and the proxy come before the services, which are given the proxy's address in place
  // of the backend's when there is one.
  if (settings.clockOffsetSeconds != 0) {
    clock_ = std::make_unique<DeviceClock>();
    clock_->setOffset(settings.clockOffsetSeconds);
  }
  if (settings.throughProxy) proxy_ = std::make_unique<CuttingProxy>(QUrl(settings.backendUrl));
  // The application's own composition: its services under the window, the shell launched into it
  // (motion off, so that no step waits for an animation).
  services_ = new AppServices(AppServices::Settings{.dataFolder = settings.folder,
                                                    .backendUrl = QUrl(proxy_ ? proxy_->url() : settings.backendUrl),
                                                    .backendAnonKey = settings.anonKey},
                              &window_);
  window_.resize(1280, 720);
  root_ = launchShell(&window_, *services_, UiMotion::off());
  window_.show();
  waitForTop([](QWidget& shown) { return qobject_cast<HomePage*>(&shown) != nullptr; }, QStringLiteral("the home page"));
}

// The shell goes before the services it uses; the services go with the window.
JourneyDevice::~JourneyDevice() { delete window_.takeCentralWidget(); }

HomePage& JourneyDevice::home() {
  auto* page = qobject_cast<HomePage*>(root_->navigator().top());
  journeyNeed(page != nullptr, QStringLiteral("the home page is not on top"));
  return *page;
}

QWidget& JourneyDevice::top() {
  QWidget* shown = root_->navigator().top();
  journeyNeed(shown != nullptr, QStringLiteral("no page is shown"));
  return *shown;
}

// Asks the navigator for its top page anew at each check, since the page changes while the wait
// runs; `holds` is never called without a page.
void JourneyDevice::waitForTop(const std::function<bool(QWidget&)>& holds, const QString& what) {
  journeyWaitFor(
      [&] {
        QWidget* shown = root_ ? root_->navigator().top() : nullptr;
        return shown != nullptr && holds(*shown);
      },
      what + QStringLiteral(" on top"));
  journeySettle();
}

// Needs the home page on top, and returns once any other page is there; open() then waits for the
// page type it wants. The key "ledger" presses the button named "quickAction_ledger".
void JourneyDevice::pressQuickAction(const QString& pageKey) {
  HomePage& page = home();
  auto* tile = journeyShown<QAbstractButton>(page, QStringLiteral("quickAction_") + pageKey);
  journeyClick(tile, pageKey);
  waitForTop([&page](QWidget& shown) { return &shown != &page; }, QStringLiteral("the page of ") + pageKey);
}

void JourneyDevice::backHome() {
  // At most ten pages are left, so a page that keeps coming back cannot loop forever; home() below
  // then throws if the home page was not reached.
  for (int pages = 0; pages < 10 && qobject_cast<HomePage*>(root_->navigator().top()) == nullptr; ++pages) {
    QWidget& shown = top();
    PageTitleBar* bar = nullptr;
    // With several visible title bars the last one found is pressed; hidden ones are passed over.
    for (PageTitleBar* candidate : shown.findChildren<PageTitleBar*>())
      if (candidate->isVisible()) bar = candidate;
    journeyNeed(bar != nullptr, QStringLiteral("the page on top has no title bar to go back with"));
    journeyClick(bar->backButton(), QStringLiteral("Back"));
    // Only the addresses are compared, so the page just left is not read even if it has been
    // deleted.
    waitForTop([&shown](QWidget& now) { return &now != &shown; }, QStringLiteral("the page under it"));
  }
  home();
}

QString JourneyDevice::picture(const QString& name, QWidget* shown) {
  journeySettle();
  return saveBuildPicture(shown ? *shown : window_, QStringLiteral("storyboards"), settings_.journey, name);
}

namespace {

// Compact JSON holds no line breaks, so an answer is exactly one line. The flush matters because
// output to a pipe is buffered, and the parent would otherwise wait for an answer still held here.
void answerJourneyStep(const QJsonObject& answer) {
  const QByteArray line = "JOURNEY " + QJsonDocument(answer).toJson(QJsonDocument::Compact) + "\n";
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fflush(stdout);
}

// Runs one step line; every failure, the step's or the device's, is the step's answer.
QJsonObject runJourneyStep(JourneyDevice& device, const JourneySteps& steps, const QByteArray& line) {
  // A line that is not a JSON object gives empty fields and so an empty step name, which is
  // answered as a failure unless a step has that name.
  const QJsonObject fields = QJsonDocument::fromJson(line).object();
  const QString name = fields.value(QStringLiteral("step")).toString();
  QJsonObject answer{{QStringLiteral("step"), name}};
  try {
    const auto step = steps.constFind(name);
    journeyNeed(step != steps.constEnd(), QStringLiteral("no step named \"%1\"").arg(name));
    const QJsonObject added = (*step)(device, fields);
    for (auto it = added.begin(); it != added.end(); ++it) answer.insert(it.key(), it.value());
    const QString pictureName = fields.value(QStringLiteral("picture")).toString();
    // The picture is taken before going back, while the step's last page is still shown; a step
    // that put its own "picture" in its answer keeps it.
    if (!pictureName.isEmpty() && !answer.contains(QStringLiteral("picture")))
      answer.insert(QStringLiteral("picture"), device.picture(pictureName));
    device.backHome();
    // The figures read the home page and throw when it is not on top, so they must follow
    // backHome.
    answer.insert(QStringLiteral("figures"), journeyFigures(device));
    answer.insert(QStringLiteral("status"), QStringLiteral("done"));
  } catch (const std::exception& failure) {
    answer.insert(QStringLiteral("status"), QStringLiteral("failed"));
    answer.insert(QStringLiteral("why"), QString::fromStdString(failure.what()));
    const QString pictureName = fields.value(QStringLiteral("picture")).toString();
    // Shows the screen as the failure left it, before going back: "sale" is saved as
    // "sale-failed".
    if (!pictureName.isEmpty()) answer.insert(QStringLiteral("picture"), device.picture(pictureName + QStringLiteral("-failed")));
    // The next step starts from the home page all the same.
    try {
      device.backHome();
    } catch (const std::exception&) {
    }
  }
  return answer;
}

}  // namespace

void runJourneyDevice(const JourneyDeviceSettings& settings, const JourneySteps& steps) {
  auto device = std::make_unique<JourneyDevice>(settings);
  answerJourneyStep({{QStringLiteral("step"), QStringLiteral("start")},
                     {QStringLiteral("status"), QStringLiteral("done")},
                     {QStringLiteral("figures"), journeyFigures(*device)}});
  // The steps arrive on standard input while the event loop runs (the sync, the backend's
  // answers); one runs at a time, its waits running the loop, so the reading pauses meanwhile.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QEventLoop loop;
  QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero is the end of input and a negative count a read error; both end the loop, and an
    // unfinished line in `pending` is dropped.
    if (got <= 0) {
      input.setEnabled(false);
      loop.quit();
      return;
    }
    pending.append(buffer, got);
    input.setEnabled(false);
    // A read may end mid-line or hold several lines: after "A\nB\nC", A and B run in order and C
    // waits in `pending` for its line break.
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const QByteArray line = pending.left(end);
      pending.remove(0, end + 1);
      if (!line.trimmed().isEmpty()) answerJourneyStep(runJourneyStep(*device, steps, line));
    }
    input.setEnabled(true);
  });
  loop.exec();
  // The parent closed our input: the device ends as the application does when its window closes.
  device.reset();
}

/*
 * Lists the devices of the owner's account and releases the slot a primary device holds. load()
 * pulls the rows asynchronously into the page's list, and the model turns them into cards through
 * rows(). A card's action returns its key to release(), which finds the row again, runs
 * releaseFlow() under the busy state and loads anew if the release succeeded. Loading has its own
 * flag apart from the busy state. Both paths wait on services and dialogs, so they check that the
 * page still exists before touching it again.
 */
#include "ui/credentials/devices_page.h"

#include "access/access_functions.h"
#include "access/auth_service.h"
#include "async/spawn.h"
#include "ui/credentials/devices_page_rules.h"
#include "ui/credentials/devices_texts.h"
#include "ui/credentials/loading_list_panel.h"
#include "ui/kit/dialog_presenter.h"
#include "flows/error_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme_colors.h"

#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Put on the card by rows() and compared in the constructor's handler, so both must use this same
// name.
const QString kReleaseAction = QStringLiteral("release");
constexpr int kDeviceIconSize = 22;
// Holds the colours alone; rows() copies it and fills in the text for each device that has a
// badge.
const CardBadge kSlotBadge{.foreground = QColor(theme_colors::kHeldBadgeText),
                           .background = QColor(theme_colors::kHeldBadgeFill)};

// A row's key in the list: a device may hold rows of several users.
QString deviceKey(const UserDeviceRow& row) { return row.userId + QLatin1Char('/') + row.deviceId; }

}  // namespace

DevicesPage::DevicesPage(CredentialPageServices services, QWidget* parent)
    : Page(parent),
      s_(services),
      releaseIcon_(Icons::icon(QStringLiteral("lock_open"), QColor(theme_colors::kError), kDeviceIconSize)) {
  setObjectName(QStringLiteral("devicesPage"));
  // Drawn once and kept by name, since the cards look them up on each build. A name outside this
  // set would give an empty icon, so a new name returned by the icon rule must be added here too.
  for (const QString& name : {QStringLiteral("smartphone"), QStringLiteral("computer"), QStringLiteral("language"),
                              QStringLiteral("devices_other")})
    icons_.insert(name, Icons::icon(name, QColor(theme_colors::kAccent), kDeviceIconSize));
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(DevicesTexts::kTitle, {.back = true}, this);
  refresh_ = titleBar_->addAction(QStringLiteral("refreshButton"),
                                  Icons::icon(QStringLiteral("refresh"), QColor(theme_colors::kText), 22),
                                  DevicesTexts::kRefresh);
  layout->addWidget(titleBar_);
  body_ = new LoadingListPanel(*model_, DevicesTexts::kNone, this);
  body_->list()->view()->setAccessibleName(DevicesTexts::kTitle);
  layout->addWidget(body_, 1);

  connect(titleBar_, &PageTitleBar::backClicked, this, &DevicesPage::closeRequested);
  connect(refresh_, &QToolButton::clicked, this, [this] { spawn(load()); });
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(refreshKey, &QShortcut::activated, this, [this] { spawn(load()); });
  connect(body_->list()->view(), &RecordListView::actionTriggered, this, [this](const QString& id, const QString& action) {
    if (action == kReleaseAction) spawn(release(id));
  });
  // Builds the cards again so that their release action follows the busy state, which they hold as
  // a copy.
  connect(this, &Page::busyChanged, this, [this] { model_->refresh(); });
  spawn(load());
  setFocusProxy(body_);
}

Task<> DevicesPage::load() {
  // One pull runs at a time: a second request during a pull returns at once and does not queue
  // another.
  if (loading_) co_return;
  const AuthUserPtr user = s_.page.auth.currentUser();
  if (!user) {
    body_->showFailure(DevicesTexts::kNotSignedIn);
    co_return;
  }
  // Set before the first wait, so a call that arrives while the pull is under way sees it. The
  // signed-out return above comes earlier and so has nothing to reset.
  loading_ = true;
  refresh_->setEnabled(false);
  body_->showLoading();
  QPointer<DevicesPage> self(this);
  // The devices of the owner whose books this session keeps (a staff administrator's owner too).
  const QString ownerUid = s_.page.auth.syncOwnerUid().value_or(user->uid);
  // Keeps the error text until the page is known to exist; the handler below touches only locals,
  // as the page may be gone when the pull fails.
  std::optional<QString> failure;
  QList<UserDeviceRow> devices;
  try {
    devices = co_await s_.devices.pullUserDevicesForOwner(ownerUid);
  } catch (const std::exception& error) {
    failure = DevicesTexts::kLoadFailed + userErrorText(error, ErrorForm::messageOnly);
  }
  // From the pull to this check nothing of the page is used. After it the flag and the button are
  // restored for success and failure alike, otherwise one failed pull would block later ones.
  if (!self) co_return;
  loading_ = false;
  refresh_->setEnabled(true);
  if (failure) {
    // The rows keep what the last load found; the message stands in their place.
    body_->showFailure(*failure);
    co_return;
  }
  devices_ = std::move(devices);
  model_->refresh();
  body_->showList();
}

RecordListModel::Rows DevicesPage::rows() const {
  // The card function reads this copy, so a load that replaces the page's rows leaves the row
  // numbers it was built for intact.
  const auto devices = std::make_shared<const QList<UserDeviceRow>>(devices_);
  const DateTime now = DateTime::now();
  RecordListModel::Rows rows;
  // Uses the joined key and not the device id alone: users "a" and "b" on device "x" give "a/x"
  // and "b/x", two separate rows.
  for (const UserDeviceRow& row : *devices) rows.ids.append(deviceKey(row));
  const bool busy = isBusy();
  const QIcon releaseIcon = releaseIcon_;
  const QHash<QString, QIcon> icons = icons_;
  rows.card = [devices, now, busy, releaseIcon, icons](int at) {
    const UserDeviceRow& row = (*devices)[at];
    RecordCard card{.id = deviceKey(row),
                    .icon = icons.value(DevicesPageRules::iconFor(row.platform)),
                    .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                    .title = row.deviceName};
    for (const QString& line : DevicesPageRules::lines(row, now))
      card.lines.append(CardText{.text = line, .colour = QColor(theme_colors::kMutedText)});
    // The badge decides the action as well: a device whose badge text is empty gets neither, so
    // its card offers nothing to release.
    if (const QString badge = DevicesPageRules::badge(row); !badge.isEmpty()) {
      // A copy, because the shared badge is constant and its text differs from row to row.
      CardBadge slot = kSlotBadge;
      slot.text = badge;
      card.badges.append(slot);
      card.actions.append(CardAction{.name = kReleaseAction,
                                     .icon = releaseIcon,
                                     .tip = DevicesTexts::kRelease,
                                     .enabled = !busy,
                                     .key = Qt::Key_Delete});
    }
    card.searchKeys = {row.deviceName.toLower()};
    return card;
  };
  return rows;
}

// Takes the key by value so that it outlives the signal that brought it.
Task<> DevicesPage::release(QString id) {
  const auto row = std::find_if(devices_.cbegin(), devices_.cend(),
                                [&id](const UserDeviceRow& r) { return deviceKey(r) == id; });
  // Checks the row itself again and not just the card, since the rows may have been replaced after
  // the card was built. A missing or non-primary device ends it without a question.
  if (row == devices_.cend() || !row->isPrimary) co_return;
  // Shared with releaseFlow(), which has no return value, so that the outcome can be read after
  // the busy run ends.
  auto released = std::make_shared<bool>(false);
  const bool pageStays = co_await runBusy(this, &s_.page.snackBars, releaseFlow(*row, released), RefusalForm::full);
  // Pulls the rows again to show the slot's new state. A cancelled question or a refused release
  // leaves the flag false and the list as it was.
  if (pageStays && *released) co_await load();
}

// Owns its row, so the name and ids used after the question stay valid even if a load replaces the
// page's list meanwhile.
Task<> DevicesPage::releaseFlow(UserDeviceRow row, std::shared_ptr<bool> released) {
  QPointer<DevicesPage> self(this);
  // Named: GCC 12 cannot lower a braced list inside a co_await expression.
  DialogDescription question{
      .title = DevicesTexts::kReleaseTitle,
      .text = DevicesPageRules::quoted(row.deviceName) + DevicesTexts::kReleaseTextEnd,
      .actions = {{DevicesTexts::kCancel, false}, {DevicesTexts::kRelease, true, DialogActionRole::Primary}},
      .dismissResult = false};
  const QVariant answer = co_await s_.page.dialogs.show(std::move(question));
  if (!self || !answer.toBool()) co_return;
  SnackBarHost& snackBars = s_.page.snackBars;
  // Needs both ids, because the same device may appear under several users and just this user's
  // row is meant.
  const bool done = co_await s_.accessFunctions.forceReleaseDevice(row.userId, row.deviceId);
  if (!self) co_return;
  *released = done;
  // The result picks the message, and the flag set from it decides the reload, so a failed release
  // is reported but not followed by a new pull.
  snackBars.showMessage(done ? DevicesTexts::kReleasedStart + DevicesPageRules::quoted(row.deviceName)
                             : DevicesTexts::kReleaseFailed);
}

/*
 * Lists the owner's active credentials as cards and revokes the one whose card action is used.
 * load() reads roles and credentials into the page's members, and the model turns them into cards
 * through rows(), so a change of either member shows after the model is refreshed. A card's action
 * comes back as an id to revoke(), which runs revokeFlow() under the busy state and reloads once
 * that has ended. Loading is synchronous, while revoking is a coroutine that can outlive the page,
 * so it checks that the page still exists after each wait.
 */
#include "ui/credentials/credentials_page.h"

#include "access/auth_service.h"
#include "access/staff_credentials_service.h"
#include "async/spawn.h"
#include "store/local_storage_service.h"
#include "ui/credentials/credential_page_rules.h"
#include "ui/credentials/credentials_texts.h"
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
#include <memory>

namespace {

// Ties the two ends of the action together: rows() puts this name on the card, and the
// constructor's handler compares against it before it revokes.
const QString kRevokeAction = QStringLiteral("revoke");
constexpr int kCredentialIconSize = 22;

const CardBadge kOtpBadge{.text = QStringLiteral("OTP"), .foreground = QColor(theme_colors::kInfoBadgeText),
                           .background = QColor(theme_colors::kInfoBadgeFill)};
const CardBadge kQrBadge{.text = QStringLiteral("QR"), .foreground = QColor(theme_colors::kSuccessBadgeText),
                          .background = QColor(theme_colors::kSuccessBadgeFill)};

}  // namespace

CredentialsPage::CredentialsPage(CredentialPageServices services, QWidget* parent)
    : Page(parent),
      s_(services),
      otpIcon_(Icons::icon(QStringLiteral("password"), QColor(theme_colors::kAccent), kCredentialIconSize)),
      qrIcon_(Icons::icon(QStringLiteral("qr_code"), QColor(theme_colors::kAccent), kCredentialIconSize)),
      revokeIcon_(Icons::icon(QStringLiteral("block"), QColor(theme_colors::kError), kCredentialIconSize)) {
  setObjectName(QStringLiteral("credentialsPage"));
  // Made before the list panel, which takes the model by reference. The builder captures this
  // page, and the page is also the model's parent.
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(CredentialsTexts::kTitle, {.back = true}, this);
  refresh_ = titleBar_->addAction(QStringLiteral("refreshButton"),
                                  Icons::icon(QStringLiteral("refresh"), QColor(theme_colors::kText), 22),
                                  CredentialsTexts::kRefresh);
  layout->addWidget(titleBar_);
  body_ = new LoadingListPanel(*model_, CredentialsTexts::kNone, this);
  body_->list()->view()->setAccessibleName(CredentialsTexts::kTitle);
  layout->addWidget(body_, 1);

  connect(titleBar_, &PageTitleBar::backClicked, this, &CredentialsPage::closeRequested);
  connect(refresh_, &QToolButton::clicked, this, &CredentialsPage::load);
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
  // Limits the key to times when the focus is in this page or one of its children, so it does not
  // reload the list from elsewhere in the window.
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(refreshKey, &QShortcut::activated, this, &CredentialsPage::load);
  connect(body_->list()->view(), &RecordListView::actionTriggered, this, [this](const QString& id, const QString& action) {
    if (action == kRevokeAction) spawn(revoke(id));
  });
  // The cards carry the busy state they were built with, so they are built again here to switch
  // the revoke action off during a revocation and on again after it.
  connect(this, &Page::busyChanged, this, [this](bool busy) {
    refresh_->setEnabled(!busy);
    model_->refresh();
  });
  // Comes after the model, the panel and the refresh button are in place, since a load uses the
  // first two even when it fails.
  load();
  setFocusProxy(body_);
}

void CredentialsPage::load() {
  // Refresh and F5 do nothing during a revocation, so the list is not replaced under it.
  if (isBusy()) return;
  if (!s_.page.auth.currentUser()) {
    body_->showFailure(CredentialsTexts::kNotSignedIn);
    return;
  }
  body_->showLoading();
  try {
    // The credentials belong to the owner whose books this session keeps, a staff admin's too.
    s_.credentials.setOwnerUid(s_.page.auth.syncOwnerUid().value_or(QString()));
    // Filled aside and moved in when complete, so a failure while reading the roles leaves the
    // previous map whole. A repeated role id keeps the role read last.
    QHash<QString, Role> roles;
    for (const Role& role : s_.store.loadRoles()) roles.insert(role.roleId, role);
    rolesById_ = std::move(roles);
    tokens_ = CredentialPageRules::sortedByExpiry(s_.credentials.getActiveTokens());
  } catch (const std::exception& error) {
    body_->showFailure(CredentialsTexts::kLoadFailed + userErrorText(error, ErrorForm::messageOnly));
    return;
  }
  model_->refresh();
  body_->showList();
}

RecordListModel::Rows CredentialsPage::rows() const {
  // The card function works on copies, not on the page's members, so a later load cannot change
  // what a row number means to it. The shared pointers let copies of the function share one
  // snapshot.
  const auto tokens = std::make_shared<const QList<QRLoginToken>>(tokens_);
  const auto roles = std::make_shared<const QHash<QString, Role>>(rolesById_);
  // Read once per build, so the cards measure their remaining time from the same moment. The times
  // shown move on when the rows are built again, not by themselves.
  const DateTime now = DateTime::now();
  RecordListModel::Rows rows;
  // The ids follow the order of the snapshot, so row n in the ids and row n given to the card
  // function are the same credential.
  for (const QRLoginToken& token : *tokens) rows.ids.append(token.tokenId);
  const bool busy = isBusy();
  const QIcon otpIcon = otpIcon_, qrIcon = qrIcon_, revokeIcon = revokeIcon_;
  rows.card = [tokens, roles, now, busy, otpIcon, qrIcon, revokeIcon](int row) {
    const QRLoginToken& token = (*tokens)[row];
    const bool otp = CredentialPageRules::isOtp(token);
    RecordCard card{.id = token.tokenId,
                    .icon = otp ? otpIcon : qrIcon,
                    .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                    .title = CredentialPageRules::title(token, *roles)};
    for (const QString& line : CredentialPageRules::subtitle(token, *roles, now).split(QLatin1Char('\n')))
      card.lines.append(CardText{.text = line, .colour = QColor(theme_colors::kMutedText)});
    card.badges.append(otp ? kOtpBadge : kQrBadge);
    card.actions.append(CardAction{.name = kRevokeAction,
                                   .icon = revokeIcon,
                                   .tip = CredentialsTexts::kRevoke,
                                   .enabled = !busy,
                                   .key = Qt::Key_Delete});
    // Search works on the title shown, in lower case, so a credential without a name is found by
    // its role's name.
    card.searchKeys = {card.title.toLower()};
    return card;
  };
  return rows;
}

// Takes the id by value because a coroutine may run on after the caller's string is gone. An id no
// longer in the list, as after a reload, ends it without a question.
Task<> CredentialsPage::revoke(QString tokenId) {
  const auto token = std::find_if(tokens_.cbegin(), tokens_.cend(),
                                   [&tokenId](const QRLoginToken& t) { return t.tokenId == tokenId; });
  if (token == tokens_.cend()) co_return;
  // Carries the outcome out of revokeFlow(), which returns nothing. It is shared so that the flag
  // stays valid for whichever of the two coroutines ends last.
  auto revoked = std::make_shared<bool>(false);
  // The credential is copied into the flow's parameter at the call, so the iterator is not used
  // after the wait, when the list may have changed.
  const bool pageStays = co_await runBusy(this, &s_.page.snackBars, revokeFlow(*token, revoked), RefusalForm::full);
  // Reloads here and not inside the flow, because load() returns at once while the page is busy.
  if (pageStays && *revoked) load();
}

Task<> CredentialsPage::revokeFlow(QRLoginToken token, std::shared_ptr<bool> revoked) {
  QPointer<CredentialsPage> self(this);
  // Named: GCC 12 cannot lower a braced list inside a co_await expression.
  DialogDescription question{
      .title = CredentialsTexts::kRevokeTitle,
      .text = CredentialPageRules::revokeQuestion(token),
      .actions = {{CredentialsTexts::kCancel, false}, {CredentialsTexts::kRevoke, true, DialogActionRole::Primary}},
      .dismissResult = false};
  const QVariant answer = co_await s_.page.dialogs.show(std::move(question));
  // The page is checked before the answer is used, since it may have been closed while the
  // question was open.
  if (!self || !answer.toBool()) co_return;
  SnackBarHost& snackBars = s_.page.snackBars;
  const bool confirmed = co_await s_.credentials.revokeToken(token.tokenId);
  if (!self) co_return;
  *revoked = true;
  // An unconfirmed revocation still counts as done: the flag is set either way so the list
  // reloads, and the lack of confirmation only adds the warning to this message.
  snackBars.showMessage(CredentialPageRules::revokedMessage(token, confirmed));
}

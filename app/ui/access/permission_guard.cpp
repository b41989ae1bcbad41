/*
 * Stacks a progress view, the page and a denial view, and shows the one the permission rules
 * choose. The constructor starts on progress and queues the initial reload for the event loop.
 * That reload records its outcome, starts listening and makes the first choice; later state
 * changes repeat the choice.
 */
#include "ui/access/permission_guard.h"

#include "access/permission_service.h"
#include "ui/access/access_denied_page.h"

#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

PermissionGuard::PermissionGuard(PermissionService& permissions, QList<QString> keys, QWidget* page, QWidget* parent)
    : QWidget(parent), permissions_(permissions), keys_(std::move(keys)), page_(page) {
  stack_ = new QStackedLayout(this);

  progress_ = new QWidget(this);
  progress_->setObjectName(QStringLiteral("guardProgress"));
  auto* centre = new QVBoxLayout(progress_);
  auto* bar = new QProgressBar(progress_);
  // An empty range makes the bar a busy indicator with no percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedWidth(160);
  centre->addWidget(bar, 0, Qt::AlignCenter);
  stack_->addWidget(progress_);

  stack_->addWidget(page_);
  denied_ = new AccessDeniedPage(this);
  connect(denied_, &AccessDeniedPage::goBackRequested, this, &PermissionGuard::closeRequested);
  stack_->addWidget(denied_);
  stack_->setCurrentWidget(progress_);

  // Started without waiting: the page opens with the progress indicator first.
  QTimer::singleShot(0, this, [this] { runInitialReload(); });
}

void PermissionGuard::runInitialReload() {
  // An offline guest skips the reload; reloadFailed stays false, so the keys alone decide.
  if (!permissions_.isGuestOffline()) {
    try {
      permissions_.reloadIfChanged();
    } catch (const std::exception& e) {
      qWarning("PermissionGuard: the permission reload failed: %s", e.what());
      // Nothing resets this flag, so it weighs on later choices too.
      input_.reloadFailed = true;
    }
  }
  // Set after success, failure and skip alike; otherwise the guard would stay on progress.
  input_.initialReloadDone = true;
  // Listening starts after the reload, and the direct call below picks up whatever state it left.
  permissions_.stateChanges().addListener(this, [this] { follow(); });
  follow();
}

void PermissionGuard::follow() {
  input_.isTenantOwner = permissions_.isTenantOwner();
  shows_ = decidePermissionGuard(*permissions_.state(), keys_, input_);
  switch (shows_) {
    case GuardShows::progress:
      stack_->setCurrentWidget(progress_);
      break;
    case GuardShows::page:
      stack_->setCurrentWidget(page_);
      break;
    case GuardShows::accessDenied:
      stack_->setCurrentWidget(denied_);
      break;
  }
}

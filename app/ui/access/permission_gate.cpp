#include "ui/access/permission_gate.h"

#include "access/permission_service.h"

#include <QEvent>
#include <QVBoxLayout>

PermissionGateBase::PermissionGateBase(PermissionService& permissions, Decision decide, QWidget* child,
                                       QWidget* fallback, QWidget* parent)
    : QWidget(parent), decide_(std::move(decide)), child_(child), fallback_(fallback) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget* widget : {child, fallback}) {
    if (widget == nullptr) continue;
    layout->addWidget(widget);
    widget->hide();
  }
  permissions.stateChanges().addListener(this, [this, &permissions] { follow(*permissions.state()); });
  follow(*permissions.state());
}

void PermissionGateBase::follow(const PermissionState& state) {
  shows_ = decide_(state, fallback_ != nullptr);
  if (child_) child_->setVisible(shows_ == GateShows::child);
  if (fallback_) fallback_->setVisible(shows_ == GateShows::fallback);
  showOrHideInParent();
}

void PermissionGateBase::showOrHideInParent() {
  // A gate without a parent would become a window of its own if shown: it waits for its parent.
  if (parentWidget() != nullptr) setVisible(shows_ != GateShows::nothing);
}

bool PermissionGateBase::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) showOrHideInParent();
  return QWidget::event(event);
}

PermissionGate::PermissionGate(PermissionService& permissions, QString permission, QWidget* child, QWidget* fallback,
                               QWidget* parent)
    : PermissionGateBase(
          permissions,
          [key = std::move(permission)](const PermissionState& state, bool hasFallback) {
            return decidePermissionGate(state, key, hasFallback);
          },
          child, fallback, parent) {}

AnyPermissionGate::AnyPermissionGate(PermissionService& permissions, QList<QString> keys, QWidget* child,
                                     QWidget* fallback, QWidget* parent)
    : PermissionGateBase(
          permissions,
          [keys = std::move(keys)](const PermissionState& state, bool hasFallback) {
            return decideAnyPermissionGate(state, keys, hasFallback);
          },
          child, fallback, parent) {}

AllPermissionsGate::AllPermissionsGate(PermissionService& permissions, QList<QString> keys, QWidget* child,
                                       QWidget* fallback, QWidget* parent)
    : PermissionGateBase(
          permissions,
          [keys = std::move(keys)](const PermissionState& state, bool hasFallback) {
            return decideAllPermissionsGate(state, keys, hasFallback);
          },
          child, fallback, parent) {}

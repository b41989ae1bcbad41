/*
 * Shows one of two widgets, or neither, by applying a decision function to the current permission
 * state. The three gate classes differ only in the function and keys they hand to the base. The
 * base decides once on construction and again on each state change, and keeps the result so that a
 * gate given a parent later can still apply it.
 */
#include "ui/access/permission_gate.h"

#include "access/permission_service.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

// Fits the one-key rule to the Decision signature. The list must not be empty; PermissionGate
// passes exactly one key.
GateShows decideOneKey(const PermissionState& state, const QList<QString>& keys, bool hasFallback) {
  return decidePermissionGate(state, keys.front(), hasFallback);
}

}  // namespace

PermissionGateBase::PermissionGateBase(PermissionService& permissions, Decision decide, QList<QString> keys,
                                       QWidget* child, QWidget* fallback, QWidget* parent)
    : QWidget(parent), decide_(decide), keys_(std::move(keys)), child_(child), fallback_(fallback) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget* widget : {child, fallback}) {
    if (widget == nullptr) continue;
    layout->addWidget(widget);
    widget->hide();
  }
  permissions.stateChanges().addListener(this, [this, &permissions] { follow(*permissions.state()); });
  // Sets the first display from the present state, without waiting for a change.
  follow(*permissions.state());
}

void PermissionGateBase::follow(const PermissionState& state) {
  // The fallback is tested anew each time: its QPointer turns null if the widget is deleted, and
  // the decision then treats it as absent.
  shows_ = decide_(state, keys_, fallback_ != nullptr);
  if (child_) child_->setVisible(shows_ == GateShows::child);
  if (fallback_) fallback_->setVisible(shows_ == GateShows::fallback);
  showOrHideInParent();
}

void PermissionGateBase::showOrHideInParent() {
  // A gate without a parent would become a window of its own if shown: it waits for its parent.
  if (parentWidget() != nullptr) setVisible(shows_ != GateShows::nothing);
}

bool PermissionGateBase::event(QEvent* event) {
  // Setting a parent leaves a widget hidden in Qt, so the stored decision has to be applied again.
  if (event->type() == QEvent::ParentChange) showOrHideInParent();
  return QWidget::event(event);
}

PermissionGate::PermissionGate(PermissionService& permissions, QString permission, QWidget* child, QWidget* fallback,
                               QWidget* parent)
    : PermissionGateBase(permissions, &decideOneKey, {std::move(permission)}, child, fallback, parent) {}

AnyPermissionGate::AnyPermissionGate(PermissionService& permissions, QList<QString> keys, QWidget* child,
                                     QWidget* fallback, QWidget* parent)
    : PermissionGateBase(permissions, &decideAnyPermissionGate, std::move(keys), child, fallback, parent) {}

AllPermissionsGate::AllPermissionsGate(PermissionService& permissions, QList<QString> keys, QWidget* child,
                                       QWidget* fallback, QWidget* parent)
    : PermissionGateBase(permissions, &decideAllPermissionsGate, std::move(keys), child, fallback, parent) {}

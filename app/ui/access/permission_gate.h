#pragma once

// Widgets that show one control only when the signed-in session holds a permission, following
// every state the permission service publishes:
//
//   auto* add = new PermissionGate(permissions, PermissionKeys::kSalesCreate, addButton);
//   auto* profit = new AllPermissionsGate(permissions, {PermissionKeys::kPurchaseAccess,
//       PermissionKeys::kSalesAccess, PermissionKeys::kExpenseAccess}, profitCard, new QWidget);
//
// The gate takes the child (and the fallback) as its own. When it shows nothing it hides itself,
// so a layout gives it no room. Gates only hide controls; operations check their keys themselves.

#include "ui/access/permission_gate_rules.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class PermissionService;

class PermissionGateBase : public QWidget {
  Q_OBJECT
public:
  GateShows shows() const { return shows_; }

protected:
  using Decision = GateShows (*)(const PermissionState&, const QList<QString>& keys, bool hasFallback);
  // `permissions` must outlive the gate.
  PermissionGateBase(PermissionService& permissions, Decision decide, QList<QString> keys, QWidget* child,
                     QWidget* fallback, QWidget* parent);
  bool event(QEvent* event) override;

private:
  void follow(const PermissionState& state);
  void showOrHideInParent();

  const Decision decide_;
  const QList<QString> keys_;
  QPointer<QWidget> child_;
  QPointer<QWidget> fallback_;
  GateShows shows_ = GateShows::nothing;
};

// Shows `child` when `permission` is held.
class PermissionGate : public PermissionGateBase {
  Q_OBJECT
public:
  PermissionGate(PermissionService& permissions, QString permission, QWidget* child, QWidget* fallback = nullptr,
                 QWidget* parent = nullptr);
};

// Shows `child` when any of `permissions` is held (never for an empty list).
class AnyPermissionGate : public PermissionGateBase {
  Q_OBJECT
public:
  AnyPermissionGate(PermissionService& permissions, QList<QString> keys, QWidget* child, QWidget* fallback = nullptr,
                    QWidget* parent = nullptr);
};

// Shows `child` when every one of `permissions` is held; the fallback also while loading.
class AllPermissionsGate : public PermissionGateBase {
  Q_OBJECT
public:
  AllPermissionsGate(PermissionService& permissions, QList<QString> keys, QWidget* child, QWidget* fallback = nullptr,
                     QWidget* parent = nullptr);
};

#pragma once

// The home page's quick actions: one tile per business module the session may open, in the
// module catalogue's order, laid out in columns by the width the grid has. It follows the
// permission state: a spinner while it loads or before a session exists; an amber notice when the
// session opens no module. A module whose page is not in the application yet gets no tile; such
// modules are named in a notice instead.

#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

class AuthService;
class ModuleRoutes;
class PermissionService;
class QGridLayout;
class QLabel;
class QVBoxLayout;

// One tile: the icon in the module's colour above the label.
class QuickActionButton : public QPushButton {
  Q_OBJECT

public:
  QuickActionButton(const QString& icon, const QString& label, const QColor& colour, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {120, 96}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString icon_;
  QColor colour_;
};

class QuickActionsGrid : public QWidget {
  Q_OBJECT

public:
  using Navigate = std::function<void(const QString& pageKey)>;

  // The services and `routes` must outlive the grid.
  QuickActionsGrid(PermissionService& permissions, const AuthService& auth, const ModuleRoutes& routes,
                   Navigate navigate, QWidget* parent = nullptr);

  // Rebuilds from the current permission state.
  void refresh();
  int columns() const { return columns_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void layOut();
  QLabel* notice(const QString& text);

  PermissionService& permissions_;
  const AuthService& auth_;
  const ModuleRoutes& routes_;
  Navigate navigate_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  QList<QuickActionButton*> tiles_;
  QGridLayout* grid_ = nullptr;
  int columns_ = 0;
};

// "The Purchase and Sales screens are on their way in an update." for the modules named.
QString comingModulesNotice(const QStringList& titles);

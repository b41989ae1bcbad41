#pragma once

// The home page's "Overview": the heading with the period picker and the grid of figure cards the
// session may see, for the chosen period. It follows the permission state and the parties, items,
// expenses and employees counters, and updates its cards in place. With no card to show it hides
// itself, heading included.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class AppState;
class OverviewGrid;
class PeriodPicker;
class PermissionService;
class StatCard;

class OverviewSection : public QWidget {
  Q_OBJECT

public:
  using Navigate = std::function<void(const QString& pageKey)>;

  // `permissions` and `state` must outlive the section.
  OverviewSection(PermissionService& permissions, AppState& state, Navigate navigate, QWidget* parent = nullptr);

  // The period key of the figures ("all_time" at first).
  const QString& period() const { return period_; }
  void setPeriod(const QString& key);
  // The picker is a little larger on a wide screen.
  void setWide(bool wide);
  void refresh();

  // The cards shown, in order.
  QList<StatCard*> shownCards() const;
  OverviewGrid* grid() const { return grid_; }
  PeriodPicker* picker() const { return picker_; }

signals:
  void periodChanged(const QString& key);

private:
  PermissionService& permissions_;
  AppState& state_;
  Navigate navigate_;
  QString period_;
  PeriodPicker* picker_;
  OverviewGrid* grid_;
  // One card per figure, in table order; each keeps its widget for the page's life.
  QList<StatCard*> cards_;
};

#pragma once

// The net profit or loss card: sales set against purchases and expenses for the overview's
// period, green for a profit (0 included) and red for a loss, with the amount's magnitude and the
// S/P/E breakdown. It follows the parties, items, expenses and employees counters. Who may see it
// is decided by the permission gate the page wraps it in.

#include <QString>
#include <QWidget>

class AppState;
class CompactBreakdown;
class FittedLabel;
class QLabel;

class ProfitCard : public QWidget {
  Q_OBJECT

public:
  // `state` must outlive the card.
  explicit ProfitCard(AppState& state, QWidget* parent = nullptr);

  void setPeriod(const QString& key);
  void refresh();

  bool showsProfit() const { return profit_; }
  QString labelText() const;
  QString amountText() const;
  CompactBreakdown* breakdown() const { return breakdown_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  AppState& state_;
  QString period_;
  bool profit_ = true;
  QLabel* icon_;
  QLabel* label_;
  FittedLabel* amount_;
  CompactBreakdown* breakdown_;
};

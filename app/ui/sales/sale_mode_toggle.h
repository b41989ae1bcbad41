#pragma once

// The switch of a retail sale form between its sale cards ("Sales Lines") and the item grid
// ("Quick Sell"): two tabs sharing the width over a thin rule, the chosen one in the accent colour
// and bold with a bar under it. Both tabs take no press for a user who may not change sales.

#include <QAbstractButton>
#include <QIcon>
#include <QWidget>

class SaleModeTab : public QAbstractButton {
  Q_OBJECT

public:
  SaleModeTab(const QString& iconName, const QString& label, QWidget* parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QIcon chosen_;
  QIcon plain_;
  QIcon inert_;
};

class SaleModeToggle : public QWidget {
  Q_OBJECT

public:
  explicit SaleModeToggle(QWidget* parent = nullptr);

  void setQuickSell(bool quickSell);
  bool quickSell() const { return quickSell_; }
  SaleModeTab* linesTab() const { return lines_; }
  SaleModeTab* quickSellTab() const { return quick_; }

signals:
  // A tab was pressed: true for "Quick Sell".
  void modeChosen(bool quickSell);

private:
  SaleModeTab* lines_;
  SaleModeTab* quick_;
  bool quickSell_ = false;
};

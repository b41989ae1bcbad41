#pragma once

// The profit card's breakdown: three small tags side by side, "S" sales, "P" purchases and
// "E" expenses, each letter in its colour above its amount.

#include "ui/kit/chip_roles.h"

#include <QString>
#include <QWidget>

class QLabel;

class MiniBreakdownItem : public QWidget {
  Q_OBJECT

public:
  MiniBreakdownItem(const QString& letter, ChipRole tagRole, QWidget* parent = nullptr);
  void setAmount(double amount);
  QString amountText() const;

private:
  QLabel* amount_;
};

class CompactBreakdown : public QWidget {
  Q_OBJECT

public:
  explicit CompactBreakdown(QWidget* parent = nullptr);
  void setFigures(double sales, double purchases, double expenses);

  MiniBreakdownItem* sales() const { return sales_; }
  MiniBreakdownItem* purchases() const { return purchases_; }
  MiniBreakdownItem* expenses() const { return expenses_; }

private:
  MiniBreakdownItem* sales_;
  MiniBreakdownItem* purchases_;
  MiniBreakdownItem* expenses_;
};

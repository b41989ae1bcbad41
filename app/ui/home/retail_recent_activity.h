#pragma once

// The retail home's recent activity: the row's ten newest receipts on a card, each with its
// number, date and total with tax; a short note when the row has no sale yet.

#include "records/sale.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class RetailReceiptLine;

class RetailRecentActivity : public QWidget {
  Q_OBJECT

public:
  explicit RetailRecentActivity(QWidget* parent = nullptr);

  // `sales` newest first; only the first ten are shown.
  void showSales(const QList<const Sale*>& sales);
  // The receipt titles shown, in order.
  QStringList shownTitles() const;
  QLabel* emptyText() const { return empty_; }

private:
  QLabel* empty_;
  QVBoxLayout* rows_;
  QList<RetailReceiptLine*> lines_;
  QList<QWidget*> dividers_;
};

#pragma once

// The ledger page's filters card: the type chips and the "Items" chip, the item and party
// fields, the date chips, the From and To buttons and "Clear Filters". It shows the page's
// LedgerFilters and tells the page what the user asked for; it changes nothing itself.

#include "ui/ledger/ledger_page_rules.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

class LedgerFiltersCard : public QWidget {
  Q_OBJECT

public:
  enum class Ask { all, purchase, sale, items, startToToday, today, thisMonth, from, to, clear };

  explicit LedgerFiltersCard(QWidget* parent = nullptr);

  // Shows `filters`; the fields keep their typing (a text is set only when it differs).
  void show(const LedgerFilters& filters, const QDate& defaultFrom, const QDate& today);

  QPushButton* button(Ask ask) const;
  QLineEdit* itemField() const { return item_; }
  QLineEdit* partyField() const { return party_; }

signals:
  void asked(Ask ask);
  void itemTextChanged(const QString& text);
  void partyTextChanged(const QString& text);

private:
  QPushButton* chip(Ask ask, const QString& text);

  QList<QPushButton*> buttons_;  // by Ask
  QLineEdit* item_;
  QLineEdit* party_;
};

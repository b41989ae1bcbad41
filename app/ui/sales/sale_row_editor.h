#pragma once

// One product row of a sale card: item (with the customer's remembered items), category,
// quantity and rate, and, shown only, the row's tax and its total with tax. Wide (over 640
// pixels) it is one line; narrow, the quantity, rate, tax and total go on a second line.
//
// The row keeps what the user typed; the card reads it back as a SaleRow. Its fields' boxes, their
// Tab order and their places on a wide and a narrow row are the row's field table's
// (saleRowFields). Enter moves from the item to the quantity and on to the rate; Enter in the rate
// signals `lastFieldSubmitted`.
//
// The row's parts are styled by one sheet set on the row, rather than each part parsing and
// polishing a sheet of its own.

#include "domain/form_memory_suggestion.h"
#include "domain/suggestion_ranking.h"
#include "ui/sales/sale_card_rules.h"

#include <QWidget>
#include <functional>
#include <vector>

class MemoryTextField;
class NumberField;
class QComboBox;
class QGridLayout;
class QLabel;
class QToolButton;

class SaleRowEditor : public QWidget {
  Q_OBJECT

public:
  explicit SaleRowEditor(QWidget* parent = nullptr);

  void setRow(const SaleRow& row);
  SaleRow row() const;
  // The categories offered, with the row's own first when it is not among them. A row whose
  // category is blank or unknown takes the first option, as shown.
  void setCategories(const QStringList& options);
  // Where the item field's remembered values come from, folded for ranking: asked each time the
  // field takes the focus, not at every bind, as most rows are never typed into.
  void setRankingSource(std::function<SuggestionRanking()> source);
  void setWide(bool wide);
  void setLocked(bool locked);
  // The delete control: shown for a user who may delete sales.
  void setDeletable(bool deletable);
  // Shows the row in the colour of a sale on credit, or of one paid in cash.
  void setLoan(bool loan);
  // Writes the item text, category, quantity and rate a suggestion brings.
  void applyPick(const QString& item, const QString& category, const std::optional<QString>& quantity,
                 const std::optional<QString>& rate);
  void focusItem();
  void focusQuantity();

  MemoryTextField* itemField() const { return item_; }
  QComboBox* categoryBox() const { return category_; }
  NumberField* quantityField() const { return numberFieldFor(&SaleRow::quantityText); }
  NumberField* rateField() const { return numberFieldFor(&SaleRow::rateText); }
  QLabel* totalLabel() const { return total_; }
  QToolButton* deleteButton() const { return delete_; }

  // The looks of the row's parts, as rules of the application's sheet (ScreenRules).
  static QString sheetRules();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  // Any edit of the row's texts or category.
  void edited();
  void suggestionPicked(const FormMemorySuggestion& suggestion);
  void deleteRequested();
  void lastFieldSubmitted();

private:
  // The rules sheetRules() puts under the row.
  static QString partRules();
  // The box of field `at` of the row's table (saleRowFields), its editor wired to the row.
  QWidget* makeEditor(std::size_t at);
  // Where the focus goes in the box of field `at`.
  QWidget* focusTargetOf(std::size_t at) const;
  NumberField* numberFieldFor(QString SaleRow::*text) const;
  // Enter in field `at` moves on to the next typed field (a choice is passed over); in the last
  // one it signals lastFieldSubmitted.
  void enterPressedIn(std::size_t at);
  void arrange();
  void showFigures();
  void paintAccent();

  // The boxes of the table's typed fields, by the fields' places in the table (null: a field
  // without a box); among them the text with remembered values (the item) and the choice (the
  // category).
  std::vector<QWidget*> boxes_;
  MemoryTextField* item_ = nullptr;
  QComboBox* category_ = nullptr;
  // Made for the first row with tax.
  QLabel* tax_ = nullptr;
  QLabel* total_ = nullptr;
  QToolButton* delete_ = nullptr;
  QGridLayout* grid_ = nullptr;
  double taxPercentage_ = 0;
  bool wide_ = true;
  bool arranged_ = false;
  bool loan_ = false;
  // The lock the parts show (none until the card first passes one on).
  std::optional<bool> locked_;
  std::function<SuggestionRanking()> rankingSource_;
};

#pragma once

// One unfolded purchase row of the purchase sheet as a card of the sheet's list (a folded row is
// painted: PurchaseRowPainter). Its header holds the fold arrow, the row's number (the product on
// a narrow sheet), the date, the receipt and delete buttons; under it the row's editors: date and
// time, product (with the remembered products), category, quantity, rate, pay, the sale price for
// a row going into inventory, the total (a tap fills the pay with it) and Save Row / Edit.
//
// Every keystroke is written into the sheet's row at once (the card holds no state of its own), so
// a rebind after a refresh shows the same text and leaves the cursor where it was. The sheet
// decides everything else (PurchaseRowHost).

#include "domain/suggestion_ranking.h"
#include "ui/kit/editor_card.h"
#include "ui/purchases/purchase_sheet_rules.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DateField;
class MemoryTextField;
class NumberField;
class QComboBox;
class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TimeField;

using SheetRowPtr = std::shared_ptr<SheetRow>;

// What a row card asks of the sheet.
class PurchaseRowHost {
public:
  virtual ~PurchaseRowHost() = default;
  // The sheet's row behind a list row's id; null when there is none.
  virtual SheetRowPtr sheetRowOf(const QString& entryId) const = 0;
  // The same for a row of the list's model, without reading or hashing its id.
  virtual SheetRowPtr sheetRowOf(const QModelIndex& index) const = 0;
  // The same for a row of the list's model, as the list asks for every row it measures or paints:
  // lent for the call only, without taking a share of the row each time.
  virtual const SheetRow* sheetRowAt(const QModelIndex& index) const = 0;
  // The row's number in the sheet (from 1).
  virtual int rowNumberOf(const SheetRowPtr& row) const = 0;
  virtual bool rowEditable(const SheetRow& row) const = 0;
  // The session may store rows (create or update), and delete them.
  virtual bool rowsChangeable() const = 0;
  virtual bool rowsDeletable() const = 0;
  // The sheet is wide (more than 700 px): folded rows show their figures in one line.
  virtual bool wideSheet() const = 0;
  virtual QStringList categoryOptionsFor(const SheetRow& row) const = 0;
  // The remembered products, folded for ranking; asked when a product field takes the focus.
  virtual SuggestionRanking productRanking() const = 0;
  // A field of the row changed (the card shows it already).
  virtual void rowEdited(const SheetRowPtr& row) = 0;
  // The quantity guard refused a typed quantity with this message.
  virtual void quantityRefused(const QString& message) = 0;
  virtual void toggleRowSaved(const SheetRowPtr& row) = 0;
  virtual void deleteRow(const SheetRowPtr& row) = 0;
  // The row's receipt or out pass, drawn from the row as it stands.
  virtual void shareRow(const SheetRowPtr& row) = 0;
  virtual void rowFoldChanged(const SheetRowPtr& row) = 0;
};

class PurchaseRowCard : public EditorCard {
  Q_OBJECT

public:
  explicit PurchaseRowCard(PurchaseRowHost& host, QWidget* parent = nullptr);
  // The card's looks, for the application's sheet (ScreenRules).
  static QString sheetRules();

  void bind(const QModelIndex& index) override;
  // An open, unsaved row with anything typed is kept with its card.
  bool hasUnsavedInput() const override;

  const SheetRowPtr& row() const { return row_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* whenLabel() const { return when_; }
  QLabel* headerTotal() const { return headerTotal_; }
  QToolButton* foldButton() const { return fold_; }
  QToolButton* deleteButton() const { return delete_; }
  QToolButton* receiptButton() const { return receipt_; }
  MemoryTextField* productField() const { return product_; }
  QComboBox* categoryBox() const { return category_; }
  NumberField* quantityField() const { return numberFieldFor(&SheetRow::quantityText); }
  NumberField* rateField() const { return numberFieldFor(&SheetRow::rateText); }
  NumberField* payField() const { return numberFieldFor(&SheetRow::payText); }
  // Null until a row bound to the card showed a sale price.
  NumberField* salePriceField() const { return numberFieldFor(&SheetRow::salePriceText); }
  QLabel* salePriceHint() const;
  DateField* dateField() const { return date_; }
  TimeField* timeField() const { return time_; }
  QPushButton* totalButton() const { return total_; }
  QPushButton* saveButton() const { return save_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  // The editors of one field of the row (purchaseRowFields), as made.
  struct FieldEditor {
    // The captioned box the grid places.
    QWidget* box = nullptr;
    // The field's number editor, when it is a number.
    NumberField* number = nullptr;
    QLabel* hint = nullptr;
  };

  void buildEditors();
  // The box of field `at` of the row's table, with its editor (and hint), wired to the row.
  void buildEditor(std::size_t at);
  NumberField* numberFieldFor(QString SheetRow::*text) const;
  // Enter in field `at` moves on to the next typed field shown (a choice is passed over); in the
  // last one it saves the row, as Save Row does.
  void enterPressedIn(std::size_t at);
  // Places the editors for a wide or a narrow card.
  void arrange(bool wide);
  // Shows the row's figures (header line, total, sale price) without touching typed text.
  void showFigures();
  void showRights();
  void edit(const std::function<void(SheetRow&)>& change);
  void quantityTyped(const QString& text);
  void pickSuggestion(const FormMemorySuggestion& suggestion);
  void fillPayWithTotal();
  void saveFromLastField();

  PurchaseRowHost& host_;
  SheetRowPtr row_;
  bool binding_ = false;
  int arrangedWide_ = -1;
  // What decides the card's height, as last shown.
  int shape_ = -1;
  // The save button's look as last styled (Save Row or Edit): a restyle is costly.
  int styledSaved_ = -1;
  QToolButton* fold_;
  QLabel* title_;
  QLabel* when_;
  QBoxLayout* titles_;
  QLabel* headerTotal_;
  QToolButton* receipt_;
  QToolButton* delete_;
  QWidget* body_ = nullptr;
  DateField* date_ = nullptr;
  TimeField* time_ = nullptr;
  // The row's text field with remembered values (the product) and its choice (the category).
  MemoryTextField* product_ = nullptr;
  QComboBox* category_ = nullptr;
  // One per field of the row's table, in its order.
  std::vector<FieldEditor> editors_;
  QPushButton* total_ = nullptr;
  QPushButton* save_ = nullptr;
};

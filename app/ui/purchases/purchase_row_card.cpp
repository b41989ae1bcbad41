#include "ui/purchases/purchase_row_card.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/purchases/purchase_texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

using namespace theme_metrics;

// The first and last day the date picker offers around today; a row's own date outside them
// widens them (DateField), so an older row keeps its date.
QDate firstPickerDay() { return QDate(QDate::currentDate().year() - 1, 1, 1); }
QDate lastPickerDay() { return QDate(QDate::currentDate().year() + 1, 1, 1); }

// The row's fields (product, figures, sale price) carry this property, which the card's sheet
// styles them by; the save button carries the other while its row is saved (Edit).
constexpr char kRowField[] = "rowField";
constexpr char kSavedRow[] = "savedRow";

// The look of every part of the card, in one sheet set on the card before its parts are made:
// each part takes its rules from it, where a sheet of each part's own is parsed and polished
// part by part, and the category box would build its drop-down list up front.
QString cardSheet() {
  using namespace ThemeStyle::Rules;
  using namespace theme_colors;
  const QString save = QStringLiteral("QPushButton#saveRowButton");
  return text(QStringLiteral("QLabel#rowTitle"), kTextBody, kWeightSemiBold, kHeadingText) +
         text(QStringLiteral("QLabel#rowWhen"), kTextSmall, kWeightNormal, kMutedText) +
         text(QStringLiteral("QLabel#rowHeaderTotal"), kTextBody, kWeightBold, kBlue800) +
         text(QStringLiteral("QLabel#fieldCaption"), kTextSmall, kWeightMedium, kMutedText) +
         italicText(QStringLiteral("QLabel#salePriceHint"), kMutedText) +
         bareToolButton(QStringLiteral("PurchaseRowCard > QToolButton"), kHoverShade, kRadiusMedium, kSpaceSmall) +
         field(QStringLiteral("QLineEdit[%1=\"true\"]").arg(QLatin1String(kRowField)), kSpaceMedium) +
         fieldComboBox(QStringLiteral("QComboBox#categoryBox"), kSpaceMedium) +
         tonalButton(QStringLiteral("QPushButton#rowTotalTile"), kRadiusMedium, kBlue50, kBlue800, kBlue800) +
         filledButton(save, kRadiusMedium, kBlue700, kBlueGreyDisabled, QStringLiteral("10px 18px")) +
         filledButton(save + QStringLiteral("[%1=\"true\"]").arg(QLatin1String(kSavedRow)), kRadiusMedium, kGrey700,
                      kBlueGreyDisabled, QStringLiteral("10px 18px"));
}

// Writes `text` into `field` only when it differs, so a rebind leaves the cursor alone.
void showText(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}

// A field of the row, named and outlined as every field of the row is.
void styleField(QLineEdit* field, const QString& label) {
  field->setPlaceholderText(label);
  field->setAccessibleName(label);
  field->setToolTip(label);
  field->setProperty(kRowField, true);
}

NumberField* numberFieldOf(NumberField::Kind kind, const QString& label, QWidget* parent) {
  auto* field = new NumberField(kind, parent);
  styleField(field, label);
  selectTextOnEntry(field);
  return field;
}

// A field under its caption, so the field still says what it holds once it is filled. `make`
// builds the field inside the box: a field moved into it afterwards works out its style twice.
QWidget* captioned(const QString& caption, QWidget* parent, const std::function<QWidget*(QWidget* box)>& make) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSpaceTiny);
  auto* label = new QLabel(caption, box);
  label->setObjectName(QStringLiteral("fieldCaption"));
  QWidget* field = make(box);
  label->setBuddy(field);
  layout->addWidget(label);
  layout->addWidget(field);
  // A box stretched to its row's height keeps its caption and field at the top, level with the
  // boxes beside it.
  layout->addStretch(1);
  return box;
}

QToolButton* iconButton(const QString& icon, QRgb colour, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(Icons::icon(icon, colour, 20));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

}  // namespace

PurchaseRowCard::PurchaseRowCard(PurchaseRowHost& host, QWidget* parent) : EditorCard(parent), host_(host) {
  setObjectName(QStringLiteral("purchaseRowCard"));
  setStyleSheet(cardSheet());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  layout->setSpacing(kSpaceMedium);

  auto* header = new QHBoxLayout;
  header->setSpacing(kSpaceMedium);
  fold_ = iconButton(QStringLiteral("expand_more"), theme_colors::kBodyText, PurchaseTexts::kExpandRow, this);
  fold_->setObjectName(QStringLiteral("foldRow"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("rowTitle"));
  title_->setTextFormat(Qt::PlainText);
  when_ = new QLabel(this);
  when_->setObjectName(QStringLiteral("rowWhen"));
  receipt_ = iconButton(QStringLiteral("receipt_long"), theme_colors::kBlue800, PurchaseTexts::kReceiptTip, this);
  receipt_->setObjectName(QStringLiteral("rowReceipt"));
  delete_ = iconButton(QStringLiteral("delete"), theme_colors::kRed700, PurchaseTexts::kDeleteRowTip, this);
  delete_->setObjectName(QStringLiteral("deleteRow"));
  headerTotal_ = new QLabel(this);
  headerTotal_->setObjectName(QStringLiteral("rowHeaderTotal"));
  // The date under the title, or beside it ("Row 1 • date") on a wide open row.
  titles_ = new QBoxLayout(QBoxLayout::TopToBottom);
  titles_->setSpacing(0);
  titles_->addWidget(title_);
  titles_->addWidget(when_);
  titles_->addStretch(1);
  header->addWidget(fold_);
  header->addLayout(titles_, 1);
  header->addWidget(headerTotal_);
  header->addWidget(receipt_);
  header->addWidget(delete_);
  layout->addLayout(header);

  connect(fold_, &QToolButton::clicked, this, [this] {
    if (!row_) return;
    row_->isExpanded = !row_->isExpanded;
    host_.rowFoldChanged(row_);
  });
  connect(delete_, &QToolButton::clicked, this, [this] {
    if (row_) host_.deleteRow(row_);
  });
  connect(receipt_, &QToolButton::clicked, this, [this] {
    if (row_) host_.shareRow(row_);
  });
}

void PurchaseRowCard::buildEditors() {
  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("rowEditors"));
  date_ = new DateField(body_);
  date_->setAccessibleName(PurchaseTexts::kDate);
  time_ = new TimeField(body_);
  time_->setAccessibleName(PurchaseTexts::kTime);
  productBox_ = captioned(PurchaseTexts::kProduct, body_, [this](QWidget* box) {
    product_ = new MemoryTextField(box);
    product_->setObjectName(QStringLiteral("productField"));
    styleField(product_->lineEdit(), PurchaseTexts::kProduct);
    product_->lineEdit()->installEventFilter(this);
    return product_;
  });
  categoryBox_ = captioned(PurchaseTexts::kCategory, body_, [this](QWidget* box) {
    category_ = new QComboBox(box);
    category_->setObjectName(QStringLiteral("categoryBox"));
    category_->setAccessibleName(PurchaseTexts::kCategory);
    category_->setToolTip(PurchaseTexts::kCategory);
    return category_;
  });
  quantityBox_ = captioned(PurchaseTexts::kQty, body_, [this](QWidget* box) {
    return quantity_ = numberFieldOf(NumberField::Kind::quantity, PurchaseTexts::kQty, box);
  });
  rateBox_ = captioned(PurchaseTexts::kRate, body_, [this](QWidget* box) {
    return rate_ = numberFieldOf(NumberField::Kind::amount, PurchaseTexts::kRate, box);
  });
  payBox_ = captioned(PurchaseTexts::kPay, body_, [this](QWidget* box) {
    return pay_ = numberFieldOf(NumberField::Kind::amount, PurchaseTexts::kPay, box);
  });
  total_ = new QPushButton(body_);
  total_->setObjectName(QStringLiteral("rowTotalTile"));
  total_->setToolTip(PurchaseTexts::kFillPayTip);
  save_ = new QPushButton(body_);
  save_->setObjectName(QStringLiteral("saveRowButton"));
  pressOnEnter(save_);
  static_cast<QVBoxLayout*>(layout())->addWidget(body_);

  connect(product_, &MemoryTextField::edited, this, [this](const QString& text) {
    edit([text](SheetRow& row) { row.product = text; });
  });
  connect(product_, &MemoryTextField::suggestionSelected, this, &PurchaseRowCard::pickSuggestion);
  connect(product_, &MemoryTextField::submitted, this, [this] { quantity_->setFocus(Qt::TabFocusReason); });
  connect(category_, &QComboBox::activated, this, [this](int index) {
    const QString chosen = category_->itemText(index);
    edit([chosen](SheetRow& row) { row.category = chosen; });
  });
  connect(quantity_, &QLineEdit::textEdited, this, &PurchaseRowCard::quantityTyped);
  connect(rate_, &QLineEdit::textEdited, this, [this](const QString& text) {
    edit([text](SheetRow& row) { row.rateText = text; });
  });
  connect(pay_, &QLineEdit::textEdited, this, [this](const QString& text) {
    edit([text](SheetRow& row) { row.payText = text; });
  });
  connect(quantity_, &QLineEdit::returnPressed, this, [this] { rate_->setFocus(Qt::TabFocusReason); });
  connect(rate_, &QLineEdit::returnPressed, this, [this] { pay_->setFocus(Qt::TabFocusReason); });
  connect(pay_, &QLineEdit::returnPressed, this, [this] {
    if (salePrice_ && salePrice_->isVisible()) salePrice_->setFocus(Qt::TabFocusReason);
    else saveFromLastField();
  });
  const auto dateEdited = [this] {
    const QDateTime picked(date_->value(), QTime(time_->value().hour(), time_->value().minute()));
    edit([picked](SheetRow& row) { row.dateTime = DateTime::fromQDateTime(picked); });
  };
  connect(date_, &QDateEdit::dateChanged, this, dateEdited);
  connect(time_, &QTimeEdit::timeChanged, this, dateEdited);
  connect(total_, &QPushButton::clicked, this, &PurchaseRowCard::fillPayWithTotal);
  connect(save_, &QPushButton::clicked, this, [this] {
    if (row_) host_.toggleRowSaved(row_);
  });
}

void PurchaseRowCard::buildSalePrice() {
  salePriceBox_ = captioned(PurchaseTexts::kSalePrice, body_, [this](QWidget* box) {
    return salePrice_ = numberFieldOf(NumberField::Kind::amount, PurchaseTexts::kSalePrice, box);
  });
  salePriceHint_ = new QLabel(PurchaseTexts::kSalePriceHint, body_);
  salePriceHint_->setObjectName(QStringLiteral("salePriceHint"));
  salePriceHint_->setWordWrap(true);
  // Tab walks the row's fields in the order they are shown: made late, the field would come last.
  QWidget::setTabOrder(pay_, salePrice_);
  salePrice_->setEnabled(host_.rowEditable(*row_));
  connect(salePrice_, &QLineEdit::textEdited, this, [this](const QString& text) {
    edit([text](SheetRow& row) { row.salePriceText = text; });
  });
  connect(salePrice_, &QLineEdit::returnPressed, this, &PurchaseRowCard::saveFromLastField);
  // Placed in the grid as it stands.
  if (arrangedWide_ >= 0) arrange(std::exchange(arrangedWide_, -1) == 1);
}

void PurchaseRowCard::saveFromLastField() {
  if (row_ && !row_->isSaved && save_->isVisibleTo(this) && save_->isEnabled()) save_->click();
}

void PurchaseRowCard::arrange(bool wide) {
  if (arrangedWide_ == int(wide)) return;
  arrangedWide_ = int(wide);
  delete body_->layout();
  auto* grid = new QGridLayout(body_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kSpaceMedium);
  grid->setVerticalSpacing(kSpaceMedium);
  auto* when = new QHBoxLayout;
  when->addWidget(date_);
  when->addWidget(time_);
  when->addStretch(1);
  if (wide) {
    // Product and category two shares each, the figures one share each.
    grid->addLayout(when, 0, 0, 1, 8);
    grid->addWidget(productBox_, 1, 0, 1, 2);
    grid->addWidget(categoryBox_, 1, 2, 1, 2);
    grid->addWidget(quantityBox_, 1, 4);
    grid->addWidget(rateBox_, 1, 5);
    grid->addWidget(payBox_, 1, 6);
    grid->addWidget(total_, 1, 7);
    if (salePrice_) {
      grid->addWidget(salePriceBox_, 2, 0, 1, 2);
      grid->addWidget(salePriceHint_, 2, 2, 1, 6);
    }
    grid->addWidget(save_, 3, 0, 1, 8);
    for (int column = 0; column < 8; ++column) grid->setColumnStretch(column, 1);
  } else {
    grid->addLayout(when, 0, 0, 1, 3);
    grid->addWidget(productBox_, 1, 0, 1, 3);
    grid->addWidget(categoryBox_, 2, 0, 1, 3);
    grid->addWidget(quantityBox_, 3, 0);
    grid->addWidget(rateBox_, 3, 1);
    grid->addWidget(payBox_, 3, 2);
    if (salePrice_) {
      grid->addWidget(salePriceBox_, 4, 0, 1, 3);
      grid->addWidget(salePriceHint_, 5, 0, 1, 3);
    }
    grid->addWidget(total_, 6, 0, 1, 3);
    grid->addWidget(save_, 7, 0, 1, 3);
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
  }
}

void PurchaseRowCard::bind(const QModelIndex& index) {
  const SheetRowPtr before = std::exchange(row_, host_.sheetRowOf(index));
  if (!row_) return;
  binding_ = true;
  if (row_->isExpanded) {
    if (!body_) buildEditors();
    arrange(host_.wideSheet());
    const SheetRow& row = *row_;
    date_->setBounds(firstPickerDay(), lastPickerDay());
    const QDateTime local = row.dateTime.toLocal().toQDateTime();
    date_->setValue(local.date());
    time_->setValue(local.time());
    // A card taking another row shows its product as a field of its own would.
    if (before != row_) product_->resetText(row.product);
    else if (product_->text() != row.product) product_->setText(row.product);
    const QStringList options = host_.categoryOptionsFor(row);
    if (category_->count() != options.size() ||
        [&] {
          for (int i = 0; i < options.size(); ++i)
            if (category_->itemText(i) != options[i]) return true;
          return false;
        }()) {
      category_->clear();
      category_->addItems(options);
    }
    // A category that is not a choice shows the first one and stays as stored.
    const int at = options.indexOf(row.category);
    category_->setCurrentIndex(at >= 0 ? at : 0);
    showText(quantity_, row.quantityText);
    showText(rate_, row.rateText);
    showText(pay_, row.payText);
    if (salePrice_) showText(salePrice_, row.salePriceText);
  }
  // Editors made for a card not shown yet show with the card, laid out once at its width: shown
  // on their own first, they would be laid out at a size they never have.
  if (body_ && (isVisible() || body_->testAttribute(Qt::WA_WState_ExplicitShowHide) || !row_->isExpanded))
    body_->setVisible(row_->isExpanded);
  showRights();
  showFigures();
  binding_ = false;
}

bool PurchaseRowCard::hasUnsavedInput() const {
  return row_ && row_->isExpanded && !row_->isSaved && !PurchaseSheetRules::isBlankDraft(*row_);
}

void PurchaseRowCard::showRights() {
  const bool editable = host_.rowEditable(*row_);
  delete_->setVisible(host_.rowsDeletable());
  fold_->setIcon(Icons::icon(row_->isExpanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                             theme_colors::kBodyText, 20));
  fold_->setToolTip(row_->isExpanded ? PurchaseTexts::kCollapseRow : PurchaseTexts::kExpandRow);
  if (!body_ || !row_->isExpanded) return;
  date_->setEnabled(editable);
  time_->setEnabled(editable);
  product_->setReadOnly(!editable);
  category_->setEnabled(editable);
  for (NumberField* field : {quantity_, rate_, pay_, salePrice_})
    if (field) field->setEnabled(editable);
  total_->setEnabled(editable);
  if (styledSaved_ != int(row_->isSaved)) {
    styledSaved_ = int(row_->isSaved);
    save_->setText(row_->isSaved ? PurchaseTexts::kEdit : PurchaseTexts::kSaveRow);
    save_->setIcon(Icons::icon(row_->isSaved ? QStringLiteral("edit") : QStringLiteral("save"), Qt::white, 18));
    save_->setProperty(kSavedRow, row_->isSaved);
    // A button already polished takes the rule of its new state only when polished again.
    if (save_->testAttribute(Qt::WA_WState_Polished)) {
      save_->style()->unpolish(save_);
      save_->style()->polish(save_);
      save_->update();
    }
  }
  // Shown once its look is set: showing polishes it.
  save_->setVisible(host_.rowsChangeable());
}

void PurchaseRowCard::showFigures() {
  const SheetRow& row = *row_;
  const QString product = row.product.trimmed();
  const bool rowNumbered = row.isExpanded && host_.wideSheet();
  title_->setText(rowNumbered ? PurchaseTexts::kRowPrefix + QString::number(host_.rowNumberOf(row_))
                              : (product.isEmpty() ? PurchaseTexts::kNewItem : product));
  when_->setText(rowNumbered ? PurchaseTexts::kRowDateJoin + formatDateTime(row.dateTime) : formatDateTime(row.dateTime));
  titles_->setDirection(rowNumbered ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // A narrow card keeps its total in sight in the header line, open or folded.
  headerTotal_->setVisible(!host_.wideSheet());
  headerTotal_->setText(numberTextFixed2(row.total()));
  const bool salePrice = PurchaseSheetRules::showsSalePrice(row);
  if (body_ && row.isExpanded) {
    total_->setText(PurchaseTexts::kTotal + QLatin1Char('\n') + numberTextFixed2(row.total()));
    // Most rows never show a sale price: its field is made when a row first needs it.
    if (salePrice && !salePrice_) {
      buildSalePrice();
      showText(salePrice_, row.salePriceText);
    }
    if (salePrice_) {
      salePriceBox_->setVisible(salePrice);
      salePriceHint_->setVisible(salePrice);
    }
  }
  // The list measures the card again when its shape changed.
  const int shape = int(row.isExpanded) | int(host_.wideSheet()) << 1 | int(salePrice) << 2 | int(row.isSaved) << 3;
  if (shape == shape_) return;
  shape_ = shape;
  updateGeometry();
  emit heightChanged();
}

void PurchaseRowCard::edit(const std::function<void(SheetRow&)>& change) {
  if (binding_ || !row_ || !host_.rowEditable(*row_)) return;
  change(*row_);
  showFigures();
  host_.rowEdited(row_);
}

void PurchaseRowCard::quantityTyped(const QString& text) {
  if (binding_ || !row_) return;
  if (const std::optional<QString> refusal = PurchaseSheetRules::quantityRefusal(text, *row_)) {
    // Back to the last accepted quantity once this keystroke is through.
    const QString previous = PurchaseSheetRules::lastValidQuantityText(row_->lastValidQuantity);
    QTimer::singleShot(0, quantity_, [field = quantity_, previous] {
      field->setText(previous);
      field->setCursorPosition(int(previous.size()));
    });
    host_.quantityRefused(*refusal);
    return;
  }
  edit([text](SheetRow& row) {
    row.quantityText = text;
    if (row.quantity() > 0) row.lastValidQuantity = row.quantity();
  });
}

void PurchaseRowCard::pickSuggestion(const FormMemorySuggestion& suggestion) {
  edit([&suggestion](SheetRow& row) {
    row.product = suggestion.value;
    if (suggestion.category && !suggestion.category->trimmed().isEmpty()) row.category = suggestion.category->trimmed();
    if (suggestion.buyPrice.value_or(0) > 0) row.rateText = numberTextFixed2(*suggestion.buyPrice);
    if (suggestion.rate.value_or(0) > 0) row.salePriceText = numberTextFixed2(*suggestion.rate);
  });
  if (!row_) return;
  binding_ = true;
  const QStringList options = host_.categoryOptionsFor(*row_);
  category_->clear();
  category_->addItems(options);
  category_->setCurrentIndex(std::max<int>(0, int(options.indexOf(row_->category))));
  showText(rate_, row_->rateText);
  if (salePrice_) showText(salePrice_, row_->salePriceText);
  binding_ = false;
  quantity_->setFocus(Qt::TabFocusReason);
}

void PurchaseRowCard::fillPayWithTotal() {
  if (!row_ || !host_.rowEditable(*row_)) return;
  edit([](SheetRow& row) { row.payText = PurchaseSheetRules::payFromTotal(row); });
  if (!pay_ || !row_->isExpanded) return;
  showText(pay_, row_->payText);
  pay_->setCursorPosition(int(pay_->text().size()));
  QTimer::singleShot(0, pay_, [field = pay_] { field->setFocus(Qt::OtherFocusReason); });
}

void PurchaseRowCard::mouseReleaseEvent(QMouseEvent* event) {
  // A click on the header line outside its buttons folds or unfolds the row.
  if (row_ && event->button() == Qt::LeftButton && event->position().y() < title_->geometry().bottom() + kSpaceLarge) {
    row_->isExpanded = !row_->isExpanded;
    host_.rowFoldChanged(row_);
    return;
  }
  EditorCard::mouseReleaseEvent(event);
}

bool PurchaseRowCard::eventFilter(QObject* watched, QEvent* event) {
  // The remembered products are handed over when the field is entered, not at every bind: a card
  // is bound on every refresh of the sheet, and most rows are never typed into.
  if (product_ && watched == product_->lineEdit() && event->type() == QEvent::FocusIn && row_ &&
      host_.rowEditable(*row_))
    product_->setRanking(host_.productRanking());
  return EditorCard::eventFilter(watched, event);
}

void PurchaseRowCard::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  paintSurface(row_ && row_->isSaved ? QColor() : QColor(theme_colors::kBlue50));
}

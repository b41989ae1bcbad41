#include "ui/purchases/purchase_row_card.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/form_row.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/purchases/purchase_row_fields.h"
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

// The row's fields (product, figures, sale price) carry this property, which the card's rules in
// the application's sheet style them by; the save button carries the other while its row is saved
// (Edit).
constexpr char kRowField[] = "rowField";
constexpr char kSavedRow[] = "savedRow";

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

QToolButton* iconButton(const QString& icon, QRgb colour, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(Icons::icon(icon, colour, 20));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

}  // namespace

QString PurchaseRowCard::sheetRules() {
  using namespace ThemeStyle::Rules;
  using namespace theme_colors;
  const QString save = QStringLiteral("QPushButton#saveRowButton");
  // The card's own buttons, not those of the fields inside it.
  return bareToolButton(QStringLiteral("PurchaseRowCard > QToolButton"), kHoverShade, kRadiusMedium, kSpaceSmall) +
         scoped(QStringLiteral("PurchaseRowCard"),
                text(QStringLiteral("QLabel#rowTitle"), kTextBody, kWeightSemiBold, kHeadingText) +
                    text(QStringLiteral("QLabel#rowWhen"), kTextSmall, kWeightNormal, kMutedText) +
                    text(QStringLiteral("QLabel#rowHeaderTotal"), kTextBody, kWeightBold, kBlue800) +
                    italicText(QStringLiteral("QLabel#fieldHint"), kMutedText) +
                    field(QStringLiteral("QLineEdit[%1=\"true\"]").arg(QLatin1String(kRowField)), kSpaceMedium) +
                    fieldComboBox(QStringLiteral("QComboBox#categoryBox"), kSpaceMedium) +
                    tonalButton(QStringLiteral("QPushButton#rowTotalTile"), kRadiusMedium, kBlue50, kBlue800, kBlue800) +
                    filledButton(save, kRadiusMedium, kBlue700, kBlueGreyDisabled, QStringLiteral("10px 18px")) +
                    filledButton(save + QStringLiteral("[%1=\"true\"]").arg(QLatin1String(kSavedRow)), kRadiusMedium,
                                 kGrey700, kBlueGreyDisabled, QStringLiteral("10px 18px")));
}

PurchaseRowCard::PurchaseRowCard(PurchaseRowHost& host, QWidget* parent) : EditorCard(parent), host_(host) {
  setObjectName(QStringLiteral("purchaseRowCard"));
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
  const auto& fields = purchaseRowFields().fields;
  editors_.resize(fields.size());
  // A box most rows never show is made when a row first shows it.
  for (std::size_t at = 0; at < fields.size(); ++at)
    if (fields[at].hasEditor() && !fields[at].editor.shows) buildEditor(at);
  total_ = new QPushButton(body_);
  total_->setObjectName(QStringLiteral("rowTotalTile"));
  total_->setToolTip(PurchaseTexts::kFillPayTip);
  save_ = new QPushButton(body_);
  save_->setObjectName(QStringLiteral("saveRowButton"));
  pressOnEnter(save_);
  static_cast<QVBoxLayout*>(layout())->addWidget(body_);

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

void PurchaseRowCard::buildEditor(std::size_t at) {
  const RowEditor<SheetRow>& editor = purchaseRowFields().fields[at].editor;
  QString SheetRow::*const text = editor.text;
  FieldEditor& made = editors_[at];
  // A field under its caption, so the field still says what it holds once it is filled.
  made.box = new FormRow(editor.caption, [&](QWidget* box) -> QWidget* {
    switch (editor.kind) {
      case RowEditorKind::text:
        product_ = new MemoryTextField(box);
        product_->setObjectName(QStringLiteral("productField"));
        styleField(product_->lineEdit(), editor.caption);
        product_->lineEdit()->installEventFilter(this);
        connect(product_, &MemoryTextField::edited, this,
                [this, text](const QString& typed) { edit([text, typed](SheetRow& row) { row.*text = typed; }); });
        connect(product_, &MemoryTextField::suggestionSelected, this, &PurchaseRowCard::pickSuggestion);
        connect(product_, &MemoryTextField::submitted, this, [this, at] { enterPressedIn(at); });
        return product_;
      case RowEditorKind::choice:
        category_ = new QComboBox(box);
        category_->setObjectName(QStringLiteral("categoryBox"));
        category_->setAccessibleName(editor.caption);
        category_->setToolTip(editor.caption);
        connect(category_, &QComboBox::activated, this, [this, text](int index) {
          const QString chosen = category_->itemText(index);
          edit([text, chosen](SheetRow& row) { row.*text = chosen; });
        });
        return category_;
      case RowEditorKind::quantity:
      case RowEditorKind::amount:
        break;
    }
    made.number =
        numberFieldOf(editor.kind == RowEditorKind::quantity ? NumberField::Kind::quantity : NumberField::Kind::amount,
                      editor.caption, box);
    // A quantity passes the quantity guard first.
    if (editor.kind == RowEditorKind::quantity)
      connect(made.number, &QLineEdit::textEdited, this, &PurchaseRowCard::quantityTyped);
    else
      connect(made.number, &QLineEdit::textEdited, this,
              [this, text](const QString& typed) { edit([text, typed](SheetRow& row) { row.*text = typed; }); });
    connect(made.number, &QLineEdit::returnPressed, this, [this, at] { enterPressedIn(at); });
    return made.number;
  }, FormRow::Look::box, body_);
  if (!editor.hint.isEmpty()) {
    made.hint = new QLabel(editor.hint, body_);
    made.hint->setObjectName(QStringLiteral("fieldHint"));
    made.hint->setWordWrap(true);
  }
  if (!editor.shows) return;
  // Made late, the field would come last in the Tab order: it goes after the field before it.
  for (std::size_t before = at; before-- > 0;)
    if (editors_[before].number) {
      QWidget::setTabOrder(editors_[before].number, made.number);
      break;
    }
  if (made.number) made.number->setEnabled(host_.rowEditable(*row_));
  // Placed in the grid as it stands.
  if (arrangedWide_ >= 0) arrange(std::exchange(arrangedWide_, -1) == 1);
}

NumberField* PurchaseRowCard::numberFieldFor(QString SheetRow::*text) const {
  const auto& fields = purchaseRowFields().fields;
  for (std::size_t at = 0; at < editors_.size(); ++at)
    if (fields[at].editor.text == text) return editors_[at].number;
  return nullptr;
}

QLabel* PurchaseRowCard::salePriceHint() const {
  const auto& fields = purchaseRowFields().fields;
  for (std::size_t at = 0; at < editors_.size(); ++at)
    if (fields[at].editor.text == &SheetRow::salePriceText) return editors_[at].hint;
  return nullptr;
}

void PurchaseRowCard::enterPressedIn(std::size_t at) {
  const auto& fields = purchaseRowFields().fields;
  for (std::size_t next = at + 1; next < editors_.size(); ++next) {
    if (fields[next].editor.kind == RowEditorKind::choice || !editors_[next].number) continue;
    if (!editors_[next].number->isVisible()) continue;
    editors_[next].number->setFocus(Qt::TabFocusReason);
    return;
  }
  saveFromLastField();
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
  const auto place = [grid](QWidget* widget, const RowGridCell& cell) {
    if (widget) grid->addWidget(widget, cell.row, cell.column, 1, cell.columnSpan);
  };
  // The figures one share each, product and category two (wide), or one field a line (narrow).
  const int columns = wide ? 8 : 3;
  grid->addLayout(when, 0, 0, 1, columns);
  const auto& fields = purchaseRowFields().fields;
  for (std::size_t at = 0; at < editors_.size(); ++at) {
    const RowEditor<SheetRow>& editor = fields[at].editor;
    place(editors_[at].box, wide ? editor.wide : editor.narrow);
    place(editors_[at].hint, wide ? editor.hintWide : editor.hintNarrow);
  }
  place(total_, wide ? RowGridCell{1, 7} : RowGridCell{6, 0, 3});
  place(save_, wide ? RowGridCell{3, 0, 8} : RowGridCell{7, 0, 3});
  for (int column = 0; column < columns; ++column) grid->setColumnStretch(column, 1);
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
    const auto& fields = purchaseRowFields().fields;
    for (std::size_t at = 0; at < editors_.size(); ++at)
      if (editors_[at].number) showText(editors_[at].number, row.*fields[at].editor.text);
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
  for (const FieldEditor& made : editors_)
    if (made.number) made.number->setEnabled(editable);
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
  // Which of the boxes shown only for some rows this row shows, one bit each.
  int shownBoxes = 0;
  const auto& fields = purchaseRowFields().fields;
  for (std::size_t at = 0; at < fields.size(); ++at)
    if (fields[at].editor.shows && fields[at].editor.shows(row)) shownBoxes |= 1 << at;
  if (body_ && row.isExpanded) {
    total_->setText(PurchaseTexts::kTotal + QLatin1Char('\n') + numberTextFixed2(row.total()));
    for (std::size_t at = 0; at < fields.size(); ++at) {
      if (!fields[at].editor.shows) continue;
      const bool shown = shownBoxes & (1 << at);
      FieldEditor& made = editors_[at];
      if (shown && !made.box) {
        buildEditor(at);
        if (made.number) showText(made.number, row.*fields[at].editor.text);
      }
      if (made.box) made.box->setVisible(shown);
      if (made.hint) made.hint->setVisible(shown);
    }
  }
  // The list measures the card again when its shape changed.
  const int shape = int(row.isExpanded) | int(host_.wideSheet()) << 1 | int(row.isSaved) << 2 | shownBoxes << 3;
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
    QTimer::singleShot(0, quantityField(), [field = quantityField(), previous] {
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
  for (QString SheetRow::*text : {&SheetRow::rateText, &SheetRow::salePriceText})
    if (NumberField* field = numberFieldFor(text)) showText(field, (*row_).*text);
  binding_ = false;
  quantityField()->setFocus(Qt::TabFocusReason);
}

void PurchaseRowCard::fillPayWithTotal() {
  if (!row_ || !host_.rowEditable(*row_)) return;
  edit([](SheetRow& row) { row.payText = PurchaseSheetRules::payFromTotal(row); });
  NumberField* pay = payField();
  if (!pay || !row_->isExpanded) return;
  showText(pay, row_->payText);
  pay->setCursorPosition(int(pay->text().size()));
  QTimer::singleShot(0, pay, [pay] { pay->setFocus(Qt::OtherFocusReason); });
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

#include "ui/sales/sale_row_editor.h"

#include "base/number_text.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/sale_card_look.h"
#include "ui/sales/sale_row_fields.h"
#include "ui/sales/sale_texts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>

#include <QtMath>

#include <algorithm>

namespace {

using namespace theme_metrics;

// The quantity and rate carry the first property, which the sheet styles them by; the total the
// second, the sale's colour ("cash" or "credit").
constexpr char kRowField[] = "rowField";
constexpr char kAccent[] = "accent";

ThemeStyle::Chip totalChip(const QColor& accent) {
  QColor faint = accent;
  faint.setAlpha(28);
  return {.text = accent.rgb(),
          .fill = faint.rgba(),
          .pixelSize = kTextSmall,
          .weight = kWeightBold,
          .radius = kRadiusSmall,
          .padding = QStringLiteral("4px 6px")};
}

NumberField* numberField(NumberField::Kind kind, const QString& label, QWidget* parent) {
  auto* field = new NumberField(kind, parent);
  field->setPlaceholderText(label);
  field->setAccessibleName(label);
  field->setToolTip(label);
  field->setProperty(kRowField, true);
  return field;
}

constexpr int kFigureBoxWidth = 72;

QLabel* figureBox(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumWidth(kFigureBoxWidth);
  return label;
}

// A set minimum width stands in for the label's own, so a long figure ("516000.00") would be cut
// in a narrow card: the box grows to its text.
void showFigure(QLabel* box, const QString& text) {
  // Measuring polishes the box: not again for the figure it already shows.
  if (box->text() == text) return;
  box->setText(text);
  box->ensurePolished();
  box->setMinimumWidth(std::max(kFigureBoxWidth, box->sizeHint().width()));
}

// The category box is as wide as six characters and an icon, whatever its categories, as
// QComboBox's AdjustToMinimumContentsLengthWithIcon policy makes it. The policy itself is not set:
// setting it makes the box's popup list (a frame, a list view and its scroll bars) at once, where
// the box otherwise makes it when it first opens, and most rows' boxes never open.
class CategoryBox : public QComboBox {
public:
  static constexpr int kCharacters = 6;

  using QComboBox::QComboBox;

  QSize sizeHint() const override { return contentsHint(); }
  QSize minimumSizeHint() const override { return contentsHint(); }

protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hint_ = QSize();
    QComboBox::changeEvent(event);
  }

private:
  QSize contentsHint() const {
    if (hint_.isValid()) return hint_;
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    const QSize contents(kCharacters * metrics.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
                         std::max({qCeil(QFontMetricsF(metrics).height()), 14, icon.height()}) + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    hint_ = style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
    return hint_;
  }

  mutable QSize hint_;
};

}  // namespace

SaleRowEditor::SaleRowEditor(QWidget* parent) : QWidget(parent) {
  const auto& fields = saleRowFields().fields;
  boxes_.resize(fields.size());
  for (std::size_t at = 0; at < fields.size(); ++at)
    if (fields[at].hasEditor()) boxes_[at] = makeEditor(at);
  total_ = figureBox(QStringLiteral("rowTotal"), this);
  delete_ = new QToolButton(this);
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(theme_metrics::kSpaceMedium);
  grid_->setVerticalSpacing(theme_metrics::kSpaceSmall);
  delete_->setObjectName(QStringLiteral("deleteProduct"));
  delete_->setIcon(Icons::icon(QStringLiteral("close"), theme_colors::kRed700, 20));
  delete_->setToolTip(SaleTexts::kDeleteProduct);
  delete_->setAccessibleName(SaleTexts::kDeleteProduct);
  pressOnEnter(delete_);
  connect(delete_, &QToolButton::clicked, this, &SaleRowEditor::deleteRequested);
  // Tab walks the fields in the table's order, then the delete control.
  QWidget* previous = nullptr;
  for (std::size_t at = 0; at < boxes_.size(); ++at) {
    if (!boxes_[at]) continue;
    if (previous) setTabOrder(previous, focusTargetOf(at));
    previous = focusTargetOf(at);
  }
  if (previous) setTabOrder(previous, delete_);
  arrange();
  paintAccent();
  showFigures();
}

QWidget* SaleRowEditor::makeEditor(std::size_t at) {
  const RowEditor<SaleRow>& editor = saleRowFields().fields[at].editor;
  switch (editor.kind) {
    case RowEditorKind::text:
      item_ = new MemoryTextField(this);
      item_->setLabelText(editor.caption);
      item_->lineEdit()->setAccessibleName(editor.caption);
      item_->lineEdit()->installEventFilter(this);
      connect(item_, &MemoryTextField::edited, this, &SaleRowEditor::edited);
      connect(item_, &MemoryTextField::suggestionSelected, this, &SaleRowEditor::suggestionPicked);
      connect(item_, &MemoryTextField::submitted, this, [this, at] { enterPressedIn(at); });
      return item_;
    case RowEditorKind::choice:
      category_ = new CategoryBox(this);
      category_->setAccessibleName(editor.caption);
      category_->setToolTip(editor.caption);
      connect(category_, &QComboBox::currentIndexChanged, this, &SaleRowEditor::edited);
      return category_;
    case RowEditorKind::quantity:
    case RowEditorKind::amount:
      break;
  }
  NumberField* field =
      numberField(editor.kind == RowEditorKind::quantity ? NumberField::Kind::quantity : NumberField::Kind::amount,
                  editor.caption, this);
  connect(field, &QLineEdit::textEdited, this, [this] {
    showFigures();
    emit edited();
  });
  connect(field, &QLineEdit::returnPressed, this, [this, at] { enterPressedIn(at); });
  return field;
}

QWidget* SaleRowEditor::focusTargetOf(std::size_t at) const {
  return boxes_[at] == item_ ? item_->lineEdit() : boxes_[at];
}

NumberField* SaleRowEditor::numberFieldFor(QString SaleRow::*text) const {
  const auto& fields = saleRowFields().fields;
  for (std::size_t at = 0; at < boxes_.size(); ++at)
    if (fields[at].editor.text == text) return qobject_cast<NumberField*>(boxes_[at]);
  return nullptr;
}

void SaleRowEditor::enterPressedIn(std::size_t at) {
  const auto& fields = saleRowFields().fields;
  for (std::size_t next = at + 1; next < boxes_.size(); ++next)
    if (boxes_[next] && fields[next].editor.kind != RowEditorKind::choice) {
      focusTargetOf(next)->setFocus(Qt::TabFocusReason);
      return;
    }
  emit lastFieldSubmitted();
}

QString SaleRowEditor::sheetRules() { return ThemeStyle::Rules::scoped(QStringLiteral("SaleRowEditor"), partRules()); }

QString SaleRowEditor::partRules() {
  using namespace ThemeStyle::Rules;
  QString rules =
      field(QStringLiteral("QLineEdit[%1=\"true\"]").arg(QLatin1String(kRowField)), kSpaceMedium) +
      bareToolButton(QStringLiteral("QToolButton#deleteProduct"), theme_colors::kHoverShade, kRadiusSmall, 4) +
      text(QStringLiteral("QLabel#rowTax"), kTextSmall, kWeightSemiBold, theme_colors::kOrange900);
  for (const bool loan : {false, true})
    rules +=
        chip(QStringLiteral("QLabel#rowTotal[%1=\"%2\"]").arg(QLatin1String(kAccent), SaleCardLooks::accentName(loan)),
             totalChip(SaleCardLooks::accentOf(loan)));
  return rules;
}

void SaleRowEditor::setRow(const SaleRow& row) {
  const QSignalBlocker quietCategory(category_);
  const auto& fields = saleRowFields().fields;
  for (std::size_t at = 0; at < boxes_.size(); ++at) {
    if (!boxes_[at]) continue;
    const QString& text = row.*fields[at].editor.text;
    switch (fields[at].editor.kind) {
      case RowEditorKind::text:
        // Taken as a row just made would show it: nothing is ranked or offered until the user types.
        if (item_->text() != text) item_->resetText(text);
        break;
      case RowEditorKind::choice:
        if (const int shown = category_->findText(text); shown >= 0) category_->setCurrentIndex(shown);
        else if (!text.trimmed().isEmpty()) {
          category_->insertItem(0, text);
          category_->setCurrentIndex(0);
        }
        break;
      case RowEditorKind::quantity:
      case RowEditorKind::amount:
        if (auto* number = static_cast<NumberField*>(boxes_[at]); number->text() != text) number->setText(text);
        break;
    }
  }
  taxPercentage_ = row.taxPercentage;
  showFigures();
}

SaleRow SaleRowEditor::row() const {
  SaleRow row{.taxPercentage = taxPercentage_};
  const auto& fields = saleRowFields().fields;
  for (std::size_t at = 0; at < boxes_.size(); ++at) {
    if (!boxes_[at]) continue;
    QString& text = row.*fields[at].editor.text;
    switch (fields[at].editor.kind) {
      case RowEditorKind::text:
        text = item_->text();
        break;
      case RowEditorKind::choice:
        text = category_->currentText();
        break;
      case RowEditorKind::quantity:
      case RowEditorKind::amount:
        text = static_cast<NumberField*>(boxes_[at])->text();
        break;
    }
  }
  return row;
}

void SaleRowEditor::setCategories(const QStringList& options) {
  const QString current = category_->currentText();
  const QStringList shown = SaleCardRules::categoriesWithCurrent(options, current);
  QStringList held;
  for (int i = 0; i < category_->count(); ++i) held.append(category_->itemText(i));
  if (held == shown) return;
  const QSignalBlocker quiet(category_);
  category_->clear();
  category_->addItems(shown);
  const int at = category_->findText(current);
  category_->setCurrentIndex(at >= 0 ? at : 0);
}

void SaleRowEditor::setRankingSource(std::function<SuggestionRanking()> source) { rankingSource_ = std::move(source); }

bool SaleRowEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == item_->lineEdit() && event->type() == QEvent::FocusIn && rankingSource_ &&
      !item_->lineEdit()->isReadOnly()) {
    // Taken when first typed into or clicked, or at the next turn of the event loop: a form that
    // opens with the keyboard here paints first (the customer's ranking is made again after every
    // sale, a few thousand items folded).
    item_->setRankingSource(rankingSource_);
    QTimer::singleShot(0, item_, [field = item_] { field->takeWaitingRanking(); });
  }
  return QWidget::eventFilter(watched, event);
}

void SaleRowEditor::setWide(bool wide) {
  if (arranged_ && wide == wide_) return;
  wide_ = wide;
  arrange();
}

void SaleRowEditor::arrange() {
  arranged_ = true;
  while (QLayoutItem* item = grid_->takeAt(0)) delete item;
  for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnStretch(column, 0);
  // A column keeps its share while its box is not made, so the other boxes stay where they are.
  const auto place = [this](QWidget* widget, const RowGridCell& cell) {
    if (widget) grid_->addWidget(widget, cell.row, cell.column, 1, cell.columnSpan, cell.alignment);
    if (cell.stretch > 0)
      for (int column = cell.column; column < cell.column + cell.columnSpan; ++column)
        grid_->setColumnStretch(column, cell.stretch);
  };
  const auto& fields = saleRowFields().fields;
  for (std::size_t at = 0; at < boxes_.size(); ++at)
    place(boxes_[at], wide_ ? fields[at].editor.wide : fields[at].editor.narrow);
  // A row without tax has no tax box: its column stays empty, as it did when the box was hidden.
  place(tax_, wide_ ? RowGridCell{0, 4, 1, Qt::AlignBottom, 2} : RowGridCell{1, 2});
  place(total_, wide_ ? RowGridCell{0, 5, 1, Qt::AlignBottom, 2} : RowGridCell{1, 3});
  place(delete_, wide_ ? RowGridCell{0, 6, 1, Qt::AlignBottom} : RowGridCell{0, 4, 1, Qt::AlignBottom});
}

void SaleRowEditor::setLocked(bool locked) {
  // Every refresh of the card passes the lock on: the parts change (and repaint) only when it turns.
  if (locked_ == locked) return;
  locked_ = locked;
  item_->setReadOnly(locked);
  category_->setEnabled(!locked);
  for (QWidget* box : boxes_)
    if (auto* number = qobject_cast<NumberField*>(box)) number->setReadOnly(locked);
  delete_->setEnabled(!locked);
  delete_->setIcon(
      Icons::icon(QStringLiteral("close"), QColor(locked ? theme_colors::kGrey : theme_colors::kRed700), 20));
}

void SaleRowEditor::setDeletable(bool deletable) { delete_->setVisible(deletable); }

void SaleRowEditor::setLoan(bool loan) {
  if (loan == loan_) return;
  loan_ = loan;
  paintAccent();
}

void SaleRowEditor::applyPick(const QString& item, const QString& category, const std::optional<QString>& quantity,
                              const std::optional<QString>& rate) {
  item_->setText(item);
  item_->lineEdit()->setCursorPosition(int(item.size()));
  if (!category.trimmed().isEmpty()) {
    int at = category_->findText(category);
    if (at < 0) {
      category_->insertItem(0, category);
      at = 0;
    }
    category_->setCurrentIndex(at);
  }
  if (quantity) quantityField()->setText(*quantity);
  if (rate) rateField()->setText(*rate);
  showFigures();
  emit edited();
}

void SaleRowEditor::focusItem() { item_->lineEdit()->setFocus(Qt::OtherFocusReason); }

void SaleRowEditor::focusQuantity() { quantityField()->setFocus(Qt::TabFocusReason); }

void SaleRowEditor::showFigures() {
  const SaleRow current = row();
  const bool taxed = current.taxPercentage > 0;
  // The tax box is made for the first row with tax: a shop without tax never shows it.
  if (taxed && !tax_) {
    tax_ = figureBox(QStringLiteral("rowTax"), this);
    arrange();
  }
  if (tax_) {
    tax_->setVisible(taxed);
    showFigure(tax_, SaleTexts::kTaxPrefix + QString::number(current.taxPercentage, 'f', 1) + QStringLiteral("%\n") +
                         numberTextFixed2(current.tax()));
  }
  showFigure(total_, SaleTexts::kTotal + QLatin1Char('\n') + numberTextFixed2(current.total() + current.tax()));
}

void SaleRowEditor::paintAccent() { ThemeStyle::setLookProperty(total_, kAccent, SaleCardLooks::accentName(loan_)); }

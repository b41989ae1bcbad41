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

NumberField* numberField(const QString& label, QWidget* parent) {
  auto* field = new NumberField(NumberField::Kind::quantity, parent);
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
  item_ = new MemoryTextField(this);
  category_ = new CategoryBox(this);
  quantity_ = numberField(SaleTexts::kQty, this);
  rate_ = numberField(SaleTexts::kRate, this);
  total_ = figureBox(QStringLiteral("rowTotal"), this);
  delete_ = new QToolButton(this);
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(theme_metrics::kSpaceMedium);
  grid_->setVerticalSpacing(theme_metrics::kSpaceSmall);
  item_->setLabelText(SaleTexts::kItem);
  item_->lineEdit()->setAccessibleName(SaleTexts::kItem);
  category_->setAccessibleName(SaleTexts::kCategory);
  category_->setToolTip(SaleTexts::kCategory);
  delete_->setObjectName(QStringLiteral("deleteProduct"));
  delete_->setIcon(Icons::icon(QStringLiteral("close"), theme_colors::kRed700, 20));
  delete_->setToolTip(SaleTexts::kDeleteProduct);
  delete_->setAccessibleName(SaleTexts::kDeleteProduct);
  pressOnEnter(delete_);

  item_->lineEdit()->installEventFilter(this);
  connect(item_, &MemoryTextField::edited, this, &SaleRowEditor::edited);
  connect(item_, &MemoryTextField::suggestionSelected, this, &SaleRowEditor::suggestionPicked);
  connect(item_, &MemoryTextField::submitted, this, [this] { focusQuantity(); });
  connect(category_, &QComboBox::currentIndexChanged, this, &SaleRowEditor::edited);
  for (NumberField* field : {quantity_, rate_})
    connect(field, &QLineEdit::textEdited, this, [this] {
      showFigures();
      emit edited();
    });
  connect(quantity_, &QLineEdit::returnPressed, rate_, [this] { rate_->setFocus(Qt::TabFocusReason); });
  connect(rate_, &QLineEdit::returnPressed, this, &SaleRowEditor::lastFieldSubmitted);
  connect(delete_, &QToolButton::clicked, this, &SaleRowEditor::deleteRequested);
  setTabOrder(item_->lineEdit(), category_);
  setTabOrder(category_, quantity_);
  setTabOrder(quantity_, rate_);
  setTabOrder(rate_, delete_);
  arrange();
  paintAccent();
  showFigures();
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
  // Taken as a row just made would show it: nothing is ranked or offered until the user types.
  if (item_->text() != row.item) item_->resetText(row.item);
  if (quantity_->text() != row.quantityText) quantity_->setText(row.quantityText);
  if (rate_->text() != row.rateText) rate_->setText(row.rateText);
  taxPercentage_ = row.taxPercentage;
  const int at = category_->findText(row.category);
  if (at >= 0) category_->setCurrentIndex(at);
  else if (!row.category.trimmed().isEmpty()) {
    category_->insertItem(0, row.category);
    category_->setCurrentIndex(0);
  }
  showFigures();
}

SaleRow SaleRowEditor::row() const {
  return {.item = item_->text(),
          .category = category_->currentText(),
          .quantityText = quantity_->text(),
          .rateText = rate_->text(),
          .taxPercentage = taxPercentage_};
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
  for (QWidget* part : {static_cast<QWidget*>(item_), static_cast<QWidget*>(category_),
                        static_cast<QWidget*>(quantity_), static_cast<QWidget*>(rate_), static_cast<QWidget*>(tax_),
                        static_cast<QWidget*>(total_), static_cast<QWidget*>(delete_)})
    if (part) grid_->removeWidget(part);
  for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnStretch(column, 0);
  // A row without tax has no tax box: its column stays empty, as it did when the box was hidden.
  if (wide_) {
    grid_->addWidget(item_, 0, 0, Qt::AlignBottom);
    grid_->addWidget(category_, 0, 1, Qt::AlignBottom);
    grid_->addWidget(quantity_, 0, 2, Qt::AlignBottom);
    grid_->addWidget(rate_, 0, 3, Qt::AlignBottom);
    if (tax_) grid_->addWidget(tax_, 0, 4, Qt::AlignBottom);
    grid_->addWidget(total_, 0, 5, Qt::AlignBottom);
    grid_->addWidget(delete_, 0, 6, Qt::AlignBottom);
    const int stretches[] = {4, 3, 2, 2, 2, 2, 0};
    for (int column = 0; column < 7; ++column) grid_->setColumnStretch(column, stretches[column]);
  } else {
    grid_->addWidget(item_, 0, 0, 1, 2, Qt::AlignBottom);
    grid_->addWidget(category_, 0, 2, 1, 2, Qt::AlignBottom);
    grid_->addWidget(delete_, 0, 4, Qt::AlignBottom);
    grid_->addWidget(quantity_, 1, 0);
    grid_->addWidget(rate_, 1, 1);
    if (tax_) grid_->addWidget(tax_, 1, 2);
    grid_->addWidget(total_, 1, 3);
    for (int column = 0; column < 4; ++column) grid_->setColumnStretch(column, 1);
  }
}

void SaleRowEditor::setLocked(bool locked) {
  // Every refresh of the card passes the lock on: the parts change (and repaint) only when it turns.
  if (locked_ == locked) return;
  locked_ = locked;
  item_->setReadOnly(locked);
  category_->setEnabled(!locked);
  quantity_->setReadOnly(locked);
  rate_->setReadOnly(locked);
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
  if (quantity) quantity_->setText(*quantity);
  if (rate) rate_->setText(*rate);
  showFigures();
  emit edited();
}

void SaleRowEditor::focusItem() { item_->lineEdit()->setFocus(Qt::OtherFocusReason); }

void SaleRowEditor::focusQuantity() { quantity_->setFocus(Qt::TabFocusReason); }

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

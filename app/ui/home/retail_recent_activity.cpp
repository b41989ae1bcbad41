/*
 * Shows the first receipts of a list in a fixed set of custom-painted lines. The constructor
 * builds the lines and the dividers between them once; showSales() then only refills and shows or
 * hides them, so an update creates no widgets. Each line copies the texts it needs out of its
 * sale, which means the pointers passed in matter only during the call.
 */
#include "ui/home/retail_recent_activity.h"

#include "base/formatting.h"
#include "domain/tax_utils.h"
#include "ui/home/home_card.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Sets both how many lines are built and how many sales are shown; the two must agree, as
// showSales() indexes the lines and the sales together.
constexpr int kShownReceipts = 10;
}

// One receipt: a green receipt mark, "Receipt #" and the number over the date, the total at the end.
class RetailReceiptLine : public QWidget {
public:
  explicit RetailReceiptLine(QWidget* parent) : QWidget(parent) {
    // The ignored horizontal policy keeps the line's content from widening the card; the line
    // takes the width it is given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The height fits the painted layout: the title takes 5 to 25 and the date 25 to 43.
    setFixedHeight(48);
  }
  void setSale(const Sale& sale) {
    title_ = HomeTexts::kReceiptPrefix + QString::number(sale.receiptNo);
    // The time is turned into local time before the date is taken, so a sale near midnight falls
    // on the user's own day. The fixed locale keeps month names in English whatever the system
    // language.
    date_ = QLocale(QLocale::English, QLocale::UnitedStates).toString(sale.date.toLocal().date(), "d MMM yyyy");
    total_ = formatAmount(TaxUtils::totalWithTax(sale.lines));
    update();
  }
  const QString& title() const { return title_; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Icons::paint(painter, QStringLiteral("receipt"), QRectF(0, (height() - 22) / 2.0, 22, 22),
                      QColor(theme_colors::kGreen700));
    QFont amount = font();
    amount.setPixelSize(theme_metrics::kTextBody);
    amount.setWeight(QFont::DemiBold);
    // Measured first, in the font it is drawn with, because the title and the date get only the
    // width that the total leaves.
    const int amountWidth = QFontMetrics(amount).horizontalAdvance(total_);
    painter.setFont(amount);
    painter.setPen(QColor(theme_colors::kHeadingText));
    painter.drawText(QRectF(width() - amountWidth, 0, amountWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                     total_);
    const double left = 34;
    // At a width of 300 with a total 60 wide, 300 - 60 - 12 - 34 leaves 194 for the texts. At a
    // width of 90 the result would be -16, and the maximum makes it 0.
    const double textWidth = std::max(0.0, width() - amountWidth - 12 - left);
    QFont title = font();
    title.setPixelSize(theme_metrics::kTextBody);
    painter.setFont(title);
    // The title is drawn with the pen set for the total; the pen changes only before the date.
    painter.drawText(QRectF(left, 5, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, title_);
    QFont date = font();
    date.setPixelSize(theme_metrics::kTextSmall);
    painter.setFont(date);
    painter.setPen(QColor(theme_colors::kHintText));
    painter.drawText(QRectF(left, 25, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter, date_);
  }

private:
  QString title_;
  QString date_;
  QString total_;
};

RetailRecentActivity::RetailRecentActivity(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("retailRecentActivity"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  QFrame* card = homeCard(this);
  column->addWidget(card);
  auto* inside = new QVBoxLayout(card);
  inside->setContentsMargins(16, 8, 16, 8);
  inside->setSpacing(0);
  empty_ = new QLabel(HomeTexts::kNoRetailActivity, card);
  empty_->setAlignment(Qt::AlignCenter);
  setTextRole(empty_, TextRole::emptyActivityCompact);
  inside->addWidget(empty_);
  rows_ = new QVBoxLayout;
  rows_->setSpacing(0);
  inside->addLayout(rows_);
  for (int i = 0; i < kShownReceipts; ++i) {
    // The divider is added before its line, so dividers_[i - 1] stands directly above lines_[i].
    if (i > 0) {
      auto* divider = new QFrame(card);
      divider->setFixedHeight(1);
      setBarRole(divider, BarRole::lightDivider);
      dividers_ << divider;
      rows_->addWidget(divider);
    }
    auto* line = new RetailReceiptLine(card);
    lines_ << line;
    rows_->addWidget(line);
  }
  // Gives the widget a valid start: the note is shown and every line and divider is hidden.
  showSales({});
}

void RetailRecentActivity::showSales(const QList<const Sale*>& sales) {
  const qsizetype shown = std::min<qsizetype>(kShownReceipts, sales.size());
  empty_->setVisible(shown == 0);
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    if (i < shown) lines_[i]->setSale(*sales[i]);
    lines_[i]->setVisible(i < shown);
    // A divider stands between rows; none follows the last.
    if (i > 0) dividers_[i - 1]->setVisible(i < shown);
  }
}

QStringList RetailRecentActivity::shownTitles() const {
  QStringList titles;
  for (const RetailReceiptLine* line : lines_)
    if (!line->isHidden()) titles << line->title();
  return titles;
}

/*
 * Shows one payment as a read-only line: an icon, a title over the date, and the amount at the
 * end. The constructor builds what stays the same, and bind fills the two labels that vary, asking
 * the callback for the payment behind the row's id. A card can therefore be bound again to another
 * row without being rebuilt.
 */
#include "ui/sales/payment_entry_card.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/icons.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/sale_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace theme_metrics;

PaymentEntryCard::PaymentEntryCard(PaymentOf paymentOf, QWidget* parent)
    : EditorCard(parent), paymentOf_(std::move(paymentOf)), date_(new QLabel(this)), amount_(new QLabel(this)) {
  setObjectName(QStringLiteral("paymentEntry"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  auto* icon = new QLabel(this);
  icon->setPixmap(Icons::icon(QStringLiteral("account_balance_wallet"), QColor(theme_colors::kTeal700), 22).pixmap(22));
  row->addWidget(icon);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = new QLabel(SaleTexts::kPayment, this);
  ThemeStyle::text(title, kTextBodyLarge, kWeightBold, theme_colors::kHeadingText);
  ThemeStyle::text(date_, kTextSmall, kWeightMedium, theme_colors::kTeal700);
  titles->addWidget(title);
  titles->addWidget(date_);
  // The stretch gives the titles the spare width, which pushes the amount to the far edge.
  row->addLayout(titles, 1);
  ThemeStyle::text(amount_, kTextBodyLarge, kWeightBold, theme_colors::kTeal700);
  row->addWidget(amount_);
}

void PaymentEntryCard::bind(const QModelIndex& index) {
  const std::optional<CustomerPayment> payment = paymentOf_(index.data(RecordListModel::IdRole).toString());
  // With no payment behind the id, the labels keep their earlier text.
  if (!payment) return;
  date_->setText(formatDateTime(payment->date) + QStringLiteral(" · ") + payment->method);
  amount_->setText(numberTextFixed2(payment->amount));
}

void PaymentEntryCard::paintEvent(QPaintEvent*) { paintSurface(); }

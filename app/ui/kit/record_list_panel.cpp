#include "ui/kit/record_list_panel.h"

#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>
#include <QVBoxLayout>

RecordListPanel::RecordListPanel(RecordListModel& model, EmptyTexts texts, QWidget* parent)
    : QWidget(parent), model_(model), texts_(std::move(texts)), proxy_(new RecordFilterProxy(this)), view_(new RecordListView(this)) {
  setObjectName(QStringLiteral("recordList"));
  proxy_->setSourceModel(&model_);
  view_->setObjectName(QStringLiteral("recordListView"));
  view_->setModel(proxy_);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("recordListMessage"));
  message_->setAlignment(Qt::AlignCenter);
  ThemeStyle::text(message_, theme_metrics::kTextBodyLarge, 0, theme_colors::kMutedText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 8, 0, 8);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(message_, 1);
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(proxy_, signal, this, &RecordListPanel::showMessageIfEmpty);
  connect(proxy_, &QAbstractItemModel::modelReset, this, &RecordListPanel::showMessageIfEmpty);
  // The proxy drops its rows before the model has dropped them: the message asks again after.
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, &RecordListPanel::showMessageIfEmpty);
  connect(proxy_, &QAbstractItemModel::layoutChanged, this, &RecordListPanel::showMessageIfEmpty);
  showMessageIfEmpty();
}

void RecordListPanel::setQuery(const QString& query) {
  proxy_->setQuery(query);
  showMessageIfEmpty();
}

void RecordListPanel::showMessageIfEmpty() {
  const bool empty = proxy_->rowCount() == 0;
  message_->setText(model_.rowCount() == 0 ? texts_.noRecords : texts_.noMatch);
  message_->setVisible(empty);
  view_->setVisible(!empty);
}

QStringList RecordListPanel::shownIds() const {
  QStringList ids;
  for (int row = 0; row < proxy_->rowCount(); ++row)
    ids << proxy_->index(row, 0).data(RecordListModel::IdRole).toString();
  return ids;
}

QString RecordListPanel::message() const { return message_->isHidden() ? QString() : message_->text(); }

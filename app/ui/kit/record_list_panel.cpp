/*
 * Puts a filter proxy between the record model and the view, and swaps the view for an icon and
 * message when the proxy has no rows. Row changes in the proxy or the model and each new query
 * lead to showMessageIfEmpty(), which reads both row counts afresh and keeps no state of its own.
 * The proxy's count decides whether the message shows, the model's count which text it carries.
 */
#include "ui/kit/record_list_panel.h"

#include "ui/kit/icons.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The icon over an empty list's text.
constexpr int kEmptyListIconSize = 64;

}  // namespace

RecordListPanel::RecordListPanel(RecordListModel& model, EmptyTexts texts, QWidget* parent)
    : QWidget(parent), model_(model), texts_(std::move(texts)), proxy_(new RecordFilterProxy(this)), view_(new RecordListView(this)) {
  setObjectName(QStringLiteral("recordList"));
  proxy_->setSourceModel(&model_);
  view_->setObjectName(QStringLiteral("recordListView"));
  view_->setModel(proxy_);
  // The empty state: the icon (when the page names one) over the text, both centred.
  empty_ = new QWidget(this);
  icon_ = new QLabel(empty_);
  icon_->setObjectName(QStringLiteral("recordListIcon"));
  icon_->setAlignment(Qt::AlignCenter);
  const QString iconName = texts_.noRecordsIcon;
  if (!iconName.isEmpty())
    icon_->setPixmap(Icons::icon(iconName, QColor::fromRgba(theme_colors::kMutedText), kEmptyListIconSize)
                         .pixmap(kEmptyListIconSize, kEmptyListIconSize));
  message_ = new QLabel(empty_);
  message_->setObjectName(QStringLiteral("recordListMessage"));
  message_->setAlignment(Qt::AlignCenter);
  setTextRole(message_, TextRole::emptyList);
  auto* emptyLayout = new QVBoxLayout(empty_);
  emptyLayout->setSpacing(theme_metrics::kSpaceLarge);
  emptyLayout->addStretch(1);
  emptyLayout->addWidget(icon_);
  emptyLayout->addWidget(message_);
  emptyLayout->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 8, 0, 8);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(empty_, 1);
  // These two signals share one signature, so a single loop can connect them; modelReset has
  // another and is connected on its own.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(proxy_, signal, this, &RecordListPanel::showMessageIfEmpty);
  connect(proxy_, &QAbstractItemModel::modelReset, this, &RecordListPanel::showMessageIfEmpty);
  // The proxy drops its rows before the model has dropped them: the message asks again after.
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, &RecordListPanel::showMessageIfEmpty);
  connect(proxy_, &QAbstractItemModel::layoutChanged, this, &RecordListPanel::showMessageIfEmpty);
  // The signals report later changes only, so the starting state is set here.
  showMessageIfEmpty();
}

void RecordListPanel::setQuery(const QString& query) {
  proxy_->setQuery(query);
  showMessageIfEmpty();
}

// With 5 records and a query that matches none, the proxy has 0 rows and the model 5: the noMatch
// text shows without the icon. With 0 records both counts are 0, and the noRecords text shows with
// its icon, if one is named. View and message share the same place in the layout, so exactly one
// of them is left visible.
void RecordListPanel::showMessageIfEmpty() {
  const bool empty = proxy_->rowCount() == 0;
  const bool none = model_.rowCount() == 0;
  message_->setText(none ? texts_.noRecords : texts_.noMatch);
  icon_->setVisible(none && !texts_.noRecordsIcon.isEmpty());
  empty_->setVisible(empty);
  view_->setVisible(!empty);
}

QStringList RecordListPanel::shownIds() const {
  QStringList ids;
  for (int row = 0; row < proxy_->rowCount(); ++row)
    ids << proxy_->index(row, 0).data(RecordListModel::IdRole).toString();
  return ids;
}

// isHidden() reads the widget's own flag, so the answer is right even while the panel or its
// window is not on screen yet; isVisible() would be false then.
QString RecordListPanel::message() const { return empty_->isHidden() ? QString() : message_->text(); }

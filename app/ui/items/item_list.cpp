/*
 * Puts a filter proxy between the page's model and the view, and swaps the view for a message when
 * the proxy has no rows. Rows go from the model through the proxy to the view. The signals
 * connected in the constructor and a new query all lead to one method, which works out the message
 * and the visibility afresh from both row counts. No "is empty" flag is kept, so extra calls do no
 * harm.
 */
#include "ui/items/item_list.h"

#include "ui/items/item_texts.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>
#include <QVBoxLayout>

ItemList::ItemList(RecordListModel& model, QWidget* parent)
    : QWidget(parent), model_(model), proxy_(new RecordFilterProxy(this)), view_(new RecordListView(this)) {
  setObjectName(QStringLiteral("itemList"));
  proxy_->setSourceModel(&model_);
  view_->setObjectName(QStringLiteral("itemListView"));
  view_->setAccessibleName(QStringLiteral("Items"));
  // Every item card has one line under its name: one height serves all, so only the cards in
  // view are measured.
  view_->setUniformItemSizes(true);
  view_->setModel(proxy_);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("itemListMessage"));
  message_->setAlignment(Qt::AlignCenter);
  ThemeStyle::text(message_, theme_metrics::kTextBodyLarge, 0, theme_colors::kMutedText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 8, 0, 8);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(message_, 1);
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(proxy_, signal, this, &ItemList::showMessageIfEmpty);
  connect(proxy_, &QAbstractItemModel::modelReset, this, &ItemList::showMessageIfEmpty);
  // The proxy drops its rows before the model has dropped them: the message asks again after.
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, &ItemList::showMessageIfEmpty);
  connect(proxy_, &QAbstractItemModel::layoutChanged, this, &ItemList::showMessageIfEmpty);
  showMessageIfEmpty();
}

void ItemList::setQuery(const QString& query) {
  proxy_->setQuery(query);
  showMessageIfEmpty();
}

void ItemList::showMessageIfEmpty() {
  // The proxy's count decides whether the message shows, the model's count which text it has: 3
  // items and a search that matches none give 0 and 3, so kNoItemsFound; 0 and 0 give kNoItemsYet.
  const bool empty = proxy_->rowCount() == 0;
  message_->setText(model_.rowCount() == 0 ? ItemTexts::kNoItemsYet : ItemTexts::kNoItemsFound);
  message_->setVisible(empty);
  view_->setVisible(!empty);
}

QStringList ItemList::shownIds() const {
  QStringList ids;
  for (int row = 0; row < proxy_->rowCount(); ++row)
    ids << proxy_->index(row, 0).data(RecordListModel::IdRole).toString();
  return ids;
}

// isHidden() and not isVisible(): it tells what setVisible() last asked for, so the answer also
// holds before the window is shown.
QString ItemList::message() const { return message_->isHidden() ? QString() : message_->text(); }

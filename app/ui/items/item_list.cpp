#include "ui/items/item_list.h"

#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"

#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

ItemList::ItemList(PermissionService& permissions, SnackBarHost& snackBars, const ItemRowActions& actions,
                   QWidget* parent)
    : QScrollArea(parent), permissions_(permissions), snackBars_(snackBars), actions_(actions) {
  setObjectName(QStringLiteral("itemList"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("itemListContent"));
  content->setStyleSheet(QStringLiteral("#itemListContent { background: transparent; }"));
  layout_ = new QVBoxLayout(content);
  layout_->setContentsMargins(16, 8, 16, 8);
  layout_->setSpacing(8);
  message_ = new QLabel(content);
  message_->setObjectName(QStringLiteral("itemListMessage"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setStyleSheet(QStringLiteral("color: grey; font-size: 15px;"));
  layout_->addWidget(message_, 1);
  layout_->addStretch();
  setWidget(content);
  viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
}

void ItemList::showItems(const QList<Item>& items, const QString& query,
                         const std::function<ItemRowRights(const Item&)>& rightsOf) {
  QSet<QString> live;
  int anyLive = 0;
  int position = 0;
  for (const Item& item : items) {
    if (item.deleted) continue;
    ++anyLive;
    live.insert(item.itemId);
    ItemRow* row = rows_.value(item.itemId);
    if (!row) {
      row = new ItemRow(item.itemId, permissions_, snackBars_, actions_, widget());
      row->setBusy(busy_);
      rows_.insert(item.itemId, row);
    }
    row->showItem(item, rightsOf(item));
    // Rows follow the list's order (after the message); a row hidden by the search keeps its place.
    if (layout_->indexOf(row) != position + 1) {
      layout_->removeWidget(row);
      layout_->insertWidget(position + 1, row);
    }
    ++position;
    row->setVisible(ItemPageRules::matchesSearch(item, query));
  }
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (live.contains(it.key())) {
      ++it;
      continue;
    }
    layout_->removeWidget(it.value());
    it.value()->deleteLater();
    it.value()->hide();
    it = rows_.erase(it);
  }
  const bool anyShown = !shownRows().isEmpty();
  message_->setText(anyLive == 0 ? ItemTexts::kNoItemsYet : ItemTexts::kNoItemsFound);
  message_->setVisible(!anyShown);
}

void ItemList::setBusy(bool busy) {
  busy_ = busy;
  for (ItemRow* row : std::as_const(rows_)) row->setBusy(busy);
}

QList<ItemRow*> ItemList::shownRows() const {
  QList<ItemRow*> shown;
  for (int i = 0; i < layout_->count(); ++i)
    if (auto* row = qobject_cast<ItemRow*>(layout_->itemAt(i)->widget()); row && !row->isHidden()) shown << row;
  return shown;
}

QString ItemList::message() const { return message_->isHidden() ? QString() : message_->text(); }

#pragma once

// Reading a record list's cards and pressing their actions with the mouse, as a user would; shared
// by the page tests and the journeys, which drive the same lists.

#include "ui/kit/record_card.h"
#include "ui/kit/record_card_delegate.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QString>
#include <QTest>

// The cards the list shows, top to bottom; a card is only read until the list next changes.
inline QList<const RecordCard*> shownListCards(const RecordListPanel& list) {
  QList<const RecordCard*> cards;
  const RecordFilterProxy* proxy = list.proxy();
  for (int row = 0; row < proxy->rowCount(); ++row) cards << RecordListModel::cardAt(proxy->index(row, 0));
  return cards;
}

inline const RecordCard* shownListCard(const RecordListPanel& list, const QString& title) {
  for (const RecordCard* card : shownListCards(list))
    if (card->title == title) return card;
  return nullptr;
}

// Chooses the entry `name` in the card menu that is open, with the mouse; "" once chosen.
inline QString chooseOpenMenuEntry(const QString& name) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) return QStringLiteral("no menu opened");
  for (QAction* entry : menu->actions()) {
    if (entry->data().toString() != name) continue;
    if (!entry->isEnabled()) {
      menu->close();
      return QStringLiteral("the entry %1 is disabled").arg(name);
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    QApplication::processEvents();
    return QString();
  }
  menu->close();
  return QStringLiteral("the menu offers no %1").arg(name);
}

// Clicks the action `action` (or the menu entry `action`) of the card titled `title`; answers "" once clicked, else why not.
inline QString clickListCardAction(RecordListPanel& list, const QString& title, const QString& action) {
  QApplication::processEvents();  // a list that just appeared takes its size
  const RecordCard* card = shownListCard(list, title);
  if (card == nullptr) return QStringLiteral("no card \"%1\" in the list").arg(title);
  RecordListView* view = list.view();
  RecordListModel& model = list.model();
  const QModelIndex index = list.proxy()->mapFromSource(model.index(model.rowOf(card->id), 0));
  view->scrollTo(index);
  // An entry of the card's menu: the menu button first, then the entry in the menu it opens.
  bool inMenu = false;
  for (const CardAction& entry : card->menu) inMenu = inMenu || entry.name == action;
  const QString button = inMenu ? kCardMenuAction : action;
  int at = -1;
  for (qsizetype i = 0; i < card->actions.size(); ++i)
    if (card->actions[i].name == button) at = int(i);
  // A card's primary action without a button of its own: a click on the card's title.
  if (at < 0 && action == card->primaryAction) {
    const QRect item = view->visualRect(index);
    if (item.isEmpty()) return QStringLiteral("the card \"%1\" is not on screen").arg(title);
    const RecordCardDelegate::Geometry parts =
        RecordCardDelegate::geometry(item, *card, view->font(), view->cardDelegate()->margins());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, parts.title.center());
    return QString();
  }
  if (at < 0) return QStringLiteral("the card \"%1\" offers no %2").arg(title, action);
  const QRect box = view->actionRect(index, at);
  if (box.isEmpty()) return QStringLiteral("the action %1 of \"%2\" is not on screen").arg(action, title);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  if (!inMenu) return QString();
  return chooseOpenMenuEntry(action);
}

#pragma once

// Reading a record list's cards and pressing their actions with the mouse, as a user would; shared
// by the page tests and the journeys, which drive the same lists.

#include "ui/kit/record_card.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"

#include <QApplication>
#include <QList>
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

// Clicks the action `action` of the card titled `title`; answers "" once clicked, else why not.
inline QString clickListCardAction(RecordListPanel& list, const QString& title, const QString& action) {
  QApplication::processEvents();  // a list that just appeared takes its size
  const RecordCard* card = shownListCard(list, title);
  if (card == nullptr) return QStringLiteral("no card \"%1\" in the list").arg(title);
  RecordListView* view = list.view();
  RecordListModel& model = list.model();
  const QModelIndex index = list.proxy()->mapFromSource(model.index(model.rowOf(card->id), 0));
  view->scrollTo(index);
  int at = -1;
  for (qsizetype i = 0; i < card->actions.size(); ++i)
    if (card->actions[i].name == action) at = int(i);
  if (at < 0) return QStringLiteral("the card \"%1\" offers no %2").arg(title, action);
  const QRect box = view->actionRect(index, at);
  if (box.isEmpty()) return QStringLiteral("the action %1 of \"%2\" is not on screen").arg(action, title);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  return QString();
}

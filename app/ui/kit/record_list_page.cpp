/*
 * Builds the common frame of a record page from a Shape: title bar, record list and add button in
 * one column, plus a busy overlay. Input goes out through the derived page's hooks: search text to
 * search(), card actions to act(), the add button to addRecord(). Changes of permissions or busy
 * state come in through refreshRights(), which makes the model take rows() again.
 */
#include "ui/kit/record_list_page.h"

#include "access/permission_service.h"
#include "async/spawn.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/list_foot_button.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_view.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

RecordListPage::RecordListPage(PageServices services, const Shape& shape, QWidget* parent)
    : Page(parent), s_(services) {
  // The builder calls a pure virtual, so it must not run until construction has reached the
  // derived page. This constructor therefore calls no refresh().
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  titleBar_ = new PageTitleBar(
      shape.title, {.back = true, .search = PageTitleBar::SearchPlacement::inRow, .searchHint = shape.searchHint},
      this);
  for (const TitleAction& action : shape.titleActions) titleBar_->addAction(action.objectName, action.icon, action.tip);
  column_->addWidget(titleBar_);
  if (shape.stacked) bodies_ = new QStackedWidget(this);
  // Made inside the stack: a styled widget moved to another parent is styled again, whole.
  list_ = new RecordListPanel(*model_, shape.emptyTexts, bodies_ ? static_cast<QWidget*>(bodies_) : this);
  list_->view()->setAccessibleName(shape.listName);
  // Every card of these lists has the same lines under its name.
  list_->view()->setUniformItemSizes(true);
  if (bodies_) bodies_->addWidget(list_);
  column_->addWidget(bodies_ ? static_cast<QWidget*>(bodies_) : list_, 1);
  add_ = addListFootButton(column_, shape.addIcon, shape.addLabel, shape.addObjectName, this);
  new BusyOverlay(this);

  connect(titleBar_, &PageTitleBar::backClicked, this, &RecordListPage::closeRequested);
  connect(titleBar_, &PageTitleBar::searchChanged, this, [this](const QString& text) { search(text); });
  connect(list_->view(), &RecordListView::actionTriggered, this,
          [this](const QString& id, const QString& action) { act(id, action); });
  connect(add_, &QPushButton::clicked, this, [this] { spawn(addRecord()); });
  // Both lambdas make a virtual call, so an override of refreshRights() in a derived page runs for
  // busy changes and permission changes alike.
  connect(this, &Page::busyChanged, this, [this] { refreshRights(); });
  s_.permissions.stateChanges().addListener(this, [this] { refreshRights(); });
  setFocusProxy(list_->view());
}

void RecordListPage::refreshRights() {
  refreshControls();
  model_->refresh();
}

// Searches the title bar's children by object name; null when no tool button there has that name.
QToolButton* RecordListPage::titleAction(const QString& objectName) const {
  return titleBar_->findChild<QToolButton*>(objectName);
}

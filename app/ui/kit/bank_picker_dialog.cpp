/*
 * Lets the user pick one name from a fixed list narrowed by a search. The names sit in a string
 * list model behind a filter proxy, so row numbers here are the proxy's and not positions in the
 * original names. Keys pressed in the search field reach eventFilter first, which moves the list's
 * choice while the field keeps the focus. Enter and the list's own activation both end in choose.
 */
#include "ui/kit/bank_picker_dialog.h"

#include "ui/kit/field_keys.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_metrics.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>

BankPickerDialog::BankPickerDialog(const QString& title, const QStringList& names, const QString& current,
                                   QWidget* parent)
    : QDialog(parent),
      search_(new QLineEdit(this)),
      list_(new QListView(this)),
      model_(new QStringListModel(names, this)),
      proxy_(new QSortFilterProxyModel(this)) {
  setObjectName(QStringLiteral("bankPickerDialog"));
  setWindowTitle(title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXLarge,
                             theme_metrics::kSpaceXLarge);
  column->setSpacing(theme_metrics::kSpaceMedium);
  search_->setObjectName(QStringLiteral("bankSearch"));
  search_->setPlaceholderText(QStringLiteral("Search"));
  search_->setAccessibleName(title);
  search_->setClearButtonEnabled(true);
  // Esc clears a search first; a second Esc closes the dialog.
  clearOnEscape(search_);
  proxy_->setSourceModel(model_);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  list_->setObjectName(QStringLiteral("bankList"));
  list_->setModel(proxy_);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setUniformItemSizes(true);
  column->addWidget(search_);
  column->addWidget(list_, 1);
  resize(360, 480);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    proxy_->setFilterFixedString(text.trimmed());
    // A search that matched nothing leaves no current row, so once names match again the first one
    // is chosen and Enter has something to pick.
    if (proxy_->rowCount() > 0 && !list_->currentIndex().isValid()) list_->setCurrentIndex(proxy_->index(0, 0));
  });
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
  search_->installEventFilter(this);
  const int start = int(names.indexOf(current));
  // No filter is set yet, so a position in names is also the proxy's row. A current name that
  // isn't listed gives -1, which becomes row 0.
  list_->setCurrentIndex(proxy_->index(std::max(0, start), 0));
  setStartingFocus(this, search_);
}

QStringList BankPickerDialog::shownNames() const {
  QStringList names;
  for (int row = 0; row < proxy_->rowCount(); ++row) names << proxy_->index(row, 0).data().toString();
  return names;
}

bool BankPickerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched != search_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int rows = proxy_->rowCount();
  const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
  switch (key->key()) {
    case Qt::Key_Down:
      // With five rows, Down at row 4 stays at 4; with no current row, -1 + 1 gives row 0.
      if (rows > 0) list_->setCurrentIndex(proxy_->index(std::min(rows - 1, row + 1), 0));
      return true;
    case Qt::Key_Up:
      if (rows > 0) list_->setCurrentIndex(proxy_->index(std::max(0, row - 1), 0));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      pickCurrent();
      return true;
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void BankPickerDialog::pickCurrent() {
  if (list_->currentIndex().isValid()) choose(list_->currentIndex().row());
}

void BankPickerDialog::choose(int row) {
  if (row < 0 || row >= proxy_->rowCount()) return;
  // The name is stored before accept(), so whoever reacts to the acceptance can already read it.
  chosen_ = proxy_->index(row, 0).data().toString();
  accept();
}

/*
 * Offers a fixed list of roles and remembers the one picked. The roles are stored first, the model
 * builds its cards from them through rows(), and an action on a card comes back as a role id,
 * which choose() turns into the stored role before accepting. Cancelling leaves chosen_ empty. The
 * result lives in the dialog, so it must be read before the dialog is deleted.
 */
#include "ui/users/role_selection_dialog.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/users/users_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kChooseAction = QStringLiteral("choose");
// A role card's height in the list, for sizing the list to its rows.
constexpr int kRoleRowHeight = 76;
constexpr int kMostRowsShown = 6;

}  // namespace

RoleSelectionDialog::RoleSelectionDialog(QList<Role> roles, QWidget* parent)
    : QDialog(parent),
      roles_(std::move(roles)),
      shield_(Icons::icon(QStringLiteral("shield"), QColor::fromRgb(theme_colors::kBlue700), 22)),
      chevron_(Icons::icon(QStringLiteral("chevron_right"), QColor::fromRgb(theme_colors::kText), 22)) {
  setObjectName(QStringLiteral("roleSelectionDialog"));
  setWindowTitle(UsersTexts::kSelectRole);
  // The callback reads roles_ and the two icons, which the initialiser list has already set.
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXLarge,
                             theme_metrics::kSpaceXLarge);
  column->setSpacing(theme_metrics::kSpaceMedium);
  auto* heading = new QLabel(UsersTexts::kSelectRole, this);
  setTextRole(heading, TextRole::pageHeading);
  column->addWidget(heading);
  list_ = new RecordListView(this);
  list_->setObjectName(QStringLiteral("roleList"));
  list_->setAccessibleName(UsersTexts::kSelectRole);
  list_->setModel(model_);
  model_->refresh();
  const int shownRows = std::min<int>(int(roles_.size()), kMostRowsShown);
  // The height follows the number of roles up to the cap: 4 roles give 4 * 76 + 2 = 306, while 9
  // roles count as 6 and give 458.
  list_->setFixedHeight(shownRows * kRoleRowHeight + 2);
  list_->setVisible(!roles_.isEmpty());
  column->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(UsersTexts::kCancel, this);
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  setButtonRole(cancel_, ButtonRole::dialogCancel);
  pressOnEnter(cancel_);
  buttons->addWidget(cancel_);
  column->addLayout(buttons);
  setMinimumWidth(360);

  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &RecordListView::actionTriggered, this, [this](const QString& id, const QString&) { choose(id); });
  // With no roles the list is hidden, so the focus starts on the cancel button instead. The cast
  // gives both branches of the condition one common pointer type.
  setStartingFocus(this, roles_.isEmpty() ? static_cast<QWidget*>(cancel_) : list_);
}

// The ids and the card function share one row order, that of roles_. The function holds its own
// copies of the roles and icons rather than the dialog's pointer, so it does not depend on the
// dialog being alive.
RecordListModel::Rows RoleSelectionDialog::rows() const {
  RecordListModel::Rows rows;
  for (const Role& role : roles_) rows.ids.append(role.roleId);
  rows.card = [roles = roles_, shield = shield_, chevron = chevron_](int row) {
    const Role& role = roles[row];
    RecordCard card{.id = role.roleId,
                    .title = role.name.toUpper(),
                    .lines = {{.text = role.description}},
                    .actions = {{.name = kChooseAction, .icon = chevron, .tip = UsersTexts::kChoose}},
                    .primaryAction = kChooseAction};
    // Only a system role gets an icon and a second line; other cards have neither.
    if (role.isSystemRole) {
      card.icon = shield;
      card.lines.append({.text = UsersTexts::kSystemRole, .colour = QColor::fromRgb(theme_colors::kBlue700)});
    }
    return card;
  };
  return rows;
}

// An id that matches no role does nothing, and the dialog stays open.
void RoleSelectionDialog::choose(const QString& roleId) {
  for (const Role& role : roles_) {
    if (role.roleId != roleId) continue;
    // Stored before accept(), which signals at once: whoever reacts to the closing already finds
    // the role in chosen().
    chosen_ = role;
    accept();
    return;
  }
}

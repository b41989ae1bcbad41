#pragma once

// The dialog that picks a role for a user: "Select Role" over one card per role in the given
// order (the name in upper case, the description below, a blue shield at the start of a system
// role) and "CANCEL". A click on a card, or Enter on the current one, picks it; CANCEL or Esc
// closes without a pick. Show it through DialogPresenter::show(dialog) and read chosen().

#include "records/role.h"
#include "ui/kit/record_list_model.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <optional>

class QPushButton;
class RecordListView;

class RoleSelectionDialog : public QDialog {
  Q_OBJECT

public:
  explicit RoleSelectionDialog(QList<Role> roles, QWidget* parent = nullptr);

  // The role picked, or none before a pick.
  const std::optional<Role>& chosen() const { return chosen_; }
  RecordListView* list() const { return list_; }
  QPushButton* cancelButton() const { return cancel_; }
  // Picks the role with this id as a click on its card would.
  void choose(const QString& roleId);

private:
  RecordListModel::Rows rows() const;

  const QList<Role> roles_;
  const QIcon shield_;
  const QIcon chevron_;
  RecordListModel* model_;
  RecordListView* list_;
  QPushButton* cancel_;
  std::optional<Role> chosen_;
};

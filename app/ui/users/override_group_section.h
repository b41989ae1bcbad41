#pragma once

// One group of the overrides page: a header that folds and unfolds it (folded at first) and, per
// key, the key and a choice of "Role", "Grant" or "Deny". The section shows choices and reports
// the user's picks; the page keeps the choices, so a key shown in two groups reads the same in
// both.

#include "access/override_choices.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QToolButton;

class OverrideGroupSection : public QWidget {
  Q_OBJECT

public:
  explicit OverrideGroupSection(const OverrideGroup& group, QWidget* parent = nullptr);

  void setChoice(const QString& key, OverrideChoice choice);
  void setExpanded(bool expanded);
  bool isExpanded() const;
  QToolButton* header() const { return header_; }
  // The key's choice box, or null when the group does not hold the key.
  QComboBox* choiceBox(const QString& key) const { return boxes_.value(key); }

signals:
  void choicePicked(const QString& key, OverrideChoice choice);

private:
  QToolButton* header_;
  QWidget* rows_;
  QHash<QString, QComboBox*> boxes_;
};

/*
 * Builds a button and puts it in a new row at the end of the given layout.
 */
#include "ui/kit/list_foot_button.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* addListFootButton(QVBoxLayout* layout, const QString& icon, const QString& label,
                               const QString& objectName, QWidget* page) {
  auto* button = new QPushButton(Icons::icon(icon, Qt::white, 20), label, page);
  button->setObjectName(objectName);
  setButtonRole(button, ButtonRole::listFootAdd);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 8, 16, 8);
  // The stretch takes the spare width and so pushes the button to the row's end.
  row->addStretch(1);
  row->addWidget(button);
  layout->addLayout(row);
  return button;
}

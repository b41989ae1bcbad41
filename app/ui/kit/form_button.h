#pragma once

#include <QPushButton>

// A button of a form or dialog that Enter in a field does not press: the fields decide what Enter
// does (move on, or submit from the last one).
inline QPushButton* formButton(const QString& label, const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(label, parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

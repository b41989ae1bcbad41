#pragma once

// A list page's main button ("Add Customer", "Add Employee") in a row of its own under the list,
// at the row's end: never over a card, so the actions of the card at the list's foot stay
// reachable by mouse and keyboard.

#include <QString>

class QPushButton;
class QVBoxLayout;
class QWidget;

// Adds the row to `layout` and answers its button: a filled accent button with `icon` in white.
QPushButton* addListFootButton(QVBoxLayout* layout, const QString& icon, const QString& label,
                               const QString& objectName, QWidget* page);

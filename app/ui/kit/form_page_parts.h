#pragma once

// Parts the pages of editable cards share (the sale form, the purchase sheet): the wide buttons of
// the action bar above the list, and the total bar at the page's foot.

#include "ui/kit/button_roles.h"

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace FormPageParts {

// A filled button of the action bar in the look of `role`, its icon white as its text; Enter presses it.
QPushButton* actionButton(const QString& icon, const QString& text, ButtonRole role, const QString& objectName,
                          QWidget* parent);

// The action bar: `buttons` side by side, sharing its width.
QHBoxLayout* actionRow(std::initializer_list<QPushButton*> buttons);

struct FootBar {
  QWidget* bar = nullptr;
  // The bar's row, for the page to fill.
  QHBoxLayout* row = nullptr;
};
// The bar across the page's foot, empty.
FootBar footBar(const QString& barName, QWidget* parent);

struct TotalBar {
  QWidget* bar = nullptr;
  // The amount at the bar's right; the page sets its text.
  QLabel* amount = nullptr;
};
// The bar across the page's foot: `caption` at its left, the amount at its right.
TotalBar totalBar(const QString& caption, const QString& barName, const QString& amountName, QWidget* parent);

// The looks of the total bar, as rules of the application's sheet (ScreenRules).
QString sheetRules();

}  // namespace FormPageParts

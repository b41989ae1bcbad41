#pragma once

// The headings of the home body ("Overview", "Quick Actions", "Recent Activity", the retail
// row's name): 18 px semi-bold, one line, a long name cut with "…" (whole in its tooltip).

#include "ui/kit/elided_label.h"
#include "ui/kit/text_roles.h"

#include <QLabel>

inline QLabel* homeHeading(const QString& text, QWidget* parent) {
  auto* label = new ElidedLabel(text, parent);
  setTextRole(label, TextRole::cardTitle);
  return label;
}

#pragma once

// The headings of the home body ("Overview", "Quick Actions", "Recent Activity"): 18 px semi-bold.

#include <QLabel>

inline QLabel* homeHeading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: #212121;"));
  return label;
}

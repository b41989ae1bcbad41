#pragma once

// The headings of the home body ("Overview", "Quick Actions", "Recent Activity"): 18 px semi-bold.

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>

inline QLabel* homeHeading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  ThemeStyle::text(label, theme_metrics::kTextTitleSmall, theme_metrics::kWeightSemiBold, theme_colors::kHeadingText);
  return label;
}

#pragma once

// The white rounded panel the home body's lists sit on.

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QFrame>

inline QFrame* homeCard(QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("homeCard"));
  ThemeStyle::surface(card, theme_colors::kSurface, theme_colors::kDivider, theme_metrics::kRadiusCard);
  return card;
}

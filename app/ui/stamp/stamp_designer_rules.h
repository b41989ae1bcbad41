#pragma once

// The designer's decisions without widgets: its starting design, how it is presented at a window
// width, and the font its stamp texts fall back on.

#include "domain/stamp_design.h"

#include <QStringList>

namespace StampDesignerRules {
// The windows at least this wide show the designer as a panel at the right edge.
inline constexpr int kPanelMinWindowWidth = 1100;
inline constexpr int kTextLimit = 24;

// Empty texts but the business's name along the top; ring, blue, stars, worn ink.
StampDesign defaultDesign(const QString& appName);
bool showsPanel(int windowWidth);
// Half the window, kept within 440..760.
int panelWidth(int windowWidth);
// The chosen Urdu font's families, then Roboto, Arial and sans-serif.
QStringList fontFallback(const QString& urduKey);
}  // namespace StampDesignerRules

/*
 * Holds the designer's starting values, its panel sizing and its font fallback list as plain
 * functions without state.
 */
#include "ui/stamp/stamp_designer_rules.h"

#include "ui/kit/font_settings.h"

#include <algorithm>

namespace StampDesignerRules {

StampDesign defaultDesign(const QString& appName) {
  return {.topText = appName,
          .stampTemplate = StampTemplate::originalRing,
          .color = StampColor::blue,
          .stars = true,
          .distressed = true};
}

bool showsPanel(int windowWidth) { return windowWidth >= kPanelMinWindowWidth; }

// A window 1100 wide gives 550, and one 1600 wide gives 760 instead of 800.
int panelWidth(int windowWidth) { return std::clamp(windowWidth / 2, 440, 760); }

QStringList fontFallback(const QString& urduKey) {
  return urduFallback(urduKey) + QStringList{QStringLiteral("Roboto"), QStringLiteral("Arial"), QStringLiteral("sans-serif")};
}

}  // namespace StampDesignerRules

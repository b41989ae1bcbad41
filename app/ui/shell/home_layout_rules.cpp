/*
 * Stateless functions that turn a width or height into a layout choice.
 */
#include "ui/shell/home_layout_rules.h"

#include <algorithm>

namespace HomeLayoutRules {

int quickActionColumns(double width) {
  if (width >= 1100) return 5;
  if (width >= 800) return 4;
  if (width >= 500) return 3;
  return 2;
}

QString titleAppName(const QString& appName, double screenWidth) {
  // Trimming and lower-casing serve the comparison only; a name that is not shortened comes back
  // with its spaces and case intact.
  if (screenWidth < 600 && appName.trimmed().toLower() == QStringLiteral("merovane")) return QStringLiteral("Mero");
  return appName;
}

bool wideLoginCard(double screenWidth) { return screenWidth > 700; }

bool compactBanner(double screenWidth, double screenHeight) { return std::min(screenWidth, screenHeight) <= 700; }

}  // namespace HomeLayoutRules

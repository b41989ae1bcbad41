#pragma once

// The home page's width rules, each in one place.

#include <QString>

namespace HomeLayoutRules {
// Columns of the quick-actions grid by the width available to it: 5 from 1100, 4 from 800,
// 3 from 500, else 2.
int quickActionColumns(double width);
// The app name in the title: "Mero" for the product's own name on a screen narrower than 600,
// the name as stored otherwise.
QString titleAppName(const QString& appName, double screenWidth);
// The login card is wide (at most 420 px) on a screen wider than 700.
bool wideLoginCard(double screenWidth);
// The welcome banner is compact when the shorter side of the screen is at most 700.
bool compactBanner(double screenWidth, double screenHeight);
}  // namespace HomeLayoutRules

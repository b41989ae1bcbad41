#pragma once

class QWidget;

// Width breakpoints of the responsive layouts, by the width in logical pixels of the screen
// area (a bound belongs to the range above it).
class Breakpoints {
public:
  static constexpr double kTablet = 500;
  static constexpr double kWideTablet = 800;
  static constexpr double kLargeTablet = 1100;
  static constexpr double kDesktop = 1200;

  // From 500 up to (not including) 1200.
  static bool isTablet(double width) { return width >= kTablet && width < kDesktop; }
  static bool isDesktop(double width) { return width >= kDesktop; }
  // By the width of the widget's window.
  static bool isTablet(const QWidget* context);
  static bool isDesktop(const QWidget* context);
};

// Page padding and card spacing of the responsive layouts, in logical pixels.
class ResponsiveSpacing {
public:
  // 16 below 800, 32 below 1100, 48 from 1100.
  static double getPagePadding(double width) {
    return width >= Breakpoints::kLargeTablet ? 48 : width >= Breakpoints::kWideTablet ? 32 : 16;
  }
  // 12 below 800, 16 below 1100, 24 from 1100.
  static double getCardSpacing(double width) {
    return width >= Breakpoints::kLargeTablet ? 24 : width >= Breakpoints::kWideTablet ? 16 : 12;
  }
  static double getPagePadding(const QWidget* context);
  static double getCardSpacing(const QWidget* context);
};

// The width that the breakpoints judge: the widget's window width (0 without a widget).
double contextWidth(const QWidget* context);

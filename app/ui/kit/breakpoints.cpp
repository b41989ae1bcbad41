/*
 * Passes a widget's window width to the width-based rules, so a narrow panel in a 1300-pixel
 * window counts as desktop; a null widget gives 0 and thus the smallest spacing.
 */
#include "ui/kit/breakpoints.h"

#include <QWidget>

double contextWidth(const QWidget* context) {
  if (!context) return 0;
  const QWidget* window = context->window();
  return window ? window->width() : context->width();
}

bool Breakpoints::isTablet(const QWidget* context) { return isTablet(contextWidth(context)); }
bool Breakpoints::isDesktop(const QWidget* context) { return isDesktop(contextWidth(context)); }
double ResponsiveSpacing::getPagePadding(const QWidget* context) { return getPagePadding(contextWidth(context)); }
double ResponsiveSpacing::getCardSpacing(const QWidget* context) { return getCardSpacing(contextWidth(context)); }

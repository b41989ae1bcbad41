/*
 * Builds a frameless scroll area with a margined column inside and hands back the column for the
 * caller to fill.
 */
#include "ui/kit/scrolled_column.h"

#include "ui/kit/theme_metrics.h"

#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout* addScrolledColumn(QVBoxLayout* pageLayout, int topMargin, int spacing) {
  auto* scroll = new QScrollArea(pageLayout->parentWidget());
  // Lets the body follow the viewport's width, so that wrapped texts in it wrap instead of
  // widening it.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(theme_metrics::kSpaceXLarge, topMargin, theme_metrics::kSpaceXLarge,
                             theme_metrics::kSpaceXLarge);
  column->setSpacing(spacing);
  scroll->setWidget(body);
  pageLayout->addWidget(scroll, 1);
  return column;
}

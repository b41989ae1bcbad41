/*
 * Builds a header whose top row holds an icon, a stretching column of names and a column at the
 * end, with caption and figure lines below it. The constructor lays out the empty columns; the add
 * methods then append widgets in call order, and Qt makes them children of the header.
 */
#include "ui/kit/form_header.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FormHeader::FormHeader(const QString& objectName, const QString& icon, int iconSize, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)), names_(new QVBoxLayout), end_(new QVBoxLayout) {
  setObjectName(objectName);
  // A plain QWidget subclass does not paint its style sheet background without this.
  setAttribute(Qt::WA_StyledBackground);
  column_->setContentsMargins(theme_metrics::kSpaceLarge, theme_metrics::kSpaceMedium, theme_metrics::kSpaceLarge,
                              theme_metrics::kSpaceMedium);
  auto* row = new QHBoxLayout;
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(Icons::icon(icon, QColor(theme_colors::kAccentText), iconSize).pixmap(iconSize));
  names_->setSpacing(0);
  end_->setSpacing(0);
  row->addWidget(iconLabel);
  row->addLayout(names_, 1);
  row->addLayout(end_);
  column_->addLayout(row);
}

void FormHeader::addNameLine(QWidget* line) { names_->addWidget(line); }

void FormHeader::addEndLine(QWidget* line) { end_->addWidget(line); }

// Goes into column_ and not into the icon's row, so the line spans the header's full width, with
// the stretch pushing the figure to the far end.
void FormHeader::addFigureLine(QWidget* caption, QWidget* figure) {
  auto* line = new QHBoxLayout;
  line->addWidget(caption);
  line->addStretch(1);
  line->addWidget(figure);
  column_->addLayout(line);
}

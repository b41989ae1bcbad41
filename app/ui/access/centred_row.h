#pragma once

#include <QHBoxLayout>
#include <QWidget>

// A row holding `widget` in its middle: the widget takes the row's width up to its maximum width,
// and equal space on either side takes the rest.
inline QHBoxLayout* centredRow(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(widget, 1000);
  row->addStretch(1);
  return row;
}

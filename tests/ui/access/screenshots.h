#pragma once

// The access screens are looked at in the two window sizes they are checked at.

#include "common/screenshots.h"

#include <QApplication>
#include <QWidget>

inline void saveAccessScreenshots(QWidget& widget, const QString& name) {
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    widget.resize(size);
    QApplication::processEvents();
    saveScreenshot(widget, QStringLiteral("access"),
                   QStringLiteral("%1-%2x%3").arg(name).arg(size.width()).arg(size.height()));
  }
}

#pragma once

// The top bar of the access pages: an optional back arrow and the page title.

#include <QString>
#include <QWidget>

class QToolButton;

class AccessPageBar : public QWidget {
  Q_OBJECT
public:
  AccessPageBar(const QString& title, bool withBackArrow, QWidget* parent = nullptr);

signals:
  void backClicked();
};

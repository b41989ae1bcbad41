#pragma once

// The page shown in place of a page the session may not open: the title "Access Denied", a blocked
// symbol, the heading, the explanation, a hint and "Go Back", which asks to close the page.

#include <QWidget>

class AccessDeniedPage : public QWidget {
  Q_OBJECT
public:
  explicit AccessDeniedPage(QWidget* parent = nullptr);

signals:
  // "Go Back" was pressed: the page that holds this one is to be closed, without a result.
  void goBackRequested();
};

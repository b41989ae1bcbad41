#pragma once

// Shown in place of the root when a start-up step fails (the local database cannot be opened, for
// example): what failed, and a button that ends the application. Without it the window would stay
// blank while the process runs on.

#include <QWidget>

class StartFailureScreen : public QWidget {
  Q_OBJECT

public:
  StartFailureScreen(const QString& reason, QWidget* parent = nullptr);
};

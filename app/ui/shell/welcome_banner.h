#pragma once

// The top of the home page: "Welcome on" the weekday, the date, and who is signed in, on a faint
// blue gradient.

#include <QWidget>

class QLabel;

class WelcomeBanner : public QWidget {
  Q_OBJECT

public:
  explicit WelcomeBanner(QWidget* parent = nullptr);
  // Today's texts at the window's size, and the user line (hidden when empty).
  void refresh(const QString& userName);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* title_;
  QLabel* date_;
  QLabel* user_;
};

// "Welcome on " and the weekday's full English name, and the date as "d MMM yyyy".
QString welcomeTitle(const QDate& date);
QString welcomeDate(const QDate& date);

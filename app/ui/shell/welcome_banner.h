#pragma once

// The top of both home bodies: "Welcome on" the weekday, the date, and who is signed in, on a
// faint blue gradient. Its text sizes follow the screen's width; on a compact screen (shorter
// side at most 700 px) the lines are centred, otherwise they stand left-aligned in a centred row.

#include <QSize>
#include <QWidget>

class QBoxLayout;
class QLabel;

struct WelcomeBannerMetrics {
  bool compact = false;
  // 5% of the screen width within 18..30 px.
  double titlePx = 0;
  // 3.5% of the screen width within 12..20 px.
  double datePx = 0;
};

WelcomeBannerMetrics welcomeBannerMetrics(QSize screen);

class WelcomeBanner : public QWidget {
  Q_OBJECT

public:
  explicit WelcomeBanner(QWidget* parent = nullptr);
  // Today's texts at the window's size, and the user line (hidden when empty).
  void refresh(const QString& userName);
  const WelcomeBannerMetrics& metrics() const { return metrics_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* title_;
  QLabel* date_;
  QLabel* user_;
  WelcomeBannerMetrics metrics_;
};

// "Welcome on " and the weekday's full English name, and the date as "d MMM yyyy".
QString welcomeTitle(const QDate& date);
QString welcomeDate(const QDate& date);

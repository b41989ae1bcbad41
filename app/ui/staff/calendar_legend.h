#pragma once

// The key to the attendance calendar's marks, painted in one widget: the four status dots, the
// lock of the days before joining and the warning of the days that need an override, centred
// and wrapped onto as many lines as the width needs.

#include <QWidget>

class CalendarLegend : public QWidget {
  Q_OBJECT

public:
  explicit CalendarLegend(QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  struct Entry {
    QString label;
    QRgb colour;
    QString icon;  // empty: a dot of the colour
  };
  // Each entry's box, laid out for `width`, line by line and centred.
  QList<QRectF> layoutFor(int width) const;
  int entryWidth(const Entry& entry) const;
  QFont labelFont() const;

  QList<Entry> entries_;
};

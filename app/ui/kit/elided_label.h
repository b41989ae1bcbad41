#pragma once

// A one-line label that cuts its text with "…" at whatever width it gets and then shows the whole
// text as its tooltip (and always as its accessible name). A right-to-left text (an Urdu name)
// is laid out right to left within the label.

#include <QLabel>

class ElidedLabel : public QLabel {
  Q_OBJECT

public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

  // Also reached through QLabel::setText: the tooltip follows the text at the next paint.
  void setText(const QString& text);
  // The text as painted now: the whole text, or its start followed by "…".
  QString shownText() const;

  // As wide as the whole text when there is room, and as narrow as the layout needs.
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void updateTooltip();

  QString tooltipFor_;
  int tooltipWidth_ = -1;
};

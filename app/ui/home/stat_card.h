#pragma once

// One figure card of the home pages: an icon box and a label above an amount, in the card's
// colour, on a white raised card; compact cards use smaller sizes. A card with a tap action
// runs it when clicked, or when Enter or Space is pressed while it has the focus (it then takes
// the keyboard focus and shows the focus ring). The amount is scaled down as a whole when it does not fit.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class StatCard : public QWidget {
  Q_OBJECT

public:
  explicit StatCard(QWidget* parent = nullptr);

  // Updates what the card shows; it repaints only when something changed.
  void setFigure(const QColor& colour, const QString& icon, const QString& label, double value);
  void setCompact(bool compact);
  // An empty action makes the card inert.
  void setOnTap(std::function<void()> onTap);

  const QString& label() const { return label_; }
  // The amount as shown (formatAmount).
  const QString& valueText() const { return valueText_; }
  const QColor& colour() const { return colour_; }
  bool compact() const { return compact_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // The colour the amount is painted in on `surface`.
  QColor figureColour(const QColor& surface) const;

  QColor colour_;
  QString icon_;
  QString label_;
  QString valueText_;
  bool compact_ = false;
  bool pressed_ = false;
  std::function<void()> onTap_;
};

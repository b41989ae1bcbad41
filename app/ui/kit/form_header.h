#pragma once

// The card at the top of a form page that says whose records the page holds (the sale form's
// customer, the purchase sheet's party): an icon in the accent colour, the name's lines beside
// it, the figures at the row's end, and lines of their own under the row. The page makes the
// labels (its names and looks) and hands them in; the card's looks come from the page's rules
// for the header's object name.

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

class FormHeader : public QWidget {
  Q_OBJECT

public:
  FormHeader(const QString& objectName, const QString& icon, int iconSize, QWidget* parent);

  // Stacked at the icon's right, with no room between them (a caption over a name, a name over
  // its agent).
  void addNameLine(QWidget* line);
  // Stacked at the row's end, likewise.
  void addEndLine(QWidget* line);
  // A line under the row: `caption` at its start, `figure` at its end.
  void addFigureLine(QWidget* caption, QWidget* figure);

private:
  QVBoxLayout* column_;
  QVBoxLayout* names_;
  QVBoxLayout* end_;
};

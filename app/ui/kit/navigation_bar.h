#pragma once

// The bar along a page's foot that switches between its destinations (the sales page's
// Wholesale and Retail): each destination an icon over its label, the chosen one with its icon
// on a light accent pill and its label in the dark accent and heavier, the others grey, on the
// card surface under a thin rule.
//
// A press on a destination, or Left and Right while the bar has the focus, chooses it and
// signals `chosen`; setting the current index from code does not. The bar is one Tab stop.

#include <QList>
#include <QTabBar>

class NavigationBar : public QTabBar {
  Q_OBJECT

public:
  struct Destination {
    QString icon;
    QString label;
  };

  explicit NavigationBar(const QList<Destination>& destinations, QWidget* parent = nullptr);

signals:
  // The user chose the destination at `index` (also the one already chosen).
  void chosen(int index);

protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QList<QString> icons_;
};

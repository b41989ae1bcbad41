#pragma once

// A page column under one scroll bar: a header (filters, totals) above a body that scrolls
// itself (a list of records, a table), or above a plain widget such as an empty-state message.
// Scrolling moves the header away first and then the body, as one long column would; the body
// keeps the column's height and its own lazy scrolling meanwhile, so a list of half a million
// rows still lays out and paints only the rows in view, and nothing is laid out while scrolling.
//
// The column's bar, the wheel anywhere over the column, and the body's own scrolling (its
// keyboard, scrollTo) all move the same column. A row made current by the keys is kept in sight,
// and a header control that takes the focus is scrolled into sight.
//
// Several bodies may be added; the first one not hidden is shown (a page shows its list, its
// table or its empty state by hiding the others). A body narrower than the column (a maximum
// width) is centred.

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

class HeaderScrollColumn : public QWidget {
  Q_OBJECT

public:
  explicit HeaderScrollColumn(QWidget* parent = nullptr);

  // The column takes `header` (its height is the header's height for the column's width).
  void setHeader(QWidget* header);
  // The column takes `body`. A scroll area's own vertical bar is hidden and driven by the
  // column's. An item view's model must be set before it is added.
  void addBody(QWidget* body);

  QScrollBar* scrollBar() const { return bar_; }
  QWidget* header() const { return header_; }
  // The body shown now, or null.
  QWidget* shownBody() const;
  // How far the header has scrolled away (0: all of it in sight).
  int headerScrolled() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int headerHeight() const;
  int innerWidth() const;
  // Fits the bar's range to the header and the shown body, then places both.
  void relayout();
  // Places the header and the shown body for the bar's value.
  void place();
  // The shown body's own scrolling moved: the column follows.
  void bodyScrolled(int value);
  // Scrolls the column by the least that brings `rect` (in the column's coordinates) into sight:
  // for what moves one for one with the bar (the body's rows, a header still partly in sight).
  void reveal(const QRect& rect);
  void revealCurrentRow();
  void revealFocus(QWidget* focused);

  QPointer<QWidget> header_;
  QList<QPointer<QWidget>> bodies_;
  QScrollBar* bar_;
  bool placing_ = false;
};

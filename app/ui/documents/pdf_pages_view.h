#pragma once

// A PDF document's pages, one under the other as white sheets on the page background, at most
// 800 logical pixels wide. Pages are rendered (by Qt's PDF module) only when they come into view
// and a few are kept, so a report of thousands of pages opens as fast as one of a single page.

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <memory>

class QPdfDocument;

class PdfPagesView : public QAbstractScrollArea {
  Q_OBJECT

public:
  static constexpr int kMostPageWidth = 800;

  explicit PdfPagesView(QWidget* parent = nullptr);
  ~PdfPagesView() override;

  // Shows the document; false (and nothing shown) when the bytes are no readable PDF.
  bool setDocument(const QByteArray& pdf);
  int pageCount() const { return int(pageSizes_.size()); }
  // The picture of page `page` (from 0) at the width it is shown; null for a page that is not.
  QImage pageImage(int page);
  // Each page rendered at `dotsPerInch`, for a printer; empty when no document is shown.
  static QList<QImage> renderAll(const QByteArray& pdf, double dotsPerInch);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The width pages are shown at and where each page's top stands, for the viewport's width.
  void layOutPages();
  QRect pageRect(int page) const;

  // The document reads its bytes from the buffer: both are held for as long as it is.
  QByteArray pdf_;
  QBuffer source_;
  std::unique_ptr<QPdfDocument> document_;
  QList<QSizeF> pageSizes_;  // in points
  QList<int> pageTops_;
  int pageWidth_ = 0;
  QCache<int, QImage> rendered_{12};
};

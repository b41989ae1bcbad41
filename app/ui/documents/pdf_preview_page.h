#pragma once

// A full-window preview of a document the application makes: a blue bar with the close control
// and the title, a strip with a count and the filters the document was made for, the pages, and
// an action bar to print the document or save it as a PDF file. The document is made when the
// preview opens and again for each print and save, so each holds the business name and stamp as
// they are then. The preview only reads.

#include "ui/kit/page.h"

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QByteArray>
#include <QString>
#include <functional>

class BusySpinner;
class DialogPresenter;
class PdfPagesView;
class QLabel;
class QStackedWidget;
class QToolButton;
class SnackBarHost;

struct PdfPreviewSpec {
  QString title{};
  QString countText{};  // the strip's chip, such as "3 movements"
  QString summary{};    // the filters, cut with "…" when too long
  QString fileName{};   // the print job's and the saved file's name
  QString busyText{};   // under the indicator while the document is made; empty: none
  // Makes the document; a failure's text is shown in place of the pages.
  std::function<Task<QByteArray>()> build{};
};

class PdfPreviewPage : public Page {
  Q_OBJECT

public:
  PdfPreviewPage(PdfPreviewSpec spec, DialogPresenter& dialogs, SnackBarHost& snackBars, QWidget* parent = nullptr);

  Task<> print();
  Task<> save();

  bool isMaking() const { return making_; }
  PdfPagesView* pages() const { return pages_; }
  QLabel* errorText() const { return error_; }
  QLabel* countChip() const { return count_; }
  QLabel* summaryText() const { return summary_; }
  QToolButton* closeButton() const { return close_; }
  QToolButton* printButton() const { return print_; }
  QToolButton* shareButton() const { return share_; }

signals:
  void closeRequested();
  // The first document is shown, or its failure is.
  void documentReady();

private:
  Task<> showDocument();
  Task<> printFlow();
  Task<> saveFlow();
  Task<QByteArray> make();
  QWidget* makeBar(QWidget* content);

  PdfPreviewSpec spec_;
  DialogPresenter& dialogs_;
  SnackBarHost& snackBars_;
  bool making_ = true;
  QToolButton* close_;
  QLabel* count_;
  QLabel* summary_;
  QStackedWidget* body_;
  PdfPagesView* pages_;
  QLabel* error_;
  BusySpinner* spinner_;
  QToolButton* print_;
  QToolButton* share_;
};

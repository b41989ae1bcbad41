#pragma once

// The stamp designer: a live preview on a transparent-background checkerboard over the form, and
// Reset, Cancel and Save. On a window at least 1100 wide it stands as a panel along the right edge
// (half the window, 440..760 wide, full height, with its own title and close button) that slides
// in over the dimmed window and out again; on a narrower window it covers the window as a page
// with a back button. Save renders the design as a 1024 × 1024 PNG and closes accepted with it
// (png()); every other way out (Cancel, close, back, Esc, a click on the dimmed window beside the
// panel) is a close request, which asks "Discard stamp?" only when the design differs from the
// one the designer opened with. While saving nothing but the rendering runs.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "documents/stamp_painter.h"
#include "ui/kit/ui_motion.h"

#include <QByteArray>
#include <QDialog>
#include <functional>

class DialogPresenter;
class QAbstractButton;
class PageTitleBar;
class QLabel;
class QPushButton;
class SidePanel;
class StampDesignerForm;
class StampPreview;

class StampDesigner : public QDialog {
  Q_OBJECT

public:
  using Renderer = std::function<QByteArray(const StampDesign&, const StampFonts&)>;

  // `window` is the window the designer stands over and the parent of its questions; `motion`
  // decides whether the panel slides.
  StampDesigner(const QString& appName, StampFonts fonts, DialogPresenter& dialogs, QWidget* window, UiMotion motion,
                Renderer render = &renderStampToPng);

  // The rendered stamp once the designer closed accepted.
  const QByteArray& png() const { return png_; }
  const StampDesign& design() const { return design_; }
  bool isPanel() const { return panel_; }
  bool isDirty() const { return !(design_ == initial_); }
  bool isSaving() const { return saving_; }
  QString error() const;

  // What the designer shows: the panel, or the whole page.
  QWidget* sheet() const { return sheet_; }
  // The panel's slides and dimmed backdrop (null for the page).
  SidePanel* sidePanel() const { return side_; }
  StampPreview* preview() const { return preview_; }
  StampDesignerForm* form() const { return form_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  // The panel's close button, or the page's back button.
  QAbstractButton* closeButton() const { return closeButton_; }
  QPushButton* resetButton() const { return reset_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* saveButton() const { return save_; }

  Task<> requestClose();
  Task<> save();
  void reset();
  // Esc: a close request.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* makeActionBar();
  void showDesign(const StampDesign& design);
  void showSaving(bool saving);
  void place();
  void finish(int code);

  DialogPresenter& dialogs_;
  QString appName_;
  StampFonts fonts_;
  Renderer render_;
  StampDesign initial_;
  StampDesign design_;
  bool panel_ = false;
  bool saving_ = false;
  bool asking_ = false;
  bool finishing_ = false;
  // The panel is sliding out: the designer is ending.
  bool leaving_ = false;
  QByteArray png_;
  QWidget* sheet_ = nullptr;
  SidePanel* side_ = nullptr;
  PageTitleBar* titleBar_ = nullptr;
  QAbstractButton* closeButton_ = nullptr;
  StampPreview* preview_ = nullptr;
  QLabel* error_ = nullptr;
  StampDesignerForm* form_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* save_ = nullptr;
};

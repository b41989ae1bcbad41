#pragma once

// A last look at a picture before it is saved (a receipt, an out pass): the picture scaled down
// to fit on a dimmed ground, with "Save" and "Cancel" under it. It closes only through its two
// buttons (or Esc, which cancels); accepted means Save. Show it through DialogPresenter.

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

class ImagePreviewDialog : public QDialog {
  Q_OBJECT

public:
  ImagePreviewDialog(const QString& title, const QImage& image, QWidget* parent = nullptr);

  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void showScaled();

  QImage image_;
  QLabel* picture_;
  QPushButton* save_;
  QPushButton* cancel_;
};

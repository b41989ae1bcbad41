/*
 * Shows a picture scaled to the dialog's size, with Save and Cancel under it. Every resize goes
 * through showScaled, which starts again from the full image kept in image_. Save writes nothing
 * here: the buttons only close the dialog as accepted or rejected, and the caller acts on that
 * result.
 */
#include "ui/kit/image_preview_dialog.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

ImagePreviewDialog::ImagePreviewDialog(const QString& title, const QImage& image, QWidget* parent)
    : QDialog(parent), image_(image) {
  using namespace theme_metrics;
  setWindowTitle(title);
  setObjectName(QStringLiteral("imagePreview"));
  setSurfaceRole(this, SurfaceRole::lockGround);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kSpaceLarge, kSpaceLarge, kSpaceLarge, kSpaceLarge);
  layout->setSpacing(kSpaceLarge);
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  // A label showing a pixmap otherwise asks for at least the pixmap's size; an explicit minimum
  // lets the dialog be made smaller again.
  picture_->setMinimumSize(120, 160);
  picture_->setAccessibleName(title);
  layout->addWidget(picture_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kSpaceLarge);
  save_ = new QPushButton(Icons::icon(QStringLiteral("save"), Qt::white, 18), QStringLiteral("Save"), this);
  save_->setObjectName(QStringLiteral("previewSave"));
  setButtonRole(save_, ButtonRole::previewSave);
  cancel_ = new QPushButton(Icons::icon(QStringLiteral("close"), Qt::white, 18), QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("previewCancel"));
  setButtonRole(cancel_, ButtonRole::previewCancel);
  pressOnEnter(save_);
  pressOnEnter(cancel_);
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(520, 760);
  setStartingFocus(this, save_);
}

void ImagePreviewDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The layout has already given the label its new size by now, so showScaled can measure it.
  showScaled();
}

void ImagePreviewDialog::showScaled() {
  const QSize room = picture_->size();
  // Without an image or any room, the label is left as it is.
  if (image_.isNull() || room.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  // Scales in device pixels to stay sharp: a label of 400 by 600 at ratio 2 gives room for 800 by
  // 1200, so a square image becomes 800 by 800 and shows as 400 by 400. Smaller images are
  // enlarged the same way.
  QPixmap scaled = QPixmap::fromImage(
      image_.scaled(room * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  scaled.setDevicePixelRatio(ratio);
  picture_->setPixmap(scaled);
}

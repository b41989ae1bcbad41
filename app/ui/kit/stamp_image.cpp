/*
 * Turns a stamp source into a picture, a fallback widget or an empty box. The constructor handles
 * a data URL on the spot and hands an address to load(), whose coroutine ends in showPicture() or
 * showFallback() and then emits settled(). Those two set the state and the fixed size together,
 * and paintEvent() draws only in the Picture state.
 */
#include "ui/kit/stamp_image.h"

#include "async/spawn.h"
#include "ui/kit/stamp_picture.h"
#include "ui/kit/stamp_source.h"

#include <QPainter>
#include <QUrl>

StampImage::StampImage(const QString& source, QSize size, QWidget* fallback, QNetworkAccessManager* network,
                       QWidget* parent)
    : QWidget(parent), size_(size), fallback_(fallback) {
  if (fallback_) {
    // The fallback now belongs to this widget and is destroyed with it.
    fallback_->setParent(this);
    fallback_->hide();
  }
  const QString trimmed = source.trimmed();
  switch (stampSourceKind(trimmed)) {
    case StampSourceKind::None:
      setFixedSize(0, 0);
      return;
    case StampSourceKind::DataUrl:
      if (auto picture = decodeStampDataUrl(trimmed)) {
        showPicture(std::move(*picture));
      } else {
        showFallback();
      }
      return;
    case StampSourceKind::Network:
      load(trimmed, network);
      return;
  }
}

void StampImage::load(const QString& address, QNetworkAccessManager* network) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // These failures are decided inside the constructor, before a caller can connect to settled(),
  // so they do not emit it; state() already tells the result.
  if (network == nullptr || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    showFallback();
    return;
  }
  state_ = State::Loading;
  setFixedSize(size_);
  spawn([this, url, network]() -> Task<> {
    std::optional<QImage> picture = co_await loadStampPicture(url.toString(), network, this);
    if (picture) {
      showPicture(std::move(*picture));
    } else {
      showFallback();
    }
    emit settled();
  });
}

void StampImage::showPicture(QImage picture) {
  picture_ = std::move(picture);
  state_ = State::Picture;
  setFixedSize(size_);
  update();
}

void StampImage::showFallback() {
  state_ = State::Fallback;
  if (fallback_) {
    // The larger of each dimension: a hint of 80 x 20 and a minimum of 100 x 10 give 100 x 20.
    const QSize fallbackSize = fallback_->sizeHint().expandedTo(fallback_->minimumSize());
    setFixedSize(fallbackSize);
    fallback_->setGeometry(QRect(QPoint(0, 0), fallbackSize));
    fallback_->show();
  } else {
    setFixedSize(size_);
  }
  update();
}

void StampImage::paintEvent(QPaintEvent*) {
  if (state_ != State::Picture || picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Cover: the smaller scale that still fills the box, centred, the overflow cut off.
  const QSizeF box = size();
  const QSizeF scaled = QSizeF(picture_.size()).scaled(box, Qt::KeepAspectRatioByExpanding);
  // A 400 x 200 picture in a 100 x 100 box is scaled to 200 x 100 and starts at x = -50, losing 50
  // px on each side.
  const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2, scaled.width(),
                      scaled.height());
  painter.setClipRect(rect());
  painter.drawImage(target, picture_);
}

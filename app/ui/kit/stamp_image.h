#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QNetworkAccessManager;

// The business's rubber-stamp picture (receipts previews, the settings page). The source is a
// data URL or the picture's address in the backend's public storage (StampSourceKind). The
// picture fills the box (cover: scaled to cover it, the overflow cut off, centred). A blank
// source shows nothing (a box of no size); a picture that cannot be decoded or loaded shows the
// fallback widget in its place, at the fallback's own size. Addresses are fetched over http and
// https only: any other scheme is a failure, so a setting cannot make the page read local files.
// A new source needs a new StampImage.
class StampImage : public QWidget {
  Q_OBJECT

public:
  enum class State { Empty, Loading, Picture, Fallback };

  // `fallback` (may be null: nothing) becomes a child of the stamp image. `network` (may be null:
  // an address fails at once) must outlive the request.
  StampImage(const QString& source, QSize size, QWidget* fallback, QNetworkAccessManager* network,
             QWidget* parent = nullptr);

  State state() const { return state_; }
  const QImage& picture() const { return picture_; }

signals:
  // The network picture arrived, or its loading failed.
  void settled();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void showPicture(QImage picture);
  void showFallback();
  void load(const QString& address, QNetworkAccessManager* network);

  QSize size_;
  QPointer<QWidget> fallback_;
  State state_ = State::Empty;
  QImage picture_;
};

/*
 * Checks how a stamp's source text turns into a picture, first through the free functions that
 * decode a data URL and classify a source, then through the StampImage widget. The pictures are
 * drawn and encoded in memory, and the network cases talk to a small HTTP server in the same
 * process, so no image file or outside host is needed. Empty, data URL and refused sources are
 * judged straight after construction. Network sources start as Loading and reach their final state
 * only once the test runs the event loop and the settled signal arrives.
 */
#include "common/screenshots.h"
#include "ui/kit/stamp_image.h"
#include "ui/kit/stamp_source.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// 200 x 100: left half red, right half blue.
QImage twoColourPicture() {
  // A new QImage of this kind has uninitialised pixels, so the two 100 x 100 fills must together
  // cover the whole 200 x 100.
  QImage image(200, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, 100, 100, Qt::red);
  painter.fillRect(100, 0, 100, 100, Qt::blue);
  return image;
}

// The buffer writes straight into bytes, so bytes has to be declared first and outlive it. A
// format Qt has no writer for leaves the array empty, which shows up as a failure in the cases
// that expect a picture.
QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The fixed 72 x 72 differs from the 85 x 85 and 100 x 100 boxes used below, so a stamp's size
// alone tells whether the fallback or the picture is showing. It is created without a parent and
// handed straight to a StampImage.
QWidget* placeholder() {
  auto* box = new QWidget;
  box->setFixedSize(72, 72);
  return box;
}

// Answers every request on a loopback port with one fixed HTTP response.
class OneAnswerServer : public QTcpServer {
public:
  OneAnswerServer(QByteArray status, QByteArray body) : status_(std::move(status)), body_(std::move(body)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = nextPendingConnection();
      // The socket is the context object, so this connection ends with the socket; the server is
      // captured for its status and body and must outlive the exchange.
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // The request is read only to drain it: path and headers have no effect on the answer.
        socket->readAll();
        socket->write("HTTP/1.1 " + status_ + "\r\nContent-Length: " + QByteArray::number(body_.size()) +
                      "\r\nConnection: close\r\n\r\n" + body_);
        // Qt sends the bytes still waiting to be written before it closes, so the response is not
        // cut off.
        socket->disconnectFromHost();
      });
    });
    // With no port given the system picks a free one, so several servers can run side by side.
    // url() reads that port, which is why listening starts in the constructor.
    listen(QHostAddress::LocalHost);
  }
  QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }

private:
  QByteArray status_;
  QByteArray body_;
};

TEST(StampSource, DataUrlsDecodeStrictly) {
  const QByteArray png = encoded(twoColourPicture(), "PNG").toBase64();
  const QByteArray jpeg = encoded(twoColourPicture(), "JPEG").toBase64();
  struct Case {
    QString source;
    bool decodes;
  };
  const Case cases[] = {
      {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png), true},
      {QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg), true},
      // No comma: the whole text is read, and "data:" is no Base64.
      {QStringLiteral("data:") + QString::fromLatin1(png), false},
      {QStringLiteral("data:a,b,") + QString::fromLatin1(png), true},  // the last piece counts
      {QStringLiteral("data:image/png;base64,"), false},               // nothing after the comma
      {QStringLiteral("data:image/png;base64,iVBOR#w0K"), false},      // outside the alphabet
      {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("not a picture").toBase64()), false},
      {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png) + QStringLiteral("\u00e9"), false},
  };
  for (const Case& c : cases) {
    // Only the first 40 characters are printed on failure, since the encoded pictures are long.
    EXPECT_EQ(decodeStampDataUrl(c.source).has_value(), c.decodes) << c.source.left(40).toStdString();
  }

  // Leading blanks are skipped and a source of blanks alone is None. The "data:" prefix is matched
  // by case, and the other texts tried here count as Network, whether or not they could be
  // fetched.
  EXPECT_EQ(stampSourceKind(QStringLiteral("   ")), StampSourceKind::None);
  EXPECT_EQ(stampSourceKind(QStringLiteral("  data:x")), StampSourceKind::DataUrl);
  EXPECT_EQ(stampSourceKind(QStringLiteral("DATA:x")), StampSourceKind::Network);
  EXPECT_EQ(stampSourceKind(QStringLiteral("https://x/stamp.png")), StampSourceKind::Network);
}

TEST(StampImage, EachSourceShowsThePictureNothingOrTheFallback) {
  QNetworkAccessManager network;
  const QString png = QString::fromLatin1(encoded(twoColourPicture(), "PNG").toBase64());
  struct Case {
    QString source;
    StampImage::State state;
    QSize size;
  };
  const Case cases[] = {
      {QStringLiteral("  "), StampImage::State::Empty, QSize(0, 0)},
      {QStringLiteral("data:image/png;base64,") + png, StampImage::State::Picture, QSize(85, 85)},
      {QStringLiteral("data:image/png;base64,"), StampImage::State::Fallback, QSize(72, 72)},
      {QStringLiteral("data:image/png;base64,%%%"), StampImage::State::Fallback, QSize(72, 72)},
      // Upper case is no data URL; as an address it is refused like every scheme but http(s).
      {QStringLiteral("DATA:image/png;base64,") + png, StampImage::State::Fallback, QSize(72, 72)},
      {QStringLiteral("file:///etc/hostname"), StampImage::State::Fallback, QSize(72, 72)},
  };
  for (const Case& c : cases) {
    // The event loop never runs between construction and the checks, so these sources must settle
    // inside the constructor. The three possible sizes are zero for Empty, the 85 x 85 box for a
    // picture and the placeholder's own 72 x 72 for the fallback.
    StampImage stamp(c.source, QSize(85, 85), placeholder(), &network);
    EXPECT_EQ(stamp.state(), c.state) << c.source.left(30).toStdString();
    EXPECT_EQ(stamp.size(), c.size) << c.source.left(30).toStdString();
  }
}

TEST(StampImage, ThePictureCoversItsBox) {
  const QString png = QString::fromLatin1(encoded(twoColourPicture(), "PNG").toBase64());
  // A data URL carries its own bytes, so the widget has to manage with a null network manager
  // here.
  StampImage stamp(QStringLiteral("data:image/png;base64,") + png, QSize(85, 85), placeholder(), nullptr);
  stamp.show();
  saveScreenshot(stamp, QStringLiteral("kit"), QStringLiteral("stamp_image"));
  const QImage shown = stamp.grab().toImage();
  // Scaled to 170 x 85 and centred: the middle 85 columns, red then blue, no empty bands.
  EXPECT_EQ(shown.pixelColor(10, 2), QColor(Qt::red));
  // The seam between the colours lies at column 85 of the scaled 170; centring cuts about 42
  // columns from each side, so it shows near x = 42, well away from 10 and 75. Rows 2 and 82 would
  // be in empty bands if the picture were fitted inside the box instead: 85 x 42 leaves about 21
  // rows free above and below.
  EXPECT_EQ(shown.pixelColor(75, 82), QColor(Qt::blue));
}

TEST(StampImage, ANetworkPictureArrivesOrFallsBack) {
  QNetworkAccessManager network;
  OneAnswerServer good("200 OK", encoded(twoColourPicture(), "PNG"));
  OneAnswerServer missing("404 Not Found", "no such object");
  OneAnswerServer garbage("200 OK", "<html>not a picture</html>");
  struct Case {
    QString source;
    StampImage::State state;
  };
  const Case cases[] = {
      {good.url(QStringLiteral("/storage/v1/object/public/stamps/a.png")), StampImage::State::Picture},
      {missing.url(QStringLiteral("/a.png")), StampImage::State::Fallback},
      {garbage.url(QStringLiteral("/a.png")), StampImage::State::Fallback},
  };
  for (const Case& c : cases) {
    StampImage stamp(c.source, QSize(100, 100), placeholder(), &network);
    // Loading can be seen reliably because the reply is delivered by the event loop, which has not
    // run yet. The widget already takes the full box, so a picture that arrives does not shift the
    // layout around it.
    EXPECT_EQ(stamp.state(), StampImage::State::Loading);
    EXPECT_EQ(stamp.size(), QSize(100, 100));
    // The spy must exist before the wait starts the event loop, or the signal could be missed.
    QSignalSpy settled(&stamp, &StampImage::settled);
    ASSERT_TRUE(settled.wait(10000)) << c.source.toStdString();
    EXPECT_EQ(stamp.state(), c.state) << c.source.toStdString();
    // Success keeps the box of 100 x 100, while a failed load shrinks the widget to the
    // placeholder's 72 x 72.
    EXPECT_EQ(stamp.size(), c.state == StampImage::State::Picture ? QSize(100, 100) : QSize(72, 72));
  }

  // Destroyed while loading: nothing runs afterwards.
  auto* doomed = new StampImage(good.url(QStringLiteral("/b.png")), QSize(100, 100), placeholder(), &network);
  // Deleted before the event loop has run, so the request is still open at this point.
  delete doomed;
  // Gives a late reply 50 ms to arrive. There is no expectation to check: a callback that still
  // used the deleted widget would show as a crash or a sanitizer report.
  QTest::qWait(50);
}

}  // namespace

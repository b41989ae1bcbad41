#pragma once

// One plain GET of a font file, streamed into a file as it arrives so that the body is never held
// in memory. The answer's head must come within `headLimit`, and the whole body within
// `bodyLimit` after the head.

#include "async/task.h"

#include <QUrl>
#include <chrono>
#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QObject;

struct FontFileTransfer {
  QUrl url;
  // The only length accepted: an answer announcing another length is not read, and one that
  // sends more is cut off, so a wrong file never fills the disk.
  qint64 size = 0;
  std::chrono::milliseconds headLimit{90000};
  std::chrono::milliseconds bodyLimit{300000};
  // The share of `size` received so far (0 to 1), after each chunk.
  std::function<void(double share)> onProgress = {};
};

// Sends the request without credentials or extra headers and appends a 200 answer's body to
// `sink`. True when exactly `size` bytes arrived and were written; any other status, a wrong
// length, a time-out, a transfer or write error give false (nothing is thrown for them).
// `network`, `sink` and `context` must outlive the task; the context's destruction abandons it.
Task<bool> receiveFontFile(QNetworkAccessManager* network, FontFileTransfer transfer, QIODevice* sink,
                           QObject* context);

#pragma once

// JameelFontService: the preferred Urdu typeface, "Jameel Noori Nastaleeq", is not installed with
// the application. The service downloads the published font file once from the backend's public
// storage, checks it, keeps it in a cache file and registers it with the font database, so that
// every text whose font list names the family is drawn with it from then on (until then those
// texts use the next family of their list).
//
// One instance, built by the composition root. Everything runs on the UI thread.
// - isLoaded turns true once the family is registered and never turns false again.
// - progress is the share of a running download (0 to 1), absent when none runs.
// - ensureDownloaded returns at once while another call is under way.
// - Nothing the service does fails its caller or shows anything: a failed attempt leaves the
//   service idle, and a later call tries again.

#include "base/value_notifier.h"
#include "domain/font_choice.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

class JameelFontService : public QObject {
  Q_OBJECT

public:
  struct Settings {
    // The application-support folder: the cache file lives in its folder "fonts".
    QString supportFolder;
    // Where the partial download is written.
    QString temporaryFolder;
    // The backend's base address; an empty one has no storage to download from.
    QUrl backendUrl;
    // Guest offline mode: the network is never touched.
    std::function<bool()> offlineMode = [] { return false; };
    std::chrono::milliseconds headLimit{std::chrono::seconds(90)};
    std::chrono::milliseconds bodyLimit{std::chrono::seconds(300)};
  };

  explicit JameelFontService(Settings settings);

  ValueNotifier<bool> isLoaded{false};
  ValueNotifier<std::optional<double>> progress{std::nullopt};

  // Registers the font from the cache file when the file is there and valid; an invalid cache
  // file is deleted.
  Task<> loadFromCacheIfPresent();
  // Makes the font available: from the cache, else by downloading it (not in offline mode).
  Task<> ensureDownloaded();
  // Starts ensureDownloaded without waiting when `fonts` choose "jameel" and the font is not
  // loaded yet.
  void downloadIfChosen(const FontSettings& fonts);

private:
  // The cache file's path; its folder is created.
  QString cacheFile() const;
  // Gives the bytes to the font database; true when the family is registered.
  bool registerFont(const QByteArray& bytes);
  // One attempt: the cache again, then the network.
  Task<> download();
  void keepInCache(const QByteArray& bytes) const;

  Settings settings_;
  bool downloading_ = false;
};

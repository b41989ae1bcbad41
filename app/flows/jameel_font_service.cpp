#include "flows/jameel_font_service.h"

#include "async/spawn.h"
#include "flows/jameel_font_file.h"
#include "remote/font_file_transfer.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QTemporaryFile>
#include <utility>

JameelFontService::JameelFontService(Settings settings) : settings_(std::move(settings)) {}

QString JameelFontService::cacheFile() const {
  const QString folder = QDir(settings_.supportFolder).filePath(QStringLiteral("fonts"));
  QDir().mkpath(folder);
  return QDir(folder).filePath(JameelFontFile::kFileName);
}

bool JameelFontService::registerFont(const QByteArray& bytes) {
  const int id = QFontDatabase::addApplicationFontFromData(bytes);
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    QFontDatabase::removeApplicationFont(id);
    return false;
  }
  // A file whose own family name differs (another release of the typeface) still serves every
  // text that asks for the family by its usual name.
  if (!families.contains(JameelFontFile::kFamily, Qt::CaseInsensitive))
    QFont::insertSubstitution(JameelFontFile::kFamily, families.first());
  isLoaded.setValue(true);
  return true;
}

Task<> JameelFontService::loadFromCacheIfPresent() {
  if (isLoaded.value()) co_return;
  const QString path = cacheFile();
  QFile file(path);
  if (!file.exists()) co_return;
  // A file of another size is not the font: it is deleted without being read.
  if (file.size() == JameelFontFile::kSize) {
    if (!file.open(QIODevice::ReadOnly)) co_return;  // unreadable now: a later start tries again
    const QByteArray bytes = file.readAll();
    file.close();
    if (JameelFontFile::validBytes(bytes) && registerFont(bytes)) co_return;
  }
  QFile::remove(path);
}

void JameelFontService::downloadIfChosen(const FontSettings& fonts) {
  if (fonts.urdu != QLatin1String("jameel") || isLoaded.value()) return;
  spawn(ensureDownloaded());
}

Task<> JameelFontService::ensureDownloaded() {
  if (isLoaded.value() || downloading_) co_return;
  downloading_ = true;
  try {
    co_await download();
  } catch (...) {
    // A failed attempt is not reported: texts keep their fallback family and a later call
    // tries again.
  }
  progress.setValue(std::nullopt);
  downloading_ = false;
}

Task<> JameelFontService::download() {
  co_await loadFromCacheIfPresent();
  if (isLoaded.value() || settings_.offlineMode()) co_return;
  const QUrl backend = settings_.backendUrl;
  if (!backend.isValid() || backend.isRelative()) co_return;
  progress.setValue(0.0);

  // A private file of its own (unique name, owner-only), removed when the attempt ends however
  // it ends; the cache only ever receives a complete, checked file.
  QTemporaryFile part(
      QDir(settings_.temporaryFolder).filePath(JameelFontFile::kFileName + QStringLiteral(".XXXXXX.part")));
  if (!part.open()) co_return;
  QNetworkAccessManager network;  // this attempt's own client, closed with it
  FontFileTransfer transfer{.url = JameelFontFile::address(backend),
                            .size = JameelFontFile::kSize,
                            .headLimit = settings_.headLimit,
                            .bodyLimit = settings_.bodyLimit,
                            .onProgress = [this](double share) { progress.setValue(share); }};
  const bool complete = co_await receiveFontFile(&network, std::move(transfer), &part, this);
  if (!complete || !part.flush() || !part.seek(0)) co_return;
  const QByteArray bytes = part.readAll();
  // Registered before it is cached, so that a file the font engine refuses is not kept.
  if (!JameelFontFile::validBytes(bytes) || !registerFont(bytes)) co_return;
  keepInCache(bytes);
}

void JameelFontService::keepInCache(const QByteArray& bytes) const {
  QSaveFile file(cacheFile());
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
}

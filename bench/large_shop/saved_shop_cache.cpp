#include "saved_shop_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kOwnerFile = QStringLiteral("owner.txt");

QString cacheFolderOf(const QString& kind) {
  return QDir(QStringLiteral(MEROVANE_BENCH_CACHE_DIR))
      .filePath(kind + QLatin1Char('-') + QStringLiteral(MEROVANE_LARGE_SHOP_KEY));
}

// Copies the folder's files but the owner's note; on a failure nothing copied is left behind.
bool copyStoreFiles(const QString& from, const QString& to) {
  QStringList copied;
  for (const QString& name : QDir(from).entryList(QDir::Files)) {
    if (name == kOwnerFile) continue;
    const QString target = QDir(to).filePath(name);
    if (!QFile::copy(QDir(from).filePath(name), target)) {
      for (const QString& done : copied) QFile::remove(done);
      return false;
    }
    copied << target;
  }
  return true;
}

QString readOwner(const QString& cached) {
  QFile file(QDir(cached).filePath(kOwnerFile));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Fills the cache under a name of its own and renames it into place, so that a benchmark
// running beside this one never copies a half-filled cache; then lets go of the kind's older files.
void keep(const QString& kind, const QString& folder, const QString& owner, const QString& cached) {
  const QString filling = cached + QStringLiteral(".filling-") + QString::number(QCoreApplication::applicationPid());
  QDir(filling).removeRecursively();
  QDir().mkpath(filling);
  QFile ownerFile(QDir(filling).filePath(kOwnerFile));
  const bool kept = copyStoreFiles(folder, filling) && ownerFile.open(QIODevice::WriteOnly) &&
                    ownerFile.write(owner.toUtf8()) == owner.toUtf8().size() && ownerFile.flush();
  ownerFile.close();
  if (!kept || !QDir().rename(filling, cached)) {
    QDir(filling).removeRecursively();
    return;
  }
  // A shop written by earlier sources is never read again: it goes, so that the cache holds one
  // file of each kind and not one more for every change of the store.
  const QDir cache(QFileInfo(cached).path());
  for (const QString& name : cache.entryList({kind + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
    if (cache.filePath(name) != cached && !name.contains(QStringLiteral(".filling-")))
      QDir(cache.filePath(name)).removeRecursively();
}

}  // namespace

QString placeSavedShop(const QString& folder, const QString& kind,
                       const std::function<QString(const QString&)>& write) {
  if (qEnvironmentVariableIntValue("MEROVANE_BENCH_NO_CACHE") == 1) return write(folder);
  const QString cached = cacheFolderOf(kind);
  const QString owner = readOwner(cached);
  if (!owner.isEmpty() && copyStoreFiles(cached, folder)) return owner;
  const QString written = write(folder);
  keep(kind, folder, written, cached);
  return written;
}

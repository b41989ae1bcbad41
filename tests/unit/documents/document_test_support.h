#pragma once

#include "base/date_time.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

// Reading documents back as a person would: poppler's text, page by page, and page pictures.
namespace document_test {

// The moment the documents under test are printed.
inline const DateTime kToday = DateTime::local(2025, 3, 5, 10);

inline QString writeTemp(QTemporaryDir& dir, const QByteArray& pdf) {
  const QString path = dir.filePath(QStringLiteral("doc.pdf"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(pdf);
  return path;
}

// The text of each page (poppler ends pages with a form feed).
inline QStringList pdfPages(const QByteArray& pdf) {
  QTemporaryDir dir;
  const QString path = writeTemp(dir, pdf);
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  tool.waitForFinished(30000);
  QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Page `page` (from 1) rendered at `dpi`.
inline QImage pdfPageImage(const QByteArray& pdf, int page, int dpi) {
  QTemporaryDir dir;
  const QString path = writeTemp(dir, pdf);
  const QString prefix = dir.filePath(QStringLiteral("page"));
  QProcess tool;
  tool.start(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
              QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path, prefix});
  tool.waitForFinished(30000);
  return QImage(prefix + QStringLiteral(".png"));
}

// Keeps a sample document in the build folder for a reviewer to look at.
inline void keepSample(const QString& name, const QByteArray& bytes) {
  if (const char* build = std::getenv("MEROVANE_BUILD_DIR")) {
    QFile file(QString::fromLocal8Bit(build) + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
}

}  // namespace document_test

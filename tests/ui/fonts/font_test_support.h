#pragma once

// What the font tests share: the folders a font service works in, made for one test, with what
// the service leaves in them, and a record of every value its progress takes.

#include "flows/jameel_font_file.h"
#include "flows/jameel_font_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

inline QString fontCachePath(const QString& supportFolder) {
  return QDir(supportFolder).filePath(QStringLiteral("fonts/") + JameelFontFile::kFileName);
}

inline void writeFontCache(const QString& supportFolder, const QByteArray& bytes) {
  QDir(supportFolder).mkpath(QStringLiteral("fonts"));
  QFile file(fontCachePath(supportFolder));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

struct FontTestFolders {
  QTemporaryDir support;
  QTemporaryDir temporary;

  bool isValid() const { return support.isValid() && temporary.isValid(); }

  JameelFontService::Settings settings(const QUrl& backend, bool offline) const {
    return {.supportFolder = support.path(),
            .temporaryFolder = temporary.path(),
            .backendUrl = backend,
            .offlineMode = [offline] { return offline; }};
  }

  QString cachePath() const { return fontCachePath(support.path()); }
  QByteArray cached() const {
    QFile file(cachePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // What is left in the temporary folder: a finished attempt leaves nothing.
  QStringList leftovers() const {
    return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
};

// Every value a service's progress takes, in order.
struct ProgressRecord {
  std::vector<std::optional<double>> values;

  void follow(JameelFontService& fonts) {
    fonts.progress.addListener(&fonts, [this, &fonts] { values.push_back(fonts.progress.value()); });
  }

  // A whole download: from 0, only rising, to 1, then hidden.
  void expectCompleteDownload() const {
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values.front(), 0.0);
    EXPECT_EQ(values[values.size() - 2], 1.0);
    EXPECT_EQ(values.back(), std::nullopt);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end() - 1)) << "progress only rises";
  }
};

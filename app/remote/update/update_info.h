#pragma once

// A release as the update manifest describes it, with the version arithmetic that decides whether
// it is offered. Pure: no network, no files.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Whose package a manifest's address and checksum are read for.
enum class UpdatePlatform { Linux, Windows };

// The platform this build runs on.
UpdatePlatform currentUpdatePlatform();

struct UpdateInfo {
  QString version = QStringLiteral("0.0.0");
  int buildNumber = 0;
  QString downloadUrl = {};
  std::optional<QString> releaseNotes = std::nullopt;
  bool mandatory = false;
  std::optional<QString> minSupportedVersion = std::nullopt;
  // The package's SHA-256 as lower-case hex (empty when the manifest gives none or a malformed
  // one) and its length in bytes (-1 likewise).
  QString sha256 = {};
  qint64 size = -1;

  // The record of a decoded manifest object for `platform`; nothing when a key holds a value of
  // the wrong type (the manifest is then unusable).
  static std::optional<UpdateInfo> fromMap(const QJsonObject& map, UpdatePlatform platform);

  // -1, 0 or 1 as version `a` is older than, the same as or newer than `b`, reading the first
  // three dot-separated whole numbers (a missing or non-numeric piece counts as 0).
  static int compareSemantic(const QString& a, const QString& b);

  // Newer by version, or the same version with a higher build number than a known installed one.
  bool isNewerThan(const QString& installedVersion, int installedBuild) const;
  // The installed version is below the manifest's minimum supported version.
  bool isBelowMinSupported(const QString& installedVersion) const;
  // The dialog offers no "Later": the update is mandatory or the installed version too old.
  bool isForcedFor(const QString& installedVersion) const;
};

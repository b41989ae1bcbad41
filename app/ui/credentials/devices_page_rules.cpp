/*
 * Turns a device row into the wording and icon name that stand for it, with no widgets and no
 * stored state. The current time is passed in, so the same row and time give the same text.
 */
#include "ui/credentials/devices_page_rules.h"

#include "ui/credentials/devices_texts.h"

namespace DevicesPageRules {

QString relative(const DateTime& time, const DateTime& now) {
  const std::int64_t seconds = (now.microsecondsSinceEpoch() - time.microsecondsSinceEpoch()) / 1'000'000;
  if (seconds < 60) return QString::number(seconds) + QStringLiteral("s ago");
  // Each limit is the first value of the next unit: 3599 seconds is still "59m ago", 3600 is "1h
  // ago".
  if (seconds < 3600) return QString::number(seconds / 60) + QStringLiteral("m ago");
  if (seconds < 86400) return QString::number(seconds / 3600) + QStringLiteral("h ago");
  return QString::number(seconds / 86400) + QStringLiteral("d ago");
}

QString iconFor(const QString& platform) {
  if (platform == QStringLiteral("android") || platform == QStringLiteral("ios")) return QStringLiteral("smartphone");
  if (platform == QStringLiteral("windows") || platform == QStringLiteral("macos") || platform == QStringLiteral("linux"))
    return QStringLiteral("computer");
  if (platform == QStringLiteral("web")) return QStringLiteral("language");
  // Matching is case-sensitive, so "Android" would end up here too.
  return QStringLiteral("devices_other");
}

QString badge(const UserDeviceRow& row) {
  // isAdmin counts only together with isPrimary: an admin's device without the slot gets no badge.
  if (!row.isPrimary) return QString();
  return row.isAdmin ? DevicesTexts::kAdmin : DevicesTexts::kActive;
}

QStringList lines(const UserDeviceRow& row, const DateTime& now) {
  QStringList lines{DevicesTexts::kUser + row.userId,
                    DevicesTexts::kPlatform + row.platform + DevicesTexts::kLastSeen + relative(row.lastSeenAt, now)};
  if (row.releasedAt) lines.append(DevicesTexts::kReleased + relative(*row.releasedAt, now));
  return lines;
}

QString quoted(const QString& deviceName) { return QLatin1Char('"') + deviceName + QLatin1Char('"'); }

}  // namespace DevicesPageRules

/*
 * Reads an update manifest into a record and compares its versions with the installed one. Reading
 * is strict about texts and the mandatory flag, where a wrong type rejects the manifest, but
 * lenient about numbers and the checksum, which fall back to values meaning "not given". The
 * comparisons all rest on the first three numbers of a version, with the build number deciding
 * only between equal versions.
 */
#include "remote/update/update_info.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <climits>
#include <cmath>

// Chosen when the program is built; a build that is not for Windows counts as Linux.
UpdatePlatform currentUpdatePlatform() {
#ifdef _WIN32
  return UpdatePlatform::Windows;
#else
  return UpdatePlatform::Linux;
#endif
}

namespace {

QString platformSuffix(UpdatePlatform platform) {
  return platform == UpdatePlatform::Windows ? QStringLiteral("Windows") : QStringLiteral("Linux");
}

bool isAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

// The platform's own key when the manifest sets it, else the shared key.
QJsonValue platformValue(const QJsonObject& map, const QString& key, UpdatePlatform platform) {
  // For Windows, "size" is looked up as "sizeWindows" first. A null there falls back to the shared
  // key, but an empty text counts as set and does not.
  const QJsonValue own = map.value(key + platformSuffix(platform));
  return isAbsent(own) ? map.value(key) : own;
}

// A text value or its absence; a value of another type makes the manifest unusable.
struct OptionalText {
  bool valid = true;
  std::optional<QString> text = std::nullopt;
};

// Keeps three cases apart: absent is valid without a text, a string is valid with one, and
// anything else is invalid.
OptionalText optionalText(const QJsonValue& value) {
  if (isAbsent(value)) return {};
  if (!value.isString()) return {.valid = false};
  return {.text = value.toString()};
}

// A whole number given as a JSON number, or as a text of one; anything else (5.5, "12a") is none.
// Qt's JSON reader keeps no difference between 12 and 12.0, so both are 12.
std::optional<qint64> wholeNumber(const QJsonValue& value) {
  if (value.isString()) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    // The conversion refuses numbers too large for 64 bits, but it ignores surrounding blanks, so
    // the pattern is needed to refuse a text such as " 12".
    if (ok && digits.match(value.toString()).hasMatch()) return number;
    return std::nullopt;
  }
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // 5.5 fails because its truncation is 5. The bound is 2^53, up to which a double holds each
  // whole number exactly; it also keeps the cast below in range.
  if (std::trunc(number) != number || std::abs(number) > 9007199254740992.0) return std::nullopt;
  return qint64(number);
}

// Lower-cased because the package check compares it with lower-case hex. A text of 63 digits gives
// an empty result, for which no update is offered.
QString sha256Hex(const QJsonValue& value) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
  if (!value.isString() || !hex.match(value.toString()).hasMatch()) return {};
  return value.toString().toLower();
}

std::array<int, 3> versionNumbers(const QString& version) {
  const QStringList pieces = version.split(QLatin1Char('.'));
  std::array<int, 3> numbers{0, 0, 0};
  for (qsizetype i = 0; i < 3 && i < pieces.size(); ++i) {
    bool ok = false;
    const int number = pieces[i].toInt(&ok);
    numbers[size_t(i)] = ok ? number : 0;
  }
  return numbers;
}

}  // namespace

std::optional<UpdateInfo> UpdateInfo::fromMap(const QJsonObject& map, UpdatePlatform platform) {
  const OptionalText version = optionalText(map.value(QStringLiteral("version")));
  const OptionalText url = optionalText(platformValue(map, QStringLiteral("downloadUrl"), platform));
  const OptionalText notes = optionalText(map.value(QStringLiteral("releaseNotes")));
  const OptionalText minimum = optionalText(map.value(QStringLiteral("minSupportedVersion")));
  const QJsonValue mandatory = map.value(QStringLiteral("mandatory"));
  if (!version.valid || !url.valid || !notes.valid || !minimum.valid) return std::nullopt;
  if (!isAbsent(mandatory) && !mandatory.isBool()) return std::nullopt;

  UpdateInfo info;
  if (version.text) info.version = *version.text;
  const std::optional<qint64> build = wholeNumber(map.value(QStringLiteral("buildNumber")));
  // The range is checked before narrowing to int. A number outside it becomes 0, as a missing one
  // does, and 0 never wins the build comparison in isNewerThan.
  info.buildNumber = build && *build >= INT_MIN && *build <= INT_MAX ? int(*build) : 0;
  info.downloadUrl = url.text.value_or(QString());
  info.releaseNotes = notes.text;
  info.mandatory = mandatory.toBool(false);
  info.minSupportedVersion = minimum.text;
  info.sha256 = sha256Hex(platformValue(map, QStringLiteral("sha256"), platform));
  const std::optional<qint64> size = wholeNumber(platformValue(map, QStringLiteral("size"), platform));
  // Zero is kept here as a given length; offeredUpdate is what refuses it.
  info.size = size && *size >= 0 ? *size : -1;
  return info;
}

// Pieces compare as numbers, not as text, so "1.10.0" is newer than "1.9.9", and "1.2" equals
// "1.2.0".
int UpdateInfo::compareSemantic(const QString& a, const QString& b) {
  const std::array<int, 3> left = versionNumbers(a);
  const std::array<int, 3> right = versionNumbers(b);
  for (size_t i = 0; i < 3; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

bool UpdateInfo::isNewerThan(const QString& installedVersion, int installedBuild) const {
  const int order = compareSemantic(version, installedVersion);
  if (order != 0) return order == 1;
  // With equal versions, installed build 5 is older than build 7, but an installed build of 0
  // means unknown and gets no offer.
  return installedBuild > 0 && installedBuild < buildNumber;
}

bool UpdateInfo::isBelowMinSupported(const QString& installedVersion) const {
  // A blank minimum counts as none.
  if (!minSupportedVersion || minSupportedVersion->trimmed().isEmpty()) return false;
  return compareSemantic(installedVersion, *minSupportedVersion) == -1;
}

// Does not look at whether the release is newer, which isNewerThan answers.
bool UpdateInfo::isForcedFor(const QString& installedVersion) const {
  return mandatory || isBelowMinSupported(installedVersion);
}

/*
 * Checks names and content types before they are used in paths and headers. The name checks return
 * a reason, empty when the name passes, and the bucket check builds on the object check. The media
 * type check returns the cleaned value instead, in the form isInlineImageType compares against.
 */
#include "storage_path.h"

#include <QStringList>

QString objectNameProblem(const QString& name) {
  if (name.isEmpty()) return "the object name is empty";
  if (name.startsWith('/')) return "the object name must not be absolute";
  for (const QChar c : name) {
    if (c == '\\') return "the object name must not contain a backslash";
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return "the object name must not contain control characters";
  }
  // Whole segments are compared, so "a..b" passes while "a/../b" fails; "a//b" and "a/" both fail
  // on an empty segment.
  for (const QString& segment : name.split('/')) {
    if (segment.isEmpty()) return "the object name must not contain empty segments";
    if (segment == "." || segment == "..") return "the object name must not contain '.' or '..' segments";
  }
  return {};
}

QString bucketIdProblem(const QString& bucket) {
  const QString problem = objectNameProblem(bucket);
  if (!problem.isEmpty()) return problem;
  if (bucket.contains('/')) return "the bucket id must be one segment";
  return {};
}

namespace {

bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         QByteArray("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray& text) {
  if (text.isEmpty() || text.size() > 127) return false;
  for (const char c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

}  // namespace

// Control characters are looked for in the parameters too, before these are dropped. "Image/PNG;
// q=1" gives "image/png"; "a/b/c" is refused because '/' is no token character.
std::optional<QByteArray> normalisedMediaType(const QByteArray& contentType) {
  for (const char c : contentType)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return std::nullopt;
    else if (static_cast<unsigned char>(c) >= 0x7f) return std::nullopt;
  const QByteArray essence = contentType.split(';').first().trimmed();
  const qsizetype slash = essence.indexOf('/');
  if (slash < 0 || !isToken(essence.left(slash)) || !isToken(essence.mid(slash + 1))) return std::nullopt;
  return essence.toLower();
}

// The match is exact, so pass a normalised type; SVG, which can carry script, is not in the list.
bool isInlineImageType(const QByteArray& mediaType) {
  static const QList<QByteArray> images = {"image/png", "image/jpeg", "image/gif", "image/webp", "image/bmp"};
  return images.contains(mediaType);
}

/*
 * Derives the font's download address from the backend's base address and decides by exact size
 * and leading bytes whether a file is the font.
 */
#include "flows/jameel_font_file.h"

#include <array>

namespace JameelFontFile {

QUrl address(const QUrl& backend) {
  QUrl url = backend;
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  url.setPath(path + QStringLiteral("/storage/v1/object/public/releases/fonts/") + kFileName);
  return url;
}

bool validBytes(const QByteArray& bytes) {
  // The explicit length matters: without it the leading zero byte would end the literal, and the
  // empty signature would match any bytes.
  static const std::array<QByteArray, 4> signatures{QByteArray("\x00\x01\x00\x00", 4), QByteArray("OTTO"),
                                                    QByteArray("true"), QByteArray("ttcf")};
  if (bytes.size() != kSize) return false;
  for (const QByteArray& signature : signatures)
    if (bytes.startsWith(signature)) return true;
  return false;
}

}  // namespace JameelFontFile

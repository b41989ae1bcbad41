/*
 * Draws new credential texts and recognises typed ones. Codes are checked in their normalised
 * form, so a caller sends normalizeOtpCode's result, not the typed text.
 */
#include "access/credential_formats.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>

namespace CredentialFormats {

QString newQrTokenText() {
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QString hex =
      QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex()).toUpper();
  QStringList groups;
  // The 32 digits are cut at 0, 4 and so on up to 28, which gives eight groups.
  for (qsizetype at = 0; at < hex.size(); at += 4) groups << hex.mid(at, 4);
  return QStringLiteral("QZ-") + groups.join(QLatin1Char('-'));
}

QString newOtpCode() {
  QString code;
  for (int i = 0; i < 8; ++i) {
    if (i == 4) code += QLatin1Char('-');
    // The upper bound is exclusive, so the index stays within 0 to 31.
    code += kOtpAlphabet.at(QRandomGenerator::system()->bounded(static_cast<int>(kOtpAlphabet.size())));
  }
  return code;
}

bool isQrTokenInput(const QString& input) { return input.trimmed().toUpper().startsWith(QStringLiteral("QZ-")); }

QString normalizeOtpCode(const QString& input) {
  QString code;
  for (const QChar c : input.trimmed().toUpper())
    if (c != QLatin1Char('-') && !c.isSpace()) code += c;
  return code;
}

// " ab12-cd34 " becomes "AB12CD34" and passes; "AB1O-CD34" also has eight symbols but fails on the
// letter O.
bool isOtpCodeInput(const QString& input) {
  const QString code = normalizeOtpCode(input);
  return code.size() == 8 && std::all_of(code.begin(), code.end(), [](QChar c) { return kOtpAlphabet.contains(c); });
}

}  // namespace CredentialFormats

#include "documents/receipt_document.h"

QString receiptFileBaseName(const QString& prefix, qint64 number, const QString& name) {
  QString base = prefix + QString::number(number) + QLatin1Char('_') + name;
  for (QChar& c : base)
    if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
  return base;
}

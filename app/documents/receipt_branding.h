#pragma once

// What every receipt prints of the business besides its record: the business's name, the stamp
// (set or not, and its picture when it could be read) and the families that draw Urdu names.

#include <QImage>
#include <QString>
#include <QStringList>

struct ReceiptDocument;

struct ReceiptBranding {
  QString appName;
  bool hasStamp = false;
  QImage stamp;
  QStringList urduFamilies;
};

// Puts the branding into the document (the name trimmed).
void applyBranding(ReceiptDocument& document, const ReceiptBranding& branding);

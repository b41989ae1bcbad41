/*
 * Copies the business's branding into a receipt document; a name of blanks becomes empty and
 * prints nothing.
 */
#include "documents/receipt_branding.h"

#include "documents/receipt_document.h"

void applyBranding(ReceiptDocument& document, const ReceiptBranding& branding) {
  document.appName = branding.appName.trimmed();
  document.hasStamp = branding.hasStamp;
  document.stamp = branding.stamp;
  document.urduFamilies = branding.urduFamilies;
}

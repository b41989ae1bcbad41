#pragma once

// Paints a ReceiptDocument into a picture: a frame 420 logical pixels wide and at least 594 high
// (an A-series page), which grows with its content so that no line and no total is ever cut
// off. Nothing is grabbed from the screen: the picture is drawn from the document alone.
//
// The picture has `pixelRatio` image pixels per logical pixel (3.125 by default: a 420-pixel
// receipt is 1313 pixels wide, sharp enough to print and to read Urdu names in).

#include "documents/receipt_document.h"

#include <QImage>

inline constexpr int kReceiptWidth = 420;
inline constexpr int kReceiptMinHeight = 594;
inline constexpr double kReceiptPixelRatio = 3.125;

// The receipt's height in logical pixels at its fixed width.
int receiptHeight(const ReceiptDocument& document);
QImage renderReceipt(const ReceiptDocument& document, double pixelRatio = kReceiptPixelRatio);

#pragma once

// A QR code painted as a picture: black modules on white with the standard four-module quiet
// zone, scaled to `size` pixels square. The symbol's version is the smallest that holds the text,
// at error-correction level L; the code carries the text's UTF-8 bytes and nothing else.

#include <QImage>
#include <QString>

// A null image when the text cannot be encoded (empty, or longer than a QR code holds).
QImage qrCodeImage(const QString& text, int size);

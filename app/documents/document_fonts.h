#pragma once

#include <QFont>

// The font the documents are set in: Liberation Sans, which has Helvetica's metrics and, unlike
// the PDF base-14 Helvetica, can be embedded. It ships inside the application.
QFont documentFont(double pointSize, bool bold = false);

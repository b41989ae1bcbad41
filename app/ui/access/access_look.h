#pragma once

// The colours and the filled button of the access screens.

#include <QColor>
#include <QString>

namespace access_look {

inline const QColor kPrimary(0x19, 0x76, 0xD2);
// The lock screen's and the recovery dialogs' messages.
inline const QColor kMessageRed(0xF4, 0x43, 0x36);
// Error symbols and the error banner's text.
inline const QColor kErrorRed(0xD3, 0x2F, 0x2F);
inline const QColor kIconGrey(0x61, 0x61, 0x61);
inline const QColor kTitleText(0x1A, 0x1C, 0x1E);

// Style sheet of a filled primary button (greyed while disabled), for the selector `selector`.
inline QString filledButtonStyle(const QString& selector) {
  return QStringLiteral(
             "%1 { background: %2; color: white; border: none; border-radius: 6px; padding: 8px 16px;"
             " font-weight: 600; }"
             "%1:disabled { background: #90A4AE; }")
      .arg(selector, kPrimary.name());
}

}  // namespace access_look

#pragma once

#include <QLatin1String>

// English month names as the records' display texts use them; month is 1-12.
inline QLatin1String shortMonthName(int month) {
  static constexpr const char* kShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return QLatin1String(kShort[month - 1]);
}

#pragma once

#include "base/date_time.h"

#include <QString>

// "2025-03-05": the value's own calendar date (local or UTC), month and day zero-padded.
QString formatDate(const DateTime& value);
// "03:05 PM": 12-hour clock, two-digit hour and minutes (midnight and noon are 12).
QString formatTime(const DateTime& value);
// formatDate, a blank, formatTime.
QString formatDateTime(const DateTime& value);
// "#,##0.00" in United States English: "-" before a negative amount, the whole part grouped
// by three with ",", and two decimals: the fraction of the magnitude times 100, rounded half
// away from zero (0.125 -> "0.13"; 100 carries into the whole part).
QString formatAmount(double amount);

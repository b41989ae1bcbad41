/*
 * Completes a message's look for the host, keeping what the caller has set.
 */
#include "ui/kit/snack_bar_message.h"

SnackBarMessage floatingStyle(const SnackBarMessage& message) {
  // All three are needed: a floating message with a margin but no radius is still rebuilt below.
  if (message.floating && message.margin && message.cornerRadius) return message;
  SnackBarMessage styled;
  styled.text = message.text;
  styled.background = message.background;
  styled.action = message.action;
  styled.duration = message.duration;
  styled.elevation = message.elevation.value_or(6);
  styled.margin = message.margin.value_or(QMargins(16, 0, 16, 16));
  styled.cornerRadius = message.cornerRadius.value_or(12);
  styled.floating = true;
  styled.persist = message.action.has_value();
  return styled;
}

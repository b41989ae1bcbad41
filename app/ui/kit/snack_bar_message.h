#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

struct SnackBarAction {
  QString label;
  // Called when the action is pressed; the message closes first.
  std::function<void()> onPressed = {};
};

// A short message shown at the bottom of the window (SnackBarHost). Unset looks take the
// floating style's defaults (see floatingStyle).
struct SnackBarMessage {
  // The default display time of a message.
  static constexpr std::chrono::milliseconds kDefaultDuration{4000};

  QString text;
  // Unset: the theme's dark message colour.
  std::optional<QColor> background = std::nullopt;
  std::optional<double> elevation = std::nullopt;
  // Space between the message and the window's edges (left, top, right, bottom).
  std::optional<QMargins> margin = std::nullopt;
  // The message's corner radius.
  std::optional<double> cornerRadius = std::nullopt;
  bool floating = false;
  std::optional<SnackBarAction> action = std::nullopt;
  std::chrono::milliseconds duration = kDefaultDuration;
  // Kept until closed by its timer or by hand, even with an action (set by floatingStyle).
  bool persist = false;
};

// The look every message of the host gets: a message that is already floating with a margin
// and a corner radius is kept as it is; any other keeps its text, colour, action and duration
// and takes the given elevation, margin and radius or else 6, (16, 0, 16, 16) and 12, floating,
// persisting when it has an action. Other properties fall back to their defaults.
SnackBarMessage floatingStyle(const SnackBarMessage& message);

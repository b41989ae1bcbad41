#pragma once

// The thin strip that shows a running Urdu font download: a download icon with
// "Font downloading… 42%" above a 5-pixel progress bar, on the theme's highest surface colour.
// It follows `progress`: hidden (taking no room) while it is absent, the bar running without a
// value at 0, and filled to the share above 0.

#include "base/value_notifier.h"

#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;

class FontDownloadProgressBar : public QWidget {
  Q_OBJECT

public:
  // `progress` must outlive the strip.
  explicit FontDownloadProgressBar(ValueNotifier<std::optional<double>>& progress, QWidget* parent = nullptr);

private:
  void refresh();

  ValueNotifier<std::optional<double>>& progress_;
  QLabel* text_;
  QProgressBar* bar_;
};

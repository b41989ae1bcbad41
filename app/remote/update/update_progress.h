#pragma once

#include <QtGlobal>
#include <optional>

// Turns the download's byte counts into the progress the dialog shows: the share received when
// the length is known; without one, 0.99 each time another whole MiB has arrived (the bar then
// sits just short of full until the end, when the caller reports 1.0).
class UpdateProgressRule {
public:
  // The progress to report for `received` bytes of `total` (-1 or 0 when unknown), if any.
  std::optional<double> next(qint64 received, qint64 total);

private:
  qint64 previous_ = 0;
};

#pragma once

// Runs a test in another local time zone (such as one with daylight-saving changes) and restores
// the previous one afterwards.

#include <QByteArray>
#include <ctime>

class LocalTimeZone {
public:
  explicit LocalTimeZone(const char* zone) : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~LocalTimeZone() {
    if (hadZone_) qputenv("TZ", previous_);
    else qunsetenv("TZ");
    tzset();
  }
  LocalTimeZone(const LocalTimeZone&) = delete;
  LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
  bool hadZone_;
  QByteArray previous_;
};

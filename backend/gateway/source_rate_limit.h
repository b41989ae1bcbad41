#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <mutex>

// Events per source address, as a bucket per source: a source may have `burst` events at once,
// and earns one more every `secondsPerEvent` seconds up to `burst` again; a source with no event
// left is refused until it earns one. Safe to use from several threads at once.
class SourceRateLimit {
public:
  SourceRateLimit(int burst, qint64 secondsPerEvent) : burst_(burst), secondsPerEvent_(secondsPerEvent) {}

  // Whether the source has an event left.
  bool allows(const QString& source, qint64 now = QDateTime::currentSecsSinceEpoch());
  // Spends one of the source's events.
  void record(const QString& source, qint64 now = QDateTime::currentSecsSinceEpoch());

private:
  struct Bucket {
    int spent = 0;         // events spent and not yet earned back
    qint64 countedAt = 0;  // when `spent` was last brought up to date
  };
  // The source's bucket, brought up to `now` (the caller holds the lock).
  Bucket& bucketOf(const QString& source, qint64 now);

  const int burst_;
  const qint64 secondsPerEvent_;
  std::mutex mutex_;
  QHash<QString, Bucket> bySource_;
};

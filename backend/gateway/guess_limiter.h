#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <deque>
#include <mutex>

// Failures (wrong passwords; sign-ups refused for a taken address), counted over a sliding
// window per account and per source address.
// Either count reaching its limit refuses further guesses for that account or from that source
// until the oldest failures leave the window; a refused guess is not checked at all.
//
// With 10 failures per account per 15 minutes, one account takes at most 960 guesses a day
// from the whole internet; a single source may spend 30 failures per 15 minutes over all
// accounts. The per-account bound means many sources together can hold one account's sign-in
// back for 15 minutes at a time, which is the price of bounding guesses per account.
//
// Safe to use from several threads at once.
class GuessLimiter {
public:
  static constexpr int kFailuresPerAccount = 10;
  static constexpr int kFailuresPerSource = 30;
  static constexpr qint64 kWindowSeconds = 15 * 60;

  bool allows(const QString& account, const QString& source, qint64 now = QDateTime::currentSecsSinceEpoch());
  void recordFailure(const QString& account, const QString& source, qint64 now = QDateTime::currentSecsSinceEpoch());

private:
  using Window = std::deque<qint64>;
  static int count(QHash<QString, Window>& table, const QString& key, qint64 now);
  void prune(QHash<QString, Window>& table, qint64 now);

  std::mutex mutex_;
  QHash<QString, Window> byAccount_;
  QHash<QString, Window> bySource_;
};

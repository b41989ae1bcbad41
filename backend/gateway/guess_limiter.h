#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <deque>
#include <mutex>

// Failures (wrong passwords; sign-ups refused for a taken address), counted over a sliding
// window per source address, per account, and per account and source together. A refused guess
// is not checked at all. A source is refused
//   * after 30 failures over all accounts in 15 minutes;
//   * at an account that has had 10 failures in 15 minutes from any sources, once the source
//     itself has failed at that account in the window.
// So one account takes 10 guesses per 15 minutes, and beyond that one more per source that has
// not tried it yet; and others' failures never hold back a source that has not failed at the
// account, such as the account holder signing in from a place of its own.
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
  static QString pairKey(const QString& account, const QString& source) { return account + u'\n' + source; }

  std::mutex mutex_;
  QHash<QString, Window> byAccount_;
  QHash<QString, Window> bySource_;
  QHash<QString, Window> byAccountAndSource_;
};

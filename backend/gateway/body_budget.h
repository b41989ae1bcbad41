#pragma once

#include <QHash>
#include <QString>

// Whose request body bytes are held in memory: its address, and the verified caller it speaks
// for (empty for a caller with the anonymous key alone).
struct BodyHolder {
  QString address;
  QString caller;
  bool large = false;  // declared more than kLargeBodyBytes

  bool isAnonymous() const { return caller.isEmpty(); }
};

// The memory request bodies are read into, shared so that no one caller can take it all. Every
// byte that arrives is charged to its request's address and caller; bytes beyond a caller's or
// an address's share are refused to that caller alone. Anonymous large bodies share a pool of
// their own, and large bodies together leave a reserve, so that whatever anonymous callers
// hold, a signed-in owner's large push finds room, and whatever large bodies hold, small
// requests do.
class BodyBudget {
public:
  enum class Verdict {
    Granted,
    CallerShareSpent,  // this caller or address holds its share already
    Busy,              // the pool the body draws on is spent by others
  };

  // Charges `bytes` more to the holder when its shares allow, else charges nothing.
  Verdict take(const BodyHolder& holder, qint64 bytes);
  // Gives back bytes taken for the holder.
  void give(const BodyHolder& holder, qint64 bytes);

  static constexpr qint64 kMiB = 1024 * 1024;
  // The most request body bytes held in memory at once, over all connections.
  static constexpr qint64 kTotal = 768 * kMiB;
  // What large bodies together leave to small ones.
  static constexpr qint64 kSmallReserve = 64 * kMiB;
  // Anonymous large bodies together (a staff device's delta is one), and one address's
  // anonymous bodies: room for the largest staff call and a few small ones beside it.
  static constexpr qint64 kAnonymousLarge = 192 * kMiB;
  static constexpr qint64 kAnonymousPerAddress = 72 * kMiB;
  // One signed-in caller, and one address: room for an owner's largest first push and more.
  static constexpr qint64 kPerCaller = 288 * kMiB;
  static constexpr qint64 kPerAddress = 320 * kMiB;

private:
  static void charge(QHash<QString, qint64>& held, const QString& key, qint64 bytes);

  qint64 total_ = 0;
  qint64 anonymousLarge_ = 0;
  QHash<QString, qint64> byAddress_;
  QHash<QString, qint64> anonymousByAddress_;
  QHash<QString, qint64> byCaller_;
};

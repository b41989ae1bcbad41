/*
 * Tells whether a host name resolves within a time limit, without connecting to the host. The
 * lookup's callback and a timer fire the same event, and the waiting coroutine returns the flag as
 * the first of them left it.
 */
#include "remote/online_check.h"

#include "async/signal_awaiter.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <memory>

namespace {

// Only the first address counts, and an empty list is a failure even without an error.
bool firstAddressUsable(const QHostInfo& info) {
  if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) return false;
  const QHostAddress first = info.addresses().first();
  return first.protocol() == QAbstractSocket::IPv4Protocol || first.protocol() == QAbstractSocket::IPv6Protocol;
}

}  // namespace

Task<bool> lookupSucceeds(QString hostName, std::chrono::milliseconds timeout) {
  // The lookup's answer and the time-out race; whichever comes first decides.
  QObject receiver;
  OneShotEvent decided;
  bool online = false;
  const int lookupId = QHostInfo::lookupHost(hostName, &receiver, [&](const QHostInfo& info) {
    // An answer after the time-out must not change the result.
    if (decided.fired()) return;
    online = firstAddressUsable(info);
    decided.fire();
  });
  // Bound to `receiver`, as the lookup is, so neither callback runs once the frame holding their
  // captured locals is gone.
  QTimer::singleShot(timeout, &receiver, [&] { decided.fire(); });
  co_await decided.wait();
  if (!online) QHostInfo::abortHostLookup(lookupId);
  co_return online;
}

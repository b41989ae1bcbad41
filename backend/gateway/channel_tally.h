#pragma once

#include <QByteArray>
#include <QHash>

// Open realtime channels per credential over every socket, so that one device cannot open
// channels without bound by spreading them over sockets. The empty key (the service role) is
// not counted.
class ChannelTally {
public:
  static constexpr int kPerCredential = 100;

  // Counts a channel of the credential; false (nothing counted) when it holds its limit.
  bool tryAdd(const QByteArray& key) {
    if (key.isEmpty()) return true;
    int& open = counts_[key];
    if (open >= kPerCredential) return false;
    ++open;
    return true;
  }

  void remove(const QByteArray& key) {
    const auto it = counts_.find(key);
    if (it == counts_.end()) return;
    if (--*it <= 0) counts_.erase(it);
  }

private:
  QHash<QByteArray, int> counts_;
};

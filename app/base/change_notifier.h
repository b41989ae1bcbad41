#pragma once

// ChangeNotifier: a list of listeners called synchronously when something changed. The app's
// change counters and settings values (ValueNotifier, value_notifier.h) are built on it, and
// screens listen to them to refresh.
//
//   auto id = appState.salesVersion.addListener(this, [this] { refresh(); });
//
// - Each listener is tied to a QObject `context` (usually the screen): once the context is
//   destroyed the listener is dropped and never called again. nullptr = no context: the listener
//   stays until removeListener or until the notifier itself is destroyed.
// - notifyListeners() calls the listeners synchronously, in the order they were added.
// - During a notification:
//   * a listener added is not called in that round (it is called from the next one on);
//   * a listener removed (or whose context is destroyed) before its turn is not called;
//     a listener may remove itself;
//   * a nested notifyListeners() runs a full round of its own first;
//   * a listener may destroy the notifier: the round stops there.
// - A listener that throws is reported with qWarning and the round goes on: one broken screen
//   must not abort the write that notified.
// - UI thread only. Not copyable.

#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ChangeNotifier {
public:
  // Identifies one added listener; never 0.
  using ListenerId = quint64;

  ChangeNotifier() = default;
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;
  virtual ~ChangeNotifier() { *alive_ = false; }

  ListenerId addListener(QObject* context, std::function<void()> listener) {
    const ListenerId id = nextId_++;
    Entry entry{id, context, context != nullptr, std::make_shared<std::function<void()>>(std::move(listener)),
                {}, false};
    if (context) {
      entry.contextConnection =
          QObject::connect(context, &QObject::destroyed, &receiver_, [this, id] { removeListener(id); });
    }
    entries_.push_back(std::move(entry));
    return id;
  }

  // Removes the listener; false when there is none with this id (already removed or dropped).
  bool removeListener(ListenerId id) {
    for (auto& entry : entries_) {
      if (entry.id != id || entry.removed) continue;
      entry.removed = true;
      QObject::disconnect(entry.contextConnection);
      if (notifying_ == 0) compact();  // during a round, entries keep their places until it ends
      return true;
    }
    return false;
  }

  void notifyListeners() {
    const std::shared_ptr<bool> alive = alive_;
    const std::size_t count = entries_.size();  // listeners added from now on wait for the next round
    ++notifying_;
    for (std::size_t i = 0; i < count; ++i) {
      if (!isLive(entries_[i])) continue;
      // Hold the function: the listener may remove itself or add listeners (moving the entries).
      const std::shared_ptr<std::function<void()>> listener = entries_[i].listener;
      try {
        (*listener)();
      } catch (const std::exception& e) {
        qWarning("ChangeNotifier: a listener threw: %s", e.what());
      } catch (...) {
        qWarning("ChangeNotifier: a listener threw an unknown exception");
      }
      if (!*alive) return;  // the listener destroyed this notifier
    }
    if (--notifying_ == 0) compact();
  }

  bool hasListeners() const {
    for (const auto& entry : entries_)
      if (isLive(entry)) return true;
    return false;
  }

private:
  struct Entry {
    ListenerId id;
    QPointer<QObject> context;
    bool hasContext;
    std::shared_ptr<std::function<void()>> listener;
    QMetaObject::Connection contextConnection;
    bool removed;
  };

  // A context in its destructor already reads as null here, before destroyed() drops the entry.
  static bool isLive(const Entry& entry) { return !entry.removed && (!entry.hasContext || entry.context); }

  void compact() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
  }

  std::vector<Entry> entries_;
  ListenerId nextId_ = 1;
  int notifying_ = 0;  // depth of nested notifyListeners() calls
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Receives the contexts' destroyed() signals. Declared last so it is destroyed first, which
  // cuts those connections before the entries go.
  QObject receiver_;
};

#pragma once

// ValueNotifier<T>: a ChangeNotifier holding one value; setValue() notifies the listeners only
// when the new value differs (operator==) from the held one. Used for the app's change counters
// (ValueNotifier<int>, bumped by one on every change) and settings values.
//
//   ValueNotifier<QString> appName{QStringLiteral("Merovane")};
//   appName.addListener(this, [this] { title->setText(appName.value()); });
//   appName.setValue(QStringLiteral("Shop"));  // listeners run now, synchronously

#include <utility>

#include "base/change_notifier.h"

template <class T>
class ValueNotifier : public ChangeNotifier {
public:
  explicit ValueNotifier(T value = T()) : value_(std::move(value)) {}

  const T& value() const { return value_; }

  void setValue(T value) {
    if (value_ == value) return;
    value_ = std::move(value);
    notifyListeners();
  }

private:
  T value_;
};

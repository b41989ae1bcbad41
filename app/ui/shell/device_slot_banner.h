#pragma once

// The strip under the home page's bar while this device is read-only for want of its slot (the
// account is active on another device, or another device took it over): what happened, and
// "Reclaim", which asks the backend for the slot again and announces how it went. Hidden, taking
// no room, while the device holds its slot or has none to hold.

// moc cannot parse the <concepts> header the coroutine code pulls in; it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QWidget>

class DeviceSlotService;
class QLabel;
class QPushButton;

class DeviceSlotBanner : public QWidget {
  Q_OBJECT

public:
  // `deviceSlots` must outlive the strip.
  explicit DeviceSlotBanner(DeviceSlotService& deviceSlots, QWidget* parent = nullptr);

signals:
  // How a reclaim went, for a snack bar.
  void reclaimed(const QString& message, bool success);

private:
  void refresh();
  Task<> reclaim();

  DeviceSlotService& slots_;
  QLabel* text_;
  QPushButton* reclaim_;
  bool reclaiming_ = false;
};

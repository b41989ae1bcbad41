#pragma once

// The strip under the home page's bar while this device's stored data takes 80 % of its size limit
// or more: how full it is and what to do before it is full (AppState::storageRoomNotice). Shown to
// the owner, who can act on it; hidden, taking no room, below that share or for a staff session.

#include <QWidget>

class AppState;
class QLabel;

class StorageRoomBanner : public QWidget {
  Q_OBJECT

public:
  // `state` must outlive the strip.
  explicit StorageRoomBanner(AppState& state, QWidget* parent = nullptr);

  // Reads the room again (a few header numbers of the database file).
  void refresh();

private:
  AppState& state_;
  QLabel* text_;
};

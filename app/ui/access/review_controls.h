#pragma once

// What a list card of a record under review shows: its tint, and the owner's decision buttons or,
// in a staff session, the label of what waits for the owner.
//
// Review status 1 is a pending delete, 2 a pending edit; any other status shows nothing. The
// owner gets a confirm button ("Confirm deletion" / "Confirm edit") and a second one ("Restore"
// runs the reject action for a pending delete, "Revert edit" the revert action for a pending edit
// that has one; a pending edit without a revert shows no second button). A staff session gets a chip "Pending delete" / "Pending edit".
// While an action runs both buttons are disabled, so a second click cannot decide twice; a
// refused action is shown as a snack bar with the error's full text.

// moc of Qt 6.4 cannot parse the standard <concepts> header that the coroutine code pulls in;
// it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class SnackBarHost;

// The background of a list card under review: red at 6 % opacity for a pending delete (1), orange
// at 7 % for a pending edit (2), none for any other status.
std::optional<QColor> reviewTint(int reviewStatus);

class ReviewControls : public QWidget {
  Q_OBJECT

public:
  using Action = std::function<Task<>()>;
  struct Actions {
    Action onConfirm{};
    Action onReject{};
    // Optional: a pending edit without it shows the confirm button alone.
    Action onRevert{};
  };

  // `snackBars` must outlive the controls.
  ReviewControls(Actions actions, SnackBarHost& snackBars, QWidget* parent = nullptr);

  // Shows what `reviewStatus` asks for, as the owner's buttons or the staff chip.
  void setReview(int reviewStatus, bool staffSession);
  bool isRunning() const { return running_; }

private:
  void runAction(const Action& action);
  Task<> run(Action action);
  void updateButtons();

  Actions actions_;
  SnackBarHost& snackBars_;
  QToolButton* confirm_;
  QToolButton* second_;
  QLabel* chip_;
  int reviewStatus_ = 0;
  bool staffSession_ = false;
  // Whether setReview has run once (later calls with the same review change nothing).
  bool shown_ = false;
  bool running_ = false;
};

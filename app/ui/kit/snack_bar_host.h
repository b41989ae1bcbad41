#pragma once

#include "ui/kit/snack_bar_message.h"

#include <QTimer>
#include <QWidget>
#include <deque>
#include <optional>

class QLabel;
class QLayout;
class QPushButton;

// Why a message closed.
enum class SnackBarClosedReason {
  Dismiss,  // replaced by the next message, or closed by closeMessage()
  Timeout,  // its display time ended
  Action,   // its action was pressed
};

// The message strip at the bottom of the main window, over everything else in it. One message at
// a time: showMessage() replaces the message that is showing at once, restyles the new one with
// floatingStyle() and closes it after its duration with its own timer, even when it has an
// action. Screens are handed the host by the shell; code that has only a widget finds the host
// of its window with SnackBarHost::of().
class SnackBarHost : public QWidget {
  Q_OBJECT

public:
  // A child of `window`, kept at its bottom edge as it resizes.
  explicit SnackBarHost(QWidget* window);

  // The host of `context`'s window; nullptr when it has none.
  static SnackBarHost* of(const QWidget* context);

  void showMessage(const SnackBarMessage& message);
  void showMessage(const QString& text, std::chrono::milliseconds duration = SnackBarMessage::kDefaultDuration);
  // Closes the message showing, if any (reason Dismiss).
  void closeMessage();
  // The plain way, for messages that need not interrupt: shown as given (not restyled; a
  // message without margin or radius is a bar across the bottom edge) once the messages before
  // it have closed; each closes after its duration. A later showMessage() still replaces
  // whatever shows, and the queue goes on after it.
  void enqueueMessage(const SnackBarMessage& message);

  bool isShowing() const { return current_.has_value(); }
  // The message showing, as restyled; nothing when none shows.
  const std::optional<SnackBarMessage>& current() const { return current_; }
  QString currentText() const { return current_ ? current_->text : QString(); }

  // How much of the window's bottom the message showing covers, in pixels (0: none shows).
  int coveredHeight() const { return covered_; }

signals:
  void messageClosed(const QString& text, SnackBarClosedReason reason);
  // coveredHeight() changed: the window keeps its content above the message, so a page's
  // bottom line (a total, a save button) is never hidden under it.
  void coveredHeightChanged(int height);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void display(SnackBarMessage message);
  void close(SnackBarClosedReason reason, bool showQueued = true);
  void place();
  void setCovered(int height);

  QLabel* text_;
  QPushButton* action_;
  QTimer timer_;
  std::optional<SnackBarMessage> current_;
  std::deque<SnackBarMessage> queue_;
  int covered_ = 0;
};

// Keeps `content`'s items above the message showing on `host`: the layout's bottom margin follows
// coveredHeight(), so a page's bottom line (a total, a save button) is never hidden under it.
void keepContentAboveMessages(SnackBarHost& host, QLayout& content);

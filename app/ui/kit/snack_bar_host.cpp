/*
 * Shows one message at a time along the bottom edge of a window and reports when it closes and how
 * much of the bottom it covers. Both ways in, showMessage() and enqueueMessage(), lead to
 * display(), which stores the message in current_, places the strip and starts the timer. The
 * timer, the action button and closeMessage() meet in close(), which clears current_ and takes up
 * the next message of queue_. current_ decides whether anything is placed or painted.
 */
#include "ui/kit/snack_bar_host.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
// Room around the message for its shadow.
constexpr int kShadowRoom = 8;
constexpr int kMinimumBarHeight = 48;
}  // namespace

SnackBarHost::SnackBarHost(QWidget* window) : QWidget(window), text_(new QLabel(this)), action_(new QPushButton(this)) {
  setObjectName(QStringLiteral("snackBarHost"));
  setAttribute(Qt::WA_TranslucentBackground);
  text_->setObjectName(QStringLiteral("snackBarText"));
  text_->setWordWrap(true);
  QFont font = text_->font();
  font.setPixelSize(theme_metrics::kTextBody);
  text_->setFont(font);
  action_->setObjectName(QStringLiteral("snackBarAction"));
  action_->setFlat(true);
  action_->setCursor(Qt::PointingHandCursor);
  // A click on the action leaves the keyboard focus in the field where the user was typing.
  action_->setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kShadowRoom + 16, kShadowRoom + 6, kShadowRoom + 8, kShadowRoom + 6);
  row->setSpacing(8);
  row->addWidget(text_, 1);
  row->addWidget(action_, 0);
  connect(action_, &QPushButton::clicked, this, [this] {
    if (!current_ || !current_->action) return;
    // Copied out first, because close() resets current_ and destroys the stored function with it.
    // It runs last, so it may show a message of its own.
    std::function<void()> pressed = current_->action->onPressed;
    close(SnackBarClosedReason::Action);
    if (pressed) pressed();
  });
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { close(SnackBarClosedReason::Timeout); });
  // A child is not told when its parent resizes, so the window's events are watched in
  // eventFilter().
  window->installEventFilter(this);
  // Without this the empty strip would appear together with the window.
  hide();
}

SnackBarHost* SnackBarHost::of(const QWidget* context) {
  if (context == nullptr) return nullptr;
  return context->window()->findChild<SnackBarHost*>();
}

void SnackBarHost::showMessage(const QString& text, std::chrono::milliseconds duration) {
  SnackBarMessage message;
  message.text = text;
  message.duration = duration;
  showMessage(message);
}

// The queue is held back while the old message closes; otherwise a waiting message would be
// displayed only to be overwritten at once. It goes on when this message closes.
void SnackBarHost::showMessage(const SnackBarMessage& message) {
  // The one showing goes first, whoever showed it; its timer goes with it.
  close(SnackBarClosedReason::Dismiss, false);
  display(floatingStyle(message));
}

void SnackBarHost::enqueueMessage(const SnackBarMessage& message) {
  if (current_) {
    queue_.push_back(message);
    return;
  }
  display(message);
}

void SnackBarHost::display(SnackBarMessage message) {
  // Stored before anything else, because place() returns early while there is no current message.
  current_ = std::move(message);
  const SnackBarMessage& shown = *current_;
  text_->setText(shown.text);
  QPalette colours = text_->palette();
  colours.setColor(QPalette::WindowText, QColor::fromRgba(theme_colors::kSnackText));
  text_->setPalette(colours);
  action_->setVisible(shown.action.has_value());
  action_->setText(shown.action ? shown.action->label : QString());
  setButtonRole(action_, ButtonRole::snackAction);
  place();
  show();
  // Widgets added to the window after the host would otherwise lie over it.
  raise();
  update();
  // A negative duration counts as 0, which closes the message as soon as the event loop runs
  // again.
  timer_.start(std::max<qint64>(0, shown.duration.count()));
}

void SnackBarHost::closeMessage() { close(SnackBarClosedReason::Dismiss); }

void SnackBarHost::close(SnackBarClosedReason reason, bool showQueued) {
  timer_.stop();
  if (!current_) return;
  const QString text = current_->text;
  // Cleared before the signals go out, so that a slot finds no message showing and can show one
  // itself. The text was copied because messageClosed still needs it.
  current_.reset();
  hide();
  setCovered(0);
  emit messageClosed(text, reason);
  // A slot of messageClosed may have shown a message already.
  if (showQueued && !current_ && !queue_.empty()) {
    SnackBarMessage next = std::move(queue_.front());
    queue_.pop_front();
    display(std::move(next));
  }
}

void SnackBarHost::place() {
  if (!current_ || parentWidget() == nullptr) return;
  const QMargins margin = current_->margin.value_or(QMargins());
  const QRect area = parentWidget()->rect();
  const int width = std::max(0, area.width() - margin.left() - margin.right());
  const int inner = std::max(0, width - layout()->contentsMargins().left() - layout()->contentsMargins().right() -
                                    (action_->isVisible() ? action_->sizeHint().width() + 8 : 0));
  const int textHeight = text_->heightForWidth(inner);
  // A text 20 px high gives the minimum bar of 48 and a widget of 64; one 40 px high gives 68 and
  // 84.
  const int height = std::max(kMinimumBarHeight, textHeight + 28) + 2 * kShadowRoom;
  // The widget reaches 8 px beyond the bar on each side for the shadow. In an 800 x 600 window
  // with margins (16, 0, 16, 16) and a height of 64, it stands at (8, 528) and is 784 wide, so the
  // bar itself ends at 584, 16 above the edge. QRect::bottom() is one less than the true edge,
  // hence the + 1.
  setGeometry(area.left() + margin.left() - kShadowRoom, area.bottom() + 1 - margin.bottom() - height + kShadowRoom,
              width + 2 * kShadowRoom, height);
  // Counted from the widget's top, shadow room included: 64 - 8 + 16 = 72 in the same example.
  setCovered(height - kShadowRoom + margin.bottom());
}

// An unchanged height sends no signal, so a resize that only alters the width does not disturb the
// content's layout.
void SnackBarHost::setCovered(int height) {
  if (height == covered_) return;
  covered_ = height;
  emit coveredHeightChanged(height);
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
  // Only looks at the resize; the event still goes on to the window.
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void SnackBarHost::paintEvent(QPaintEvent*) {
  if (!current_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bar = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
  const double radius = current_->cornerRadius.value_or(0);
  // A soft shadow, deeper with the elevation: a few widening translucent outlines below the bar.
  const int depth = std::clamp(int(current_->elevation.value_or(0)), 0, kShadowRoom);
  // Elevation 6 paints six outlines, the largest first: 3 px wider on each side and 6 px lower,
  // down to half a pixel and 1 px. The clamp to kShadowRoom keeps them inside the widget.
  for (int i = depth; i > 0; --i) {
    QPainterPath shadow;
    shadow.addRoundedRect(bar.adjusted(-i / 2.0, 0, i / 2.0, i), radius + i / 2.0, radius + i / 2.0);
    painter.fillPath(shadow, QColor::fromRgba(theme_colors::kSnackShadow));
  }
  QPainterPath shape;
  shape.addRoundedRect(bar, radius, radius);
  painter.fillPath(shape, current_->background.value_or(QColor::fromRgba(theme_colors::kSnackBackground)));
}

// The bottom margin is replaced, not added to, so it returns to 0 when the message closes. A
// message already showing has no effect until the height next changes. The layout is the
// connection's context, so the connection ends with it and the captured reference is not used
// afterwards.
void keepContentAboveMessages(SnackBarHost& host, QLayout& content) {
  QObject::connect(&host, &SnackBarHost::coveredHeightChanged, &content, [&content](int height) {
    const QMargins margins = content.contentsMargins();
    content.setContentsMargins(margins.left(), margins.top(), margins.right(), height);
  });
}

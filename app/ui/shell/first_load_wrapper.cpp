/*
 * Stacks a loading overlay over the real page, so the page gets its size and its first layout
 * while nobody sees it. The child's first Show or Resize event, caught by the event filter, starts
 * finishLoading() once. After two waits that coroutine removes the filter and the opacity effect,
 * hides the overlay, makes the child current and emits loaded(). A request to leave is passed on
 * to the child when it is itself a Page.
 */
#include "ui/shell/first_load_wrapper.h"

#include "async/awaiters.h"
#include "async/spawn.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/access/busy_spinner.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
}

FirstLoadWrapper::FirstLoadWrapper(const QString& pageKey, QWidget* child, UiMotion motion,
                                   std::function<void()> closeRoute, QWidget* parent)
    : Page(parent), child_(child), motion_(motion), hidden_(new QGraphicsOpacityEffect(child)) {
  setObjectName(QStringLiteral("firstLoadWrapper"));
  auto* stack = new QStackedLayout(this);
  // StackAll keeps both widgets shown, so the child is laid out behind the overlay; the default
  // mode would hide the one that is not current.
  stack->setStackingMode(QStackedLayout::StackAll);
  overlay_ = makeOverlay(ModuleRoutes::firstLoadTitle(pageKey), std::move(closeRoute));
  stack->addWidget(overlay_);
  // Opacity 0 instead of hide(): a hidden widget would not get the Show event that eventFilter()
  // waits for.
  hidden_->setOpacity(0);
  // The child takes ownership of the effect. Clearing it in finishLoading() deletes the object, so
  // hidden_ is not to be used after that.
  child_->setGraphicsEffect(hidden_);
  child_->installEventFilter(this);
  stack->addWidget(child_);
  stack->setCurrentWidget(overlay_);
}

QWidget* FirstLoadWrapper::makeOverlay(const QString& title, std::function<void()> closeRoute) {
  auto* overlay = new QWidget(this);
  overlay->setObjectName(QStringLiteral("firstLoadOverlay"));
  setSurfaceRole(overlay, SurfaceRole::page);
  auto* column = new QVBoxLayout(overlay);
  column->setContentsMargins(0, 0, 0, 0);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  auto* back = new QToolButton(overlay);
  back->setObjectName(QStringLiteral("firstLoadBack"));
  back->setIcon(Icons::icon(QStringLiteral("arrow_back"), QColor(theme_colors::kHeadingText)));
  back->setIconSize(QSize(24, 24));
  back->setAutoRaise(true);
  back->setFixedSize(48, 48);
  pressOnEnter(back);
  setButtonRole(back, ButtonRole::appBarIcon);
  connect(back, &QToolButton::clicked, this, [closeRoute = std::move(closeRoute)] { closeRoute(); });
  auto* heading = new QLabel(title, overlay);
  heading->setObjectName(QStringLiteral("firstLoadTitle"));
  setTextRole(heading, TextRole::pageHeading);
  bar->addWidget(back);
  bar->addWidget(heading);
  bar->addStretch();
  column->addLayout(bar);

  // This stretch and the one after the text share the free height, which centres the spinner and
  // the message below the bar.
  column->addStretch();
  column->addWidget(new BusySpinner(QColor(theme_colors::kAccent), 50, overlay), 0, Qt::AlignHCenter);
  column->addSpacing(20);
  auto* loading = new QLabel(QStringLiteral("Loading ") + title + QStringLiteral("..."), overlay);
  loading->setObjectName(QStringLiteral("firstLoadMessage"));
  setTextRole(loading, TextRole::loadingMessage);
  column->addWidget(loading, 0, Qt::AlignHCenter);
  column->addStretch();
  return overlay;
}

bool FirstLoadWrapper::eventFilter(QObject* watched, QEvent* event) {
  // The page's first layout: it has been shown and given its size.
  if (watched == child_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) onChildBuilt();
  return Page::eventFilter(watched, event);
}

void FirstLoadWrapper::onChildBuilt() {
  // Show and Resize can both arrive, and more than once; only the first starts the wait.
  if (builtOnce_) return;
  builtOnce_ = true;
  spawn([this]() -> Task<> { co_await finishLoading(); });
}

Task<> FirstLoadWrapper::finishLoading() {
  // One frame, then the short pause; the wrapper closed meanwhile ends the wait silently.
  co_await delay(std::chrono::milliseconds(0), this);
  co_await motion_.pause(std::chrono::milliseconds(50), this);
  isLoading_ = false;
  child_->removeEventFilter(this);
  child_->setGraphicsEffect(nullptr);
  overlay_->hide();
  // The cast holds because the constructor installs a QStackedLayout as this widget's layout.
  static_cast<QStackedLayout*>(layout())->setCurrentWidget(child_);
  emit loaded();
}

// A child that is not a Page has no say in leaving, so the answer is yes at once.
Task<bool> FirstLoadWrapper::maybeLeave() {
  if (auto* page = qobject_cast<Page*>(child_)) co_return co_await page->maybeLeave();
  co_return true;
}

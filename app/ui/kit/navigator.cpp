/*
 * Keeps pages and overlays as entries in four lists and moves each entry on as its widget is
 * shown, leaves and is released. adopt() makes an entry and enterTop() fades a page in; a popped
 * page passes through fadingOut_ when its exit takes time, a replaced one through lingering_, and
 * both end in release(). Each entry shares a Completion with the Task given to the caller. A push,
 * pop or replacement first finishes the page still entering, so at most one is entering. Widgets
 * destroyed from outside are caught by forget(), which tidies the lists and the focus.
 */
#include "ui/kit/navigator.h"

#include "async/signal_awaiter.h"
#include "async/spawn.h"
#include "platform/memory_tuning.h"
#include "ui/kit/fade.h"
#include "ui/kit/page.h"

#include <QApplication>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

struct Navigator::Completion {
  OneShotEvent done;
  QVariant result;

  // The first value wins: a page popped with a result keeps it if the entry is completed again.
  // The result is stored before the event fires, since a waiter reads it as soon as it resumes.
  void complete(QVariant value) {
    if (done.fired()) return;
    result = std::move(value);
    done.fire();
  }
};

namespace {
// A QPointer may already be null when destroyed() arrives, so a null one counts as holding the
// object that is going.
bool holds(const QPointer<QWidget>& pointer, const QObject* object) {
  return pointer.isNull() || pointer.data() == object;
}
}  // namespace

Navigator::Navigator(UiMotion motion, QWidget* parent)
    : QWidget(parent), motion_(motion), pageLayer_(new QWidget(this)) {
  pageLayer_->setGeometry(rect());
  // The shortcuts belong to the navigator and not to the page layer: Qt does not activate a
  // shortcut whose parent widget is disabled, and the page layer is disabled while an overlay is
  // up.
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &Navigator::requestBack);
  }
}

Navigator::~Navigator() {
  // Runs before the children are deleted: every waiting push hears the end, and pages the
  // callers keep are handed back before the widget tree takes them down.
  std::vector<Entry> all;
  // The lists are emptied before any completion fires, so code resumed by one finds no
  // half-dismantled stack.
  for (auto* list : {&pages_, &overlays_, &fadingOut_, &lingering_}) {
    std::move(list->begin(), list->end(), std::back_inserter(all));
    list->clear();
  }
  for (Entry& entry : all) {
    disconnect(entry.destroyedConnection);
    if (entry.completion) entry.completion->complete(QVariant());
    if (entry.widget && entry.ownership == PageOwnership::Caller) {
      entry.widget->hide();
      entry.widget->setEnabled(true);
      entry.widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
      entry.widget->setParent(nullptr);
    }
  }
}

Navigator::Entry Navigator::adopt(QWidget* widget, QWidget* layer, PageTransition transition, PageOwnership ownership) {
  if (widget == nullptr) throw std::invalid_argument("Navigator: no widget given");
  // contains() looks at the stack and the overlays alone, so a page that is still leaving passes
  // here and is taken out of its list below.
  if (contains(widget)) throw std::logic_error("Navigator: the widget is already shown");
  // A kept page shown again while it is still leaving: it stays, its leaving ends here.
  for (auto* list : {&fadingOut_, &lingering_}) {
    auto it = std::find_if(list->begin(), list->end(), [widget](const Entry& e) { return e.widget == widget; });
    if (it == list->end()) continue;
    disconnect(it->destroyedConnection);
    list->erase(it);
  }
  // This comes after the erase: should it run the callback of a fade-out, the callback finds no
  // entry and does not release the page now being shown.
  fade::finish(widget);
  widget->setParent(layer);
  widget->setGeometry(layer->rect());
  widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  Entry entry;
  entry.widget = widget;
  entry.ownership = ownership;
  entry.transition = transition;
  entry.completion = std::make_shared<Completion>();
  entry.destroyedConnection = connect(widget, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
  return entry;
}

// Static, with its own share of the completion, so it can finish after the entry or the navigator
// is gone.
Task<QVariant> Navigator::resultOf(std::shared_ptr<Completion> completion) {
  co_await completion->done.wait();
  co_return completion->result;
}

Task<QVariant> Navigator::push(QWidget* page, PageTransition transition, PageOwnership ownership) {
  finishEntering();
  Entry entry = adopt(page, pageLayer_, transition, ownership);
  std::shared_ptr<Completion> completion = entry.completion;
  pages_.push_back(std::move(entry));
  enterTop(transition.enter);
  emit topChanged(top());
  return resultOf(std::move(completion));
}

bool Navigator::pop(QVariant result) {
  if (pages_.size() <= 1) return false;
  finishEntering();
  // The entry is off the stack before its push completes, so code that resumes at once sees the
  // new top.
  Entry entry = std::move(pages_.back());
  pages_.pop_back();
  entry.completion->complete(std::move(result));
  updatePages();
  focusTop();
  const auto duration = entry.transition.exit;
  fadeOut(std::move(entry), duration);
  emit topChanged(top());
  return true;
}

Task<QVariant> Navigator::replace(QWidget* page, PageTransition transition, PageOwnership ownership) {
  if (pages_.empty()) return push(page, transition, ownership);
  finishEntering();
  // adopt() may throw, so it comes before the stack is touched.
  Entry entry = adopt(page, pageLayer_, transition, ownership);
  std::shared_ptr<Completion> completion = entry.completion;
  Entry replaced = std::move(pages_.back());
  pages_.back() = std::move(entry);
  replaced.completion->complete(QVariant());
  linger(std::move(replaced));
  enterTop(transition.enter);
  emit topChanged(top());
  return resultOf(std::move(completion));
}

Task<QVariant> Navigator::pushAndRemoveAll(QWidget* page, PageTransition transition, PageOwnership ownership) {
  finishEntering();
  Entry entry = adopt(page, pageLayer_, transition, ownership);
  std::shared_ptr<Completion> completion = entry.completion;
  // From a stack of A, B and C, C lingers under the entering page while A and B are released at
  // once.
  std::vector<Entry> removed = std::exchange(pages_, {});
  pages_.push_back(std::move(entry));
  for (Entry& old : removed) old.completion->complete(QVariant());
  // Only the page that was on top is seen under the entering one.
  if (!removed.empty()) {
    linger(std::move(removed.back()));
    removed.pop_back();
  }
  for (Entry& old : removed) release(old);
  enterTop(transition.enter);
  emit topChanged(top());
  return resultOf(std::move(completion));
}

void Navigator::enterTop(std::chrono::milliseconds enter) {
  QWidget* page = pages_.back().widget;
  // Set before updatePages(), which keeps the page below visible only while the top one is
  // entering.
  entering_ = page;
  page->show();
  page->raise();
  updatePages();
  focusTop();
  QPointer<Navigator> self(this);
  fade::start(page, 0.0, 1.0, motion_.duration(enter), [self, page] {
    if (!self) return;
    if (self->entering_ == page) self->entering_ = nullptr;
    self->releaseLingering();
    self->updatePages();
  });
}

// Clears and releases here as well as in the fade's callback, so the state is settled whether or
// not fade::finish() runs that callback.
void Navigator::finishEntering() {
  if (entering_) fade::finish(entering_);
  entering_ = nullptr;
  releaseLingering();
}

void Navigator::fadeOut(Entry entry, std::chrono::milliseconds duration) {
  if (!entry.widget) return;
  duration = motion_.duration(duration);
  if (duration.count() <= 0) {
    release(entry);
    return;
  }
  QWidget* page = entry.widget;
  page->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  page->raise();
  fadingOut_.push_back(std::move(entry));
  QPointer<Navigator> self(this);
  fade::start(page, 1.0, 0.0, duration, [self, page] {
    if (!self) return;
    auto& list = self->fadingOut_;
    // Looked up again because the entry may have left the list, for instance when adopt() took the
    // page back.
    auto it = std::find_if(list.begin(), list.end(), [page](const Entry& e) { return e.widget == page; });
    if (it == list.end()) return;
    Entry done = std::move(*it);
    list.erase(it);
    self->release(done);
  });
}

void Navigator::linger(Entry entry) {
  if (!entry.widget) return;
  entry.widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  lingering_.push_back(std::move(entry));
}

void Navigator::releaseLingering() {
  for (Entry& entry : std::exchange(lingering_, {})) release(entry);
}

void Navigator::release(Entry& entry) {
  // From here on the widget's end is expected, so forget() must not hear of it.
  disconnect(entry.destroyedConnection);
  QWidget* widget = entry.widget;
  if (widget == nullptr) return;
  widget->hide();
  widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  widget->setEnabled(true);
  if (entry.ownership == PageOwnership::Navigator) {
    // Later, from the event loop: the page may be the one that asked to be popped.
    widget->deleteLater();
    // Once it is gone, the memory it built its lists in goes back to the system: a page left
    // keeps nothing (the heap would otherwise hold on to it).
    connect(widget, &QObject::destroyed, this, [this] {
      // destroyed() is emitted from inside the destructor, before the widget's own memory is
      // freed; the zero timer waits until the delete is over. The depth is read then, so a page
      // pushed over the root meanwhile holds the signal back.
      QTimer::singleShot(0, this, [this] {
        if (depth() == 1) emit backToFirstPage();
        releaseFreeMemory();
      });
    });
  } else {
    widget->setParent(nullptr);
  }
}

void Navigator::updatePages() {
  // With three pages and the third entering, index 1 satisfies 1 + 2 == 3 and stays visible under
  // it; once entering_ is cleared only index 2 is shown.
  const bool belowIsSeen = !pages_.empty() && entering_ && entering_ == pages_.back().widget;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    QWidget* page = pages_[i].widget;
    if (page == nullptr) continue;
    const bool isTop = i + 1 == pages_.size();
    const bool isBelowEntering = belowIsSeen && i + 2 == pages_.size();
    page->setVisible(isTop || isBelowEntering);
  }
}

void Navigator::focusTop() {
  // An overlay keeps the keyboard, so a page change beneath it moves no focus.
  if (!overlays_.empty() || pages_.empty() || pages_.back().widget == nullptr) return;
  QWidget* page = pages_.back().widget;
  QWidget* last = page->focusWidget();
  (last ? last : page)->setFocus();
}

Task<QVariant> Navigator::showOverlay(QWidget* overlay, PageOwnership ownership) {
  // Remembered for the first overlay only, and before updateOverlayBlocking() disables the page
  // layer, which takes the focus from the widget.
  if (overlays_.empty()) {
    QWidget* focused = QApplication::focusWidget();
    focusBeforeOverlays_ = focused && pageLayer_->isAncestorOf(focused) ? focused : nullptr;
  }
  // The parent is the navigator and not the page layer, so disabling the layer leaves the overlay
  // usable.
  Entry entry = adopt(overlay, this, PageTransition::none(), ownership);
  std::shared_ptr<Completion> completion = entry.completion;
  overlays_.push_back(std::move(entry));
  overlay->show();
  overlay->raise();
  updateOverlayBlocking();
  emit overlaysChanged();
  return resultOf(std::move(completion));
}

bool Navigator::closeOverlay(QWidget* overlay, QVariant result) {
  auto it = std::find_if(overlays_.begin(), overlays_.end(), [overlay](const Entry& e) { return e.widget == overlay; });
  // A null argument would match an entry whose widget is gone, so it is refused.
  if (it == overlays_.end() || overlay == nullptr) return false;
  Entry entry = std::move(*it);
  overlays_.erase(it);
  entry.completion->complete(std::move(result));
  release(entry);
  updateOverlayBlocking();
  emit overlaysChanged();
  return true;
}

void Navigator::updateOverlayBlocking() {
  // Enabling comes before any setFocus() below, as a disabled widget cannot take the focus. With
  // overlays A, B and C only C is enabled; closing C enables B.
  pageLayer_->setEnabled(overlays_.empty());
  for (std::size_t i = 0; i < overlays_.size(); ++i) {
    if (overlays_[i].widget) overlays_[i].widget->setEnabled(i + 1 == overlays_.size());
  }
  if (!overlays_.empty()) {
    QWidget* overlay = overlays_.back().widget;
    if (overlay == nullptr) return;
    QWidget* last = overlay->focusWidget();
    (last ? last : overlay)->setFocus();
    return;
  }
  // The remembered widget may sit on a page that was hidden meanwhile; then the top page gets the
  // focus.
  if (focusBeforeOverlays_ && focusBeforeOverlays_->isVisible()) {
    focusBeforeOverlays_->setFocus();
    focusBeforeOverlays_ = nullptr;
  } else {
    focusTop();
  }
}

void Navigator::forget(const QObject* destroyed) {
  const bool topGone = !pages_.empty() && holds(pages_.back().widget, destroyed);
  bool overlayGone = false;
  for (auto* list : {&pages_, &overlays_, &fadingOut_, &lingering_}) {
    auto gone = std::stable_partition(list->begin(), list->end(),
                                      [destroyed](const Entry& e) { return !holds(e.widget, destroyed); });
    for (auto it = gone; it != list->end(); ++it) {
      if (it->completion) it->completion->complete(QVariant());
      overlayGone = overlayGone || list == &overlays_;
    }
    list->erase(gone, list->end());
  }
  // entering_ is null when the entering page itself was destroyed; the page kept under it is then
  // let go here, without waiting for the fade's callback.
  if (!entering_) releaseLingering();
  updatePages();
  if (overlayGone) {
    updateOverlayBlocking();
    emit overlaysChanged();
  }
  if (topGone) {
    focusTop();
    emit topChanged(top());
  }
}

Task<bool> Navigator::back() {
  if (backRunning_) co_return true;
  QWidget* asked = nullptr;
  if (!overlays_.empty()) {
    asked = overlays_.back().widget;
  } else if (pages_.size() > 1) {
    asked = pages_.back().widget;
  }
  if (asked == nullptr) co_return false;

  // Cleared however this ends, even when the asked page is destroyed while it decides.
  struct Running {
    QPointer<Navigator> navigator;
    explicit Running(Navigator* n) : navigator(n) { n->backRunning_ = true; }
    ~Running() {
      if (navigator) navigator->backRunning_ = false;
    }
  } running(this);
  // The wait below can outlast both the page and the navigator, so each is held by a QPointer and
  // checked afterwards, and the navigator is then reached through `self`, not `this`.
  QPointer<QWidget> widget(asked);
  const bool isOverlay = !overlays_.empty();

  bool mayLeave = true;
  if (auto* page = qobject_cast<Page*>(asked)) mayLeave = co_await page->maybeLeave();
  Navigator* self = running.navigator;
  if (self == nullptr || widget == nullptr || !mayLeave) co_return true;
  if (isOverlay) {
    self->closeOverlay(widget);
  } else if (self->overlays_.empty() && self->top() == widget) {
    // Only the page that was asked, and only while nothing has come over it meanwhile.
    self->pop();
  }
  co_return true;
}

// A signal handler cannot wait, so the request runs on its own and its answer is dropped.
void Navigator::requestBack() { spawn(back()); }

QWidget* Navigator::top() const { return pages_.empty() ? nullptr : pages_.back().widget.data(); }
int Navigator::depth() const { return int(pages_.size()); }
QWidget* Navigator::topOverlay() const { return overlays_.empty() ? nullptr : overlays_.back().widget.data(); }
int Navigator::overlayCount() const { return int(overlays_.size()); }

bool Navigator::contains(const QWidget* widget) const {
  if (widget == nullptr) return false;
  auto has = [widget](const std::vector<Entry>& list) {
    return std::any_of(list.begin(), list.end(), [widget](const Entry& e) { return e.widget == widget; });
  };
  return has(pages_) || has(overlays_);
}

void Navigator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages these widgets, so each gets its size here, those still fading out or
  // lingering included because they are still drawn.
  pageLayer_->setGeometry(rect());
  for (auto* list : {&pages_, &fadingOut_, &lingering_}) {
    for (const Entry& entry : *list) {
      if (entry.widget) entry.widget->setGeometry(pageLayer_->rect());
    }
  }
  for (const Entry& entry : overlays_) {
    if (entry.widget) entry.widget->setGeometry(rect());
  }
}

#pragma once

// moc of Qt 6.4 cannot parse the standard <concepts> header that the coroutine code pulls in;
// it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "ui/kit/page_transition.h"
#include "ui/kit/ui_motion.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

// The stack of pages that fills the main window, with overlays above it.
//
//   QVariant result = co_await navigator.push(new SaleFormPage(...), PageTransition::none());
//   ... in the page:  navigator.pop(true);
//
// Pages
// - push() shows the page at once, on top of the stack; its Task only waits for the page's
//   result and may be dropped when the caller wants none. The Task completes with the value
//   given to pop(), or with an invalid QVariant when the page left the stack any other way
//   (replaced, removed by pushAndRemoveAll, deleted, or the navigator destroyed).
// - The first page pushed is the root; pop() and Back never remove the last page, only
//   replace() and pushAndRemoveAll() do.
// - Ownership (PageOwnership): by default the navigator deletes a page once it has left the
//   stack; a caller that keeps a page (a cache of module pages) gets it back hidden and without
//   a parent, and may push the same widget again.
// - Transitions: the entering page fades in over the transition's `enter`, the page below
//   staying visible under it; a popped page fades out over its `exit` above the page that is
//   now on top. A page that is leaving takes no input. With motion off all of it is instant.
//
// Overlays
// - showOverlay() puts a widget over every page and over earlier overlays (the lock screen, a
//   preview) until closeOverlay(). The top overlay has the keyboard; everything below it is
//   disabled, so it takes no clicks, keys or focus. Closing the last overlay gives the focus
//   back to the widget that had it.
//
// Back (Esc, Alt+Left in the window, or back() from the host)
// - With an overlay up, the top overlay alone is asked: a Page overlay through maybeLeave(),
//   any other widget is closed with no result. Otherwise the top page is asked through
//   maybeLeave() and popped with no result when it agrees. The root page is never popped.
// - One Back runs at a time; a Back while one is still asking is taken and ignored.
//
// UI thread only.
class Navigator : public QWidget {
  Q_OBJECT

public:
  explicit Navigator(UiMotion motion, QWidget* parent = nullptr);
  ~Navigator() override;

  Task<QVariant> push(QWidget* page, PageTransition transition = PageTransition::none(),
                      PageOwnership ownership = PageOwnership::Navigator);
  // Removes the top page, completing its push with `result`; false (and nothing done) when the
  // top page is the root.
  bool pop(QVariant result = QVariant());
  // Puts `page` in place of the top page (the root, when it is the only one); the replaced
  // page's push completes with no result. With an empty stack it is a push.
  Task<QVariant> replace(QWidget* page, PageTransition transition = PageTransition::none(),
                         PageOwnership ownership = PageOwnership::Navigator);
  // Pushes `page` in place of every page on the stack: it becomes the root. Every removed page's
  // push completes with no result.
  Task<QVariant> pushAndRemoveAll(QWidget* page, PageTransition transition = PageTransition::none(),
                                  PageOwnership ownership = PageOwnership::Navigator);

  Task<QVariant> showOverlay(QWidget* overlay, PageOwnership ownership = PageOwnership::Navigator);
  // Removes `overlay` (not only the top one), completing its showOverlay with `result`; false
  // when it is not shown.
  bool closeOverlay(QWidget* overlay, QVariant result = QVariant());

  // The back request (see above): true when it was taken (an overlay or a page above the root
  // was there to ask, whatever the answer), false when only the root page is shown, so that the
  // host may do its default.
  Task<bool> back();

  // Where a page to be pushed is best made: a page made inside its final parent is styled once,
  // where one made without a parent is styled again, every widget of it, when the push adopts it.
  // It stays hidden until pushed.
  QWidget* pageParent() const { return pageLayer_; }
  QWidget* top() const;
  int depth() const;
  QWidget* topOverlay() const;
  int overlayCount() const;
  // True while `widget` is on the stack or shown as an overlay.
  bool contains(const QWidget* widget) const;

signals:
  // The top page changed (push, pop, replace, removal); nullptr when the stack became empty.
  void topChanged(QWidget* top);
  // An overlay was shown or closed.
  void overlaysChanged();
  // The pages pushed over the first one were left and are gone: what they built may go too.
  // Told just before their memory goes back to the system.
  void backToFirstPage();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Completion;
  struct Entry {
    QPointer<QWidget> widget;
    PageOwnership ownership = PageOwnership::Navigator;
    PageTransition transition;
    std::shared_ptr<Completion> completion;
    QMetaObject::Connection destroyedConnection;
  };

  Entry adopt(QWidget* widget, QWidget* layer, PageTransition transition, PageOwnership ownership);
  static Task<QVariant> resultOf(std::shared_ptr<Completion> completion);
  // Shows the new top page, fading it in over `enter` above the page below.
  void enterTop(std::chrono::milliseconds enter);
  void finishEntering();
  // A popped page: faded out above the new top over `fadeOut`, then released.
  void fadeOut(Entry entry, std::chrono::milliseconds duration);
  // A replaced page: stays drawn under the entering page until it is in, then released.
  void linger(Entry entry);
  void releaseLingering();
  void release(Entry& entry);
  void updatePages();
  void focusTop();
  void updateOverlayBlocking();
  void forget(const QObject* destroyed);
  void requestBack();

  UiMotion motion_;
  QWidget* pageLayer_;
  std::vector<Entry> pages_;
  std::vector<Entry> overlays_;
  // Pages off the stack that are still drawn: fading out, or under the page fading in.
  std::vector<Entry> fadingOut_;
  std::vector<Entry> lingering_;
  QPointer<QWidget> entering_;
  QPointer<QWidget> focusBeforeOverlays_;
  bool backRunning_ = false;
};

#pragma once

// A module page on its first opening: the page is built and laid out unseen under a loading
// overlay (the page's title, a spinner and "Loading <title>..."), which goes away one frame and
// 50 ms after the page's first layout. The overlay's back arrow closes the route.

#include "ui/kit/page.h"
#include "ui/kit/ui_motion.h"

#include <QString>
#include <functional>

class QGraphicsOpacityEffect;

class FirstLoadWrapper : public Page {
  Q_OBJECT

public:
  // `closeRoute` removes the wrapper's route (its back arrow).
  FirstLoadWrapper(const QString& pageKey, QWidget* child, UiMotion motion, std::function<void()> closeRoute,
                   QWidget* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  QWidget* child() const { return child_; }
  Task<bool> maybeLeave() override;

signals:
  void loaded();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void onChildBuilt();
  Task<> finishLoading();
  QWidget* makeOverlay(const QString& title, std::function<void()> closeRoute);

  QWidget* child_;
  UiMotion motion_;
  QGraphicsOpacityEffect* hidden_;
  QWidget* overlay_;
  bool isLoading_ = true;
  bool builtOnce_ = false;
};

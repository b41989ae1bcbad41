#pragma once

// A dialog that stands as a panel along its window's right edge. The dialog covers the window
// and dims it (black at 54 %); the panel, a child of the dialog, takes the full height and a
// width that follows the window's, with its left corners rounded. It slides in from the right
// edge when the dialog shows and out again when asked to, before the dialog ends. A click on the
// dimmed part is reported, not acted on: the dialog decides what a click beside it means (a close
// request that may ask first). With motion off both slides are instant.
//
//   auto* side = new SidePanel(*this, *panel, [](int window) { return window / 2; }, motion);
//   connect(side, &SidePanel::backdropClicked, this, [this] { spawn(requestClose()); });
//   ... side->slideOut([this] { done(code); });

#include "ui/kit/ui_motion.h"

#include <QObject>
#include <QRect>
#include <functional>

class QDialog;
class QVariantAnimation;
class QWidget;

class SidePanel : public QObject {
  Q_OBJECT

public:
  // `panel` must be a child of `dialog`; `widthFor` gives the panel's width at the dialog's width.
  // Call before the dialog first shows (the dialog's backdrop is translucent).
  SidePanel(QDialog& dialog, QWidget& panel, std::function<int(int)> widthFor, UiMotion motion);

  // Sizes the panel to the dialog (the dialog's resizes do it too; a hidden dialog has none).
  void layOut();
  // Slides the panel out of sight, then calls `done`.
  void slideOut(std::function<void()> done);
  bool isSliding() const;
  // The panel's place once it is in, in the dialog.
  QRect restingGeometry() const;

  // The backdrop's colour.
  static QColor scrim();

signals:
  // A press and release on the dimmed part beside the panel.
  void backdropClicked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void slide(int toX, std::function<void()> finished);
  void paintBackdrop();

  QDialog& dialog_;
  QWidget& panel_;
  std::function<int(int)> widthFor_;
  UiMotion motion_;
  QVariantAnimation* animation_;
  // What the running slide calls when it ends.
  QMetaObject::Connection finished_;
  bool pressedBeside_ = false;
};

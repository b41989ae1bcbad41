#include "ui/kit/dialog_fit.h"

#include <QDialog>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Moves the dialog's laid-out content into a scroll area that fills the dialog. The widgets keep
// their layout (a widget may take another widget's layout over), so nothing else changes.
void scrollDialogContent(QDialog& dialog, QLayout& layout) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("dialogContent"));
  content->setLayout(&layout);
  auto* scroll = new QScrollArea(&dialog);
  scroll->setObjectName(QStringLiteral("dialogScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The dialog's own ground shows through: the content sits on it as before.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(&dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
}

}  // namespace

void fitDialogInto(QDialog& dialog, const QRect& room) {
  if (room.isEmpty()) return;
  dialog.ensurePolished();
  if (QLayout* layout = dialog.layout()) {
    layout->activate();
    const QSize least = layout->totalMinimumSize();
    if (least.height() > room.height() || least.width() > room.width()) scrollDialogContent(dialog, *layout);
  }
  dialog.setMaximumSize(dialog.maximumSize().boundedTo(room.size()));
  // A size the dialog chose for itself is kept where it fits; otherwise its preferred size.
  const QSize wanted = dialog.testAttribute(Qt::WA_Resized) ? dialog.size() : dialog.sizeHint();
  dialog.resize(wanted.boundedTo(room.size()).expandedTo(dialog.minimumSize()));
}

QRect dialogRoom(const QWidget* anchor, const QDialog& dialog) {
  const QScreen* screen = anchor != nullptr ? anchor->screen() : dialog.screen();
  if (screen == nullptr) return {};
  QRect room = screen->availableGeometry();
  if (anchor != nullptr) {
    if (const QWindow* window = anchor->window()->windowHandle()) room = room.marginsRemoved(window->frameMargins());
  }
  return room;
}

#pragma once

// Every dialog fits the screen it opens on (DialogPresenter applies this to each one it opens):
// it is no larger than the room there, so its buttons are never off the screen, and when its
// content cannot shrink that far, the content scrolls inside the dialog.

#include <QRect>

class QDialog;
class QWidget;

// Makes `dialog` fit `room` (the space its window may take, frame excluded).
void fitDialogInto(QDialog& dialog, const QRect& room);

// The room for a dialog opened over `anchor` (or, without one, on the dialog's own screen): that
// screen's available area, less the window frame the anchor's window wears.
QRect dialogRoom(const QWidget* anchor, const QDialog& dialog);

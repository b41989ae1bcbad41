#pragma once

// Saves a picture (a receipt, an out pass) as a JPEG file where the user chooses: a save dialog
// offering `baseName` + ".jpg" as "JPEG Image" (*.jpg *.jpeg), then the file written whole,
// replacing any file there. It answers true when the file was written, false when the user
// cancelled, chose no path, or the picture could not be encoded or written; it shows nothing
// itself, so the caller says what happened.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QImage>
#include <QString>

class DialogPresenter;
class QWidget;

Task<bool> saveJpegAs(DialogPresenter& dialogs, QWidget* parent, QImage image, QString baseName);

#pragma once

// The update dialog's content, drawn from the values it is given: header with the version chip,
// release notes, progress while updating, the error box and the buttons. Refreshing updates the
// widgets in place.

#include "remote/update/update_info.h"

#include <QString>
#include <QWidget>
#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

struct UpdateDialogView {
  UpdateInfo info = {};
  // "" until the installed version is known.
  QString currentVersion = {};
  double progress = 0;
  QString status = {};
  bool isUpdating = false;
  std::optional<QString> error = std::nullopt;
};

class UpdateDialogBody : public QWidget {
  Q_OBJECT

public:
  explicit UpdateDialogBody(QWidget* parent = nullptr);

  void refresh(const UpdateDialogView& view);

  // "v1.2.3  →  v1.3.0"
  static QString versionChipText(const QString& currentVersion, const QString& newVersion);

signals:
  void updatePressed();
  void laterPressed();

private:
  // The body's parts below the header, top to bottom.
  void addNotes(QVBoxLayout* layout);
  QWidget* buildProgress();
  QFrame* buildErrorBox();
  QHBoxLayout* buildButtons();

  QLabel* chip_;
  QLabel* notesLabel_;
  QScrollArea* notesBox_;
  QLabel* notes_;
  QLabel* defaultNotes_;
  QWidget* progressRow_;
  QLabel* status_;
  QLabel* percent_;
  QProgressBar* bar_;
  QFrame* errorBox_;
  QLabel* errorText_;
  QPushButton* later_;
  QPushButton* update_;
};

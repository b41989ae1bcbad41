#pragma once

// The receipt stamp card: the stamp in use (80 × 80, covering its box) with a line saying it goes
// on every receipt, or a line saying there is none; and Create Stamp (the designer), Upload or
// Change Stamp (a picture file) and Remove. A save keeps the stamp on this device at once and
// uploads it for a signed-in owner, then says how far it got. The buttons stand in one row when
// the card is at least 460 wide, else stacked; all are disabled while a save runs and without the
// right to edit settings. The card follows the stamp setting as it changes.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "flows/stamp_saver.h"
#include "ui/kit/page_services.h"
#include "ui/kit/ui_motion.h"
#include "ui/kit/settings_card.h"

#include <QPointer>

class QBoxLayout;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class StampDesigner;
class StampImage;

class StampSection : public SettingsCard {
  Q_OBJECT

public:
  // `motion` decides whether the designer's panel slides.
  StampSection(PageServices services, StampSaver& stamps, UiMotion motion, QWidget* parent = nullptr);

  void setChangeable(bool changeable);
  bool isBusy() const { return busy_; }

  StampImage* stampImage() const { return image_; }
  QLabel* line() const { return line_; }
  QPushButton* createButton() const { return create_; }
  QPushButton* uploadButton() const { return upload_; }
  QPushButton* removeButton() const { return remove_; }
  // The designer while it is open.
  StampDesigner* designer() const;

  Task<> createStamp();
  Task<> pickAndUploadStamp();
  Task<> removeStamp();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void showStamp();
  void applyState();
  void report(StampSaveResult result);
  // Runs `step` with the buttons disabled; `failurePrefix` (empty: none) reports a failure.
  Task<> busyWith(Task<> step, QString failurePrefix);

  PageServices s_;
  StampSaver& stamps_;
  UiMotion motion_;
  QNetworkAccessManager* network_;
  bool changeable_ = false;
  bool busy_ = false;
  QWidget* stampRow_;
  StampImage* image_ = nullptr;
  QLabel* line_;
  QBoxLayout* buttons_;
  QPushButton* create_;
  QPushButton* upload_;
  QPushButton* remove_;
  QPointer<StampDesigner> designer_;
};

#pragma once

// The designer's scrolling form: the four texts (24 characters each) and the quick words, the
// template tiles, the ink swatches and the two switches. Every change is handed on at once as the
// whole new design, so the preview follows each keystroke; showDesign brings the form in step
// with a design without announcing it.

#include "documents/stamp_painter.h"

#include <QList>
#include <functional>
#include <QScrollArea>

class QLineEdit;
class QVBoxLayout;
class QPushButton;
class SettingsSwitch;
class StampColorSwatch;
class StampTemplateTile;

class StampDesignerForm : public QScrollArea {
  Q_OBJECT

public:
  explicit StampDesignerForm(QWidget* parent = nullptr);

  // The form's rules for the application's sheet.
  static QString sheetRules();

  void showDesign(const StampDesign& design, const StampFonts& fonts);
  void setEditable(bool editable);

  QLineEdit* centerField() const { return center_; }
  QLineEdit* topField() const { return top_; }
  QLineEdit* bottomField() const { return bottom_; }
  QLineEdit* subField() const { return sub_; }
  const QList<QPushButton*>& quickWords() const { return quickWords_; }
  const QList<StampTemplateTile*>& templateTiles() const { return tiles_; }
  const QList<StampColorSwatch*>& swatches() const { return swatches_; }
  SettingsSwitch* starsSwitch() const { return stars_; }
  SettingsSwitch* distressedSwitch() const { return distressed_; }

signals:
  void edited(const StampDesign& design);

private:
  QLineEdit* addTextField(const QString& label, QString StampDesign::*text);
  QWidget* makeQuickWords();
  QWidget* makeTemplateStrip();
  QWidget* makeSwatches();
  void addSection(const QString& title);
  void edit(const std::function<void(StampDesign&)>& change);

  QVBoxLayout* column_;
  StampDesign design_;
  QLineEdit* center_ = nullptr;
  QLineEdit* top_ = nullptr;
  QLineEdit* bottom_ = nullptr;
  QLineEdit* sub_ = nullptr;
  QList<QPushButton*> quickWords_;
  QList<StampTemplateTile*> tiles_;
  QList<StampColorSwatch*> swatches_;
  SettingsSwitch* stars_ = nullptr;
  SettingsSwitch* distressed_ = nullptr;
};

/*
 * Builds the column of text fields, quick words, tiles, swatches and switches that edits a stamp
 * design, and reports each change as a complete design. Input goes through edit, which changes a
 * copy of design_ and emits it; design_ itself is replaced only in showDesign. The owner therefore
 * has to answer edited by calling showDesign with the design it accepts, or the next change starts
 * from the older one. Text fields and pickers listen to signals that setText and setChecked do not
 * emit, so showing a design does not come back as an edit.
 */
#include "ui/stamp/stamp_designer_form.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/form_row.h"
#include "ui/kit/settings_switch.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/wrap_layout.h"
#include "ui/stamp/stamp_designer_rules.h"
#include "ui/stamp/stamp_pickers.h"
#include "ui/stamp/stamp_texts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kPickerGap = 12;
constexpr int kPickerLineGap = 8;
// Serves both as the body's object name and in the selector of sheetRules; the rules reach the
// body only while the two agree.
constexpr const char* kBodyName = "stampDesignerBody";

// Shows `text` in `field` without announcing it, keeping the cursor where the user typed.
void showFieldText(QLineEdit* field, const QString& text) {
  // setText moves the cursor to the end, so a text that already matches is left alone, as when a
  // keystroke comes back through showDesign.
  if (field->text() == text) return;
  const QSignalBlocker quiet(field);
  field->setText(text);
}
}  // namespace

QString StampDesignerForm::sheetRules() {
  // The body is white under every part in it, over each part's own background (a read-only
  // field's grey, a button's shade under the pointer, a switch's box): the object name outweighs
  // every rule of the sheet that names no object.
  const QString body = QStringLiteral("QWidget#%1").arg(QLatin1String(kBodyName));
  return ThemeStyle::Rules::surface(body, theme_colors::kSurface) +
         ThemeStyle::Rules::surface(body + QStringLiteral(" *"), theme_colors::kSurface);
}

StampDesignerForm::StampDesignerForm(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("stampDesignerForm"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(this);
  body->setObjectName(QLatin1String(kBodyName));
  // The add and make helpers find the body through column_->parentWidget(), so this layout has to
  // exist before any of them runs.
  column_ = new QVBoxLayout(body);
  column_->setContentsMargins(theme_metrics::kSpaceXLarge, theme_metrics::kSpaceLarge, theme_metrics::kSpaceXLarge,
                              theme_metrics::kSpaceXLarge);
  column_->setSpacing(theme_metrics::kSpaceLarge);

  addSection(StampTexts::kTextSection);
  center_ = addTextField(StampTexts::kCenterText, &StampDesign::centerText);
  column_->addWidget(makeQuickWords());
  top_ = addTextField(StampTexts::kTopText, &StampDesign::topText);
  bottom_ = addTextField(StampTexts::kBottomText, &StampDesign::bottomText);
  sub_ = addTextField(StampTexts::kSubText, &StampDesign::subText);
  addSection(StampTexts::kStyleSection);
  column_->addWidget(makeTemplateStrip());
  addSection(StampTexts::kColorSection);
  column_->addWidget(makeSwatches());
  stars_ = new SettingsSwitch(StampTexts::kStars, StampTexts::kStarsLine, body);
  distressed_ = new SettingsSwitch(StampTexts::kDistressed, StampTexts::kDistressedLine, body);
  stars_->setObjectName(QStringLiteral("starsSwitch"));
  distressed_->setObjectName(QStringLiteral("distressedSwitch"));
  column_->addWidget(stars_);
  column_->addWidget(distressed_);
  column_->addStretch(1);
  connect(stars_, &SettingsSwitch::turned, this, [this](bool on) { edit([on](StampDesign& d) { d.stars = on; }); });
  connect(distressed_, &SettingsSwitch::turned, this,
          [this](bool on) { edit([on](StampDesign& d) { d.distressed = on; }); });
  // QScrollArea wants the layout in place before it takes the widget; from here on it owns the
  // body.
  setWidget(body);
}

void StampDesignerForm::addSection(const QString& title) {
  auto* label = new QLabel(title, column_->parentWidget());
  setTextRole(label, TextRole::bodyStrong);
  column_->addWidget(label);
}

// `text` names the member of StampDesign that the field edits, so one helper serves all four
// fields.
QLineEdit* StampDesignerForm::addTextField(const QString& label, QString StampDesign::*text) {
  QWidget* body = column_->parentWidget();
  auto* field = new QLineEdit(body);
  field->setMaxLength(StampDesignerRules::kTextLimit);
  field->setAccessibleName(label);
  setFieldRole(field, FieldRole::form);
  column_->addWidget(new FormRow(label, field, body));
  // textEdited fires for typing but not for setText. The inner lambda may capture by reference
  // because edit runs it before returning.
  connect(field, &QLineEdit::textEdited, this,
          [this, text](const QString& typed) { edit([&](StampDesign& d) { d.*text = typed; }); });
  return field;
}

QWidget* StampDesignerForm::makeQuickWords() {
  auto* row = new QWidget(column_->parentWidget());
  auto* wrap = new WrapLayout(theme_metrics::kSpaceMedium, theme_metrics::kSpaceMedium, row);
  for (const QString& word : StampTexts::kQuickWords) {
    auto* chip = new QPushButton(word, row);
    chip->setObjectName(QStringLiteral("quickWord"));
    setButtonRole(chip, ButtonRole::choiceChip);
    wrap->addWidget(chip);
    quickWords_.append(chip);
    // A quick word replaces the whole centre text, even one the user typed.
    connect(chip, &QPushButton::clicked, this, [this, word] {
      // setText emits no textEdited, so the edit that follows is the only announcement of the new
      // word.
      center_->setText(word);
      edit([&](StampDesign& d) { d.centerText = word; });
    });
  }
  return row;
}

QWidget* StampDesignerForm::makeTemplateStrip() {
  auto* strip = new QWidget(column_->parentWidget());
  auto* wrap = new WrapLayout(kPickerGap, kPickerLineGap, strip);
  // A button group is exclusive by default: checking one tile unchecks the previous one, and
  // clicking the checked tile leaves it checked.
  auto* group = new QButtonGroup(strip);
  for (StampTemplate shape : {StampTemplate::originalRing, StampTemplate::guaranteeSeal,
                              StampTemplate::completeBanner, StampTemplate::diagonalBanner}) {
    auto* tile = new StampTemplateTile(shape, strip);
    group->addButton(tile);
    wrap->addWidget(tile);
    tiles_.append(tile);
    connect(tile, &QAbstractButton::clicked, this,
            [this, shape] { edit([shape](StampDesign& d) { d.stampTemplate = shape; }); });
  }
  return strip;
}

QWidget* StampDesignerForm::makeSwatches() {
  auto* row = new QWidget(column_->parentWidget());
  // A swatch widget is 6 px wider than its circle, 3 px on each side, so a gap of 12 - 6 = 6
  // between widgets puts the circles 6 + 3 + 3 = 12 apart.
  auto* wrap = new WrapLayout(kPickerGap - 6, kPickerLineGap, row);
  auto* group = new QButtonGroup(row);
  for (StampColor ink : {StampColor::red, StampColor::black, StampColor::blue, StampColor::green, StampColor::gold}) {
    auto* swatch = new StampColorSwatch(ink, row);
    group->addButton(swatch);
    wrap->addWidget(swatch);
    swatches_.append(swatch);
    connect(swatch, &QAbstractButton::clicked, this, [this, ink] { edit([ink](StampDesign& d) { d.color = ink; }); });
  }
  return row;
}

// Leaves design_ untouched and emits the changed copy. If black ink were announced but never shown
// back, the next keystroke would go out with the earlier ink again.
void StampDesignerForm::edit(const std::function<void(StampDesign&)>& change) {
  StampDesign next = design_;
  change(next);
  emit edited(next);
}

void StampDesignerForm::showDesign(const StampDesign& design, const StampFonts& fonts) {
  design_ = design;
  showFieldText(center_, design.centerText);
  showFieldText(top_, design.topText);
  showFieldText(bottom_, design.bottomText);
  showFieldText(sub_, design.subText);
  for (StampTemplateTile* tile : std::as_const(tiles_)) {
    // The exclusive group ignores setChecked(false) on its checked tile; that tile is released
    // when the loop checks the matching one.
    tile->setChecked(tile->shape() == design.stampTemplate);
    tile->showDesign(design, fonts);
  }
  for (StampColorSwatch* swatch : std::as_const(swatches_)) swatch->setChecked(swatch->ink() == design.color);
  stars_->showValue(design.stars);
  distressed_->showValue(design.distressed);
}

// Disabling the body disables every control in it, while the scroll area stays enabled and can
// still be scrolled.
void StampDesignerForm::setEditable(bool editable) { widget()->setEnabled(editable); }

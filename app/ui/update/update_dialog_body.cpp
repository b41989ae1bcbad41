/*
 * Builds the widgets of the update dialog once and afterwards only changes their texts, visibility
 * and enabled state. The constructor stacks the header, the notes, the progress row, the error box
 * and the buttons, and each build step stores the widgets it creates in members. refresh() then
 * derives everything visible from one view value and keeps no state of its own, so calling it
 * again with the same view gives the same result. Button presses leave as signals, and the owner
 * answers them by changing the view and refreshing.
 */
#include "ui/update/update_dialog_body.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/icons.h"
#include "flows/update_texts.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QLabel* iconLabel(const QString& name, QRgb colour, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(Icons::icon(name, QColor(colour), size).pixmap(size, size));
  return label;
}

QFrame* namedBox(const QString& name, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(name);
  return box;
}

// Takes the version chip from the caller instead of creating it, because the body keeps the
// pointer to change the text later. The chip is reparented to the header box, which then owns it.
QWidget* header(QLabel* chip, QWidget* parent) {
  auto* box = namedBox(QStringLiteral("updateHeader"), parent);
  setSurfaceRole(box, SurfaceRole::headerGradient);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(14);
  auto* badge = iconLabel(QStringLiteral("system_update"), theme_colors::kOnHeader, 28, box);
  badge->setFixedSize(52, 52);
  badge->setAlignment(Qt::AlignCenter);
  setChipRole(badge, ChipRole::updateBadge);
  layout->addWidget(badge);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(6);
  auto* title = new QLabel(update_texts::title(), box);
  setTextRole(title, TextRole::headerTitle);
  texts->addWidget(title);
  chip->setParent(box);
  chip->setObjectName(QStringLiteral("versionChip"));
  setChipRole(chip, ChipRole::updateVersion);
  // Left alignment keeps the chip as wide as its text; without it the layout would stretch it
  // across the column.
  texts->addWidget(chip, 0, Qt::AlignLeft);
  layout->addLayout(texts, 1);
  return box;
}

}  // namespace

UpdateDialogBody::UpdateDialogBody(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(14);
  chip_ = new QLabel(this);
  layout->addWidget(header(chip_, this));
  addNotes(layout);
  layout->addWidget(buildProgress());
  layout->addWidget(buildErrorBox());
  layout->addLayout(buildButtons());

  // Must come after buildButtons(), which is what assigns update_ and later_.
  connect(update_, &QPushButton::clicked, this, &UpdateDialogBody::updatePressed);
  connect(later_, &QPushButton::clicked, this, &UpdateDialogBody::laterPressed);
}

// Adds both forms of the notes section, the heading with its scrolling box and the single default
// line. refresh() shows one form and hides the other.
void UpdateDialogBody::addNotes(QVBoxLayout* layout) {
  notesLabel_ = new QLabel(update_texts::whatsNew(), this);
  setTextRole(notesLabel_, TextRole::bodyEmphasisInherited);
  layout->addWidget(notesLabel_);
  notes_ = new QLabel(this);
  notes_->setObjectName(QStringLiteral("releaseNotes"));
  notes_->setWordWrap(true);
  notes_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notes_->setMargin(10);
  notesBox_ = new QScrollArea(this);
  notesBox_->setWidget(notes_);
  // Lets the label follow the width of the scroll area, so the word wrap works against the visible
  // width and long notes scroll vertically.
  notesBox_->setWidgetResizable(true);
  // Caps the height so that long release notes cannot push the progress row and the buttons down;
  // shorter notes may take less.
  notesBox_->setMaximumHeight(110);
  notesBox_->setFrameShape(QFrame::NoFrame);
  notesBox_->setObjectName(QStringLiteral("releaseNotesBox"));
  setSurfaceRole(notesBox_, SurfaceRole::notesPanel);
  setSurfaceRole(notes_, SurfaceRole::clear);
  layout->addWidget(notesBox_);
  defaultNotes_ = new QLabel(update_texts::defaultNotes(), this);
  defaultNotes_->setObjectName(QStringLiteral("defaultNotes"));
  defaultNotes_->setWordWrap(true);
  setTextRole(defaultNotes_, TextRole::secondaryText);
  layout->addWidget(defaultNotes_);
}

QWidget* UpdateDialogBody::buildProgress() {
  progressRow_ = new QWidget(this);
  auto* progress = new QVBoxLayout(progressRow_);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(8);
  auto* statusLine = new QHBoxLayout();
  status_ = new ElidedLabel(progressRow_);
  status_->setObjectName(QStringLiteral("statusText"));
  status_->setMinimumWidth(1);
  // The ignored size policy, with the minimum width of 1, keeps a long status text from demanding
  // its full width in the dialog's fixed width. The label takes whatever space the percentage
  // leaves.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  percent_ = new QLabel(progressRow_);
  percent_->setObjectName(QStringLiteral("percentText"));
  QFont percentFont = percent_->font();
  percentFont.setWeight(QFont::DemiBold);
  percent_->setFont(percentFont);
  percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Reserves room for the widest value, measured in the semi-bold font set above, so the status
  // text does not shift as the number grows from one digit to three.
  percent_->setMinimumWidth(QFontMetrics(percentFont).horizontalAdvance(QStringLiteral("100%")) + 4);
  statusLine->addWidget(status_, 1);
  statusLine->addWidget(percent_);
  progress->addLayout(statusLine);
  bar_ = new QProgressBar(progressRow_);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setFixedHeight(8);
  // The percentage has its own label, and a bar 8 pixels high has no room for text.
  bar_->setTextVisible(false);
  setBarRole(bar_, BarRole::updateProgress);
  progress->addWidget(bar_);
  return progressRow_;
}

QFrame* UpdateDialogBody::buildErrorBox() {
  errorBox_ = namedBox(QStringLiteral("errorBox"), this);
  setSurfaceRole(errorBox_, SurfaceRole::errorPanel);
  auto* errorLine = new QHBoxLayout(errorBox_);
  errorLine->setContentsMargins(12, 10, 12, 10);
  // Aligned to the top so that the icon stays beside the first line when the error text wraps.
  errorLine->addWidget(iconLabel(QStringLiteral("error_outline"), theme_colors::kError, 20, errorBox_), 0,
                       Qt::AlignTop);
  errorText_ = new QLabel(errorBox_);
  errorText_->setObjectName(QStringLiteral("errorText"));
  errorText_->setWordWrap(true);
  setTextRole(errorText_, TextRole::failureText);
  errorLine->addWidget(errorText_, 1);
  return errorBox_;
}

QHBoxLayout* UpdateDialogBody::buildButtons() {
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  later_ = new QPushButton(update_texts::later(), this);
  later_->setObjectName(QStringLiteral("laterButton"));
  // Push buttons inside a QDialog are auto-default, so this one would become the default button on
  // taking focus. Switching that off leaves the role with the update button.
  later_->setAutoDefault(false);
  later_->setMinimumHeight(40);
  setButtonRole(later_, ButtonRole::updateLater);
  pressOnEnter(later_);
  update_ = new QPushButton(this);
  update_->setObjectName(QStringLiteral("updateButton"));
  update_->setDefault(true);
  update_->setMinimumHeight(40);
  setButtonRole(update_, ButtonRole::updateNow);
  pressOnEnter(update_);
  // The dialog starts on its primary button.
  setStartingFocus(this, update_);
  buttons->addWidget(later_, 1);
  // With stretch factors 1 and 2 the update button gets about twice the width of the other one,
  // and the whole row when that one is hidden.
  buttons->addWidget(update_, 2);
  return buttons;
}

// An empty current version leaves a bare "v" before the arrow, as happens until the installed
// version is known.
QString UpdateDialogBody::versionChipText(const QString& currentVersion, const QString& newVersion) {
  return QStringLiteral("v") + currentVersion + QStringLiteral("  →  v") + newVersion;
}

// Brings every changeable widget in line with the view. Sizes are not adjusted here: rows appear
// and vanish, so the caller has to fit the dialog's height afterwards.
void UpdateDialogBody::refresh(const UpdateDialogView& view) {
  chip_->setText(versionChipText(view.currentVersion, view.info.version));

  // Notes that are absent, empty or made only of white space all count as none and bring up the
  // default line.
  const bool hasNotes = view.info.releaseNotes && !view.info.releaseNotes->trimmed().isEmpty();
  notesLabel_->setVisible(hasNotes);
  notesBox_->setVisible(hasNotes);
  notes_->setText(hasNotes ? *view.info.releaseNotes : QString());
  defaultNotes_->setVisible(!hasNotes);

  // Clamped again here because this widget can be given a view from any caller.
  const double progress = std::clamp(view.progress, 0.0, 1.0);
  progressRow_->setVisible(view.isUpdating);
  status_->setText(view.status);
  // Hidden at zero, while the bar is still indeterminate and a percentage would say nothing.
  percent_->setVisible(progress > 0);
  // Rounded down so that 100% appears only when the work is complete: 0.999 gives 99%.
  percent_->setText(QString::number(int(std::floor(progress * 100))) + QLatin1Char('%'));
  // A range of 0..0 makes the bar run indeterminate until the first share arrives.
  bar_->setRange(0, progress > 0 ? 1000 : 0);
  // The bar counts in thousandths for smoother movement than whole percents: 0.256 sets 256 of
  // 1000, while the label reads 25%.
  bar_->setValue(int(std::lround(progress * 1000)));

  errorBox_->setVisible(view.error.has_value());
  errorText_->setText(view.error.value_or(QString()));

  // Depends on the installed version as well as on the release, so learning the version later can
  // show or hide this button on the next refresh.
  later_->setVisible(!view.info.isForcedFor(view.currentVersion));
  // Both buttons are locked during an update and come back when the view leaves the updating
  // state, for example after a failure.
  later_->setEnabled(!view.isUpdating);
  update_->setEnabled(!view.isUpdating);
  update_->setText(view.isUpdating ? update_texts::updating() : update_texts::updateNow());
  update_->setIcon(Icons::icon(view.isUpdating ? QStringLiteral("sync") : QStringLiteral("file_download"),
                                    QColor(theme_colors::kOnHeader), 18));
}

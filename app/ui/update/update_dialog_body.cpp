#include "ui/update/update_dialog_body.h"

#include "ui/kit/theme_colors.h"
#include "ui/shell/shell_icons.h"
#include "flows/update_texts.h"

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

// A one-line label that cuts its text with an ellipsis at whatever width it gets.
class ElidedLabel : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
  }
};

QString rgb(QRgb colour) { return QColor(colour).name(QColor::HexArgb); }

QLabel* iconLabel(const QString& name, QRgb colour, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(ShellIcons::icon(name, QColor(colour), size).pixmap(size, size));
  return label;
}

// A frame whose style rules apply to itself only, not to the widgets inside it.
QFrame* styledBox(const QString& name, const QString& rules, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(name);
  box->setStyleSheet(QLatin1Char('#') + name + QStringLiteral(" { ") + rules + QStringLiteral(" }"));
  return box;
}

QWidget* header(QLabel* chip, QWidget* parent) {
  auto* box = styledBox(QStringLiteral("updateHeader"),
                        QStringLiteral("border-radius: 16px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                       "stop:0 #1E90FF, stop:1 #1565C0);"),
                        parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(14);
  auto* badge = iconLabel(QStringLiteral("system_update"), 0xFFFFFFFF, 28, box);
  badge->setFixedSize(52, 52);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("background: rgba(255,255,255,51); border-radius: 26px;"));
  layout->addWidget(badge);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(6);
  auto* title = new QLabel(update_texts::title(), box);
  title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
  texts->addWidget(title);
  chip->setParent(box);
  chip->setObjectName(QStringLiteral("versionChip"));
  chip->setStyleSheet(
      QStringLiteral("color: white; background: rgba(255,255,255,46); border-radius: 10px; "
                     "padding: 3px 10px; font-size: 12px; font-weight: 600;"));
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

  notesLabel_ = new QLabel(update_texts::whatsNew(), this);
  notesLabel_->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 14px;"));
  layout->addWidget(notesLabel_);
  notes_ = new QLabel(this);
  notes_->setObjectName(QStringLiteral("releaseNotes"));
  notes_->setWordWrap(true);
  notes_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notes_->setMargin(10);
  notesBox_ = new QScrollArea(this);
  notesBox_->setWidget(notes_);
  notesBox_->setWidgetResizable(true);
  notesBox_->setMaximumHeight(110);
  notesBox_->setFrameShape(QFrame::NoFrame);
  notesBox_->setStyleSheet(
      QStringLiteral("QScrollArea { background: #F3F6FA; border-radius: 12px; } "
                     "QLabel { background: transparent; }"));
  layout->addWidget(notesBox_);
  defaultNotes_ = new QLabel(update_texts::defaultNotes(), this);
  defaultNotes_->setObjectName(QStringLiteral("defaultNotes"));
  defaultNotes_->setWordWrap(true);
  defaultNotes_->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(theme_colors::kSecondaryText)));
  layout->addWidget(defaultNotes_);

  progressRow_ = new QWidget(this);
  auto* progress = new QVBoxLayout(progressRow_);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(8);
  auto* statusLine = new QHBoxLayout();
  status_ = new ElidedLabel(progressRow_);
  status_->setObjectName(QStringLiteral("statusText"));
  status_->setMinimumWidth(1);
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  percent_ = new QLabel(progressRow_);
  percent_->setObjectName(QStringLiteral("percentText"));
  QFont percentFont = percent_->font();
  percentFont.setWeight(QFont::DemiBold);
  percent_->setFont(percentFont);
  percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  percent_->setMinimumWidth(QFontMetrics(percentFont).horizontalAdvance(QStringLiteral("100%")) + 4);
  statusLine->addWidget(status_, 1);
  statusLine->addWidget(percent_);
  progress->addLayout(statusLine);
  bar_ = new QProgressBar(progressRow_);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setFixedHeight(8);
  bar_->setTextVisible(false);
  bar_->setStyleSheet(
      QStringLiteral("QProgressBar { background: #E3EAF3; border: none; border-radius: 4px; } "
                     "QProgressBar::chunk { background: #1E90FF; border-radius: 4px; }"));
  progress->addWidget(bar_);
  layout->addWidget(progressRow_);

  errorBox_ =
      styledBox(QStringLiteral("errorBox"),
                QStringLiteral("background: #14BA1A1A; border: 1px solid #59BA1A1A; border-radius: 12px;"), this);
  auto* errorLine = new QHBoxLayout(errorBox_);
  errorLine->setContentsMargins(12, 10, 12, 10);
  errorLine->addWidget(iconLabel(QStringLiteral("error_outline"), theme_colors::kError, 20, errorBox_), 0,
                       Qt::AlignTop);
  errorText_ = new QLabel(errorBox_);
  errorText_->setObjectName(QStringLiteral("errorText"));
  errorText_->setWordWrap(true);
  errorText_->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(theme_colors::kError)));
  errorLine->addWidget(errorText_, 1);
  layout->addWidget(errorBox_);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  later_ = new QPushButton(update_texts::later(), this);
  later_->setObjectName(QStringLiteral("laterButton"));
  later_->setAutoDefault(false);
  later_->setMinimumHeight(40);
  later_->setStyleSheet(
      QStringLiteral("QPushButton { border: 1px solid #1E90FF; border-radius: 12px; color: #1E90FF; "
                     "background: white; padding: 0 12px; } QPushButton:disabled { color: #9AA5B1; "
                     "border-color: #C7CFD8; }"));
  update_ = new QPushButton(this);
  update_->setObjectName(QStringLiteral("updateButton"));
  update_->setDefault(true);
  update_->setMinimumHeight(40);
  update_->setStyleSheet(
      QStringLiteral("QPushButton { border: none; border-radius: 12px; color: white; "
                     "background: #1E90FF; font-weight: 600; padding: 0 12px; } "
                     "QPushButton:disabled { background: #8CC4FF; }"));
  buttons->addWidget(later_, 1);
  buttons->addWidget(update_, 2);
  layout->addLayout(buttons);

  connect(update_, &QPushButton::clicked, this, &UpdateDialogBody::updatePressed);
  connect(later_, &QPushButton::clicked, this, &UpdateDialogBody::laterPressed);
}

QString UpdateDialogBody::versionChipText(const QString& currentVersion, const QString& newVersion) {
  return QStringLiteral("v") + currentVersion + QStringLiteral("  →  v") + newVersion;
}

void UpdateDialogBody::refresh(const UpdateDialogView& view) {
  chip_->setText(versionChipText(view.currentVersion, view.info.version));

  const bool hasNotes = view.info.releaseNotes && !view.info.releaseNotes->trimmed().isEmpty();
  notesLabel_->setVisible(hasNotes);
  notesBox_->setVisible(hasNotes);
  notes_->setText(hasNotes ? *view.info.releaseNotes : QString());
  defaultNotes_->setVisible(!hasNotes);

  const double progress = std::clamp(view.progress, 0.0, 1.0);
  progressRow_->setVisible(view.isUpdating);
  status_->setText(view.status);
  percent_->setVisible(progress > 0);
  percent_->setText(QString::number(int(std::floor(progress * 100))) + QLatin1Char('%'));
  // A range of 0..0 makes the bar run indeterminate until the first share arrives.
  bar_->setRange(0, progress > 0 ? 1000 : 0);
  bar_->setValue(int(std::lround(progress * 1000)));

  errorBox_->setVisible(view.error.has_value());
  errorText_->setText(view.error.value_or(QString()));

  later_->setVisible(!view.info.isForcedFor(view.currentVersion));
  later_->setEnabled(!view.isUpdating);
  update_->setEnabled(!view.isUpdating);
  update_->setText(view.isUpdating ? update_texts::updating() : update_texts::updateNow());
  update_->setIcon(ShellIcons::icon(view.isUpdating ? QStringLiteral("sync") : QStringLiteral("file_download"),
                                    QColor(0xFFFFFFFF), 18));
}

/*
 * Stacks three views in one place and shows one of them: a progress bar, a failure text or the
 * record list. The show methods only switch the view, so the caller decides when loading starts
 * and how it ended.
 */
#include "ui/credentials/loading_list_panel.h"

#include "ui/kit/record_list_panel.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

LoadingListPanel::LoadingListPanel(RecordListModel& model, const QString& emptyText, QWidget* parent)
    : QWidget(parent) {
  stack_ = new QStackedLayout(this);
  auto* progressBox = new QWidget(this);
  auto* centre = new QVBoxLayout(progressBox);
  progress_ = new QProgressBar(progressBox);
  progress_->setObjectName(QStringLiteral("loadingProgress"));
  // An empty range makes Qt draw a busy bar without a percentage.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedWidth(160);
  centre->addWidget(progress_, 0, Qt::AlignCenter);
  failure_ = new QLabel(this);
  failure_->setObjectName(QStringLiteral("loadFailure"));
  failure_->setAlignment(Qt::AlignCenter);
  failure_->setWordWrap(true);
  failure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  setTextRole(failure_, TextRole::bodyMuted);
  list_ = new RecordListPanel(model, {.noRecords = emptyText, .noMatch = emptyText}, this);
  // The order of these three calls fixes the indexes 0, 1 and 2 that the show methods and
  // message() use.
  stack_->addWidget(progressBox);
  stack_->addWidget(failure_);
  stack_->addWidget(list_);
  // Focus given to the panel goes on to the list.
  setFocusProxy(list_);
}

void LoadingListPanel::showLoading() { stack_->setCurrentIndex(0); }

void LoadingListPanel::showFailure(const QString& text) {
  // Set before the switch, so an older failure text does not appear first.
  failure_->setText(text);
  stack_->setCurrentIndex(1);
}

void LoadingListPanel::showList() { stack_->setCurrentIndex(2); }

QString LoadingListPanel::message() const {
  if (stack_->currentIndex() == 1) return failure_->text();
  if (stack_->currentIndex() == 2) return list_->message();
  return QString();
}

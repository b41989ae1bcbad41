#include "ui/kit/choice_chips.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/theme_metrics.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

ChoiceChips::ChoiceChips(const QStringList& options, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
  auto* row = new QHBoxLayout(this);
  // Room around the chips for the focus ring.
  const int ring = theme_metrics::kFocusRingWidth + 1;
  row->setContentsMargins(ring, ring, ring, ring);
  row->setSpacing(theme_metrics::kSpaceMedium);
  group_->setExclusive(true);
  for (int i = 0; i < options.size(); ++i) {
    auto* chip = new QPushButton(options[i], this);
    chip->setCheckable(true);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCursor(Qt::PointingHandCursor);
    setButtonRole(chip, ButtonRole::choiceChip);
    group_->addButton(chip, i);
    row->addWidget(chip);
  }
  row->addStretch(1);
  if (!options.isEmpty()) group_->button(0)->setChecked(true);
  // The row is one Tab stop; its focus ring is drawn around the chosen chip.
  setFocusPolicy(Qt::StrongFocus);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    setFocus(Qt::MouseFocusReason);
    emit chosen(group_->button(id)->text());
  });
}

QString ChoiceChips::current() const {
  QAbstractButton* checked = group_->checkedButton();
  return checked ? checked->text() : QString();
}

int ChoiceChips::currentIndex() const { return group_->checkedId(); }

void ChoiceChips::setCurrentIndex(int index) {
  QAbstractButton* chip = group_->button(index);
  if (!chip || chip->isChecked()) return;
  chip->setChecked(true);
  update();
  emit chosen(chip->text());
}

void ChoiceChips::paintEvent(QPaintEvent*) {
  QAbstractButton* checked = group_->checkedButton();
  if (!hasFocus() || !checked) return;
  QPainter painter(this);
  const int gap = theme_metrics::kFocusRingWidth + 1;
  paintFocusRing(painter, QRectF(checked->geometry()).adjusted(-gap, -gap, gap, gap),
                 theme_metrics::kRadiusMedium + gap);
}

void ChoiceChips::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void ChoiceChips::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void ChoiceChips::keyPressEvent(QKeyEvent* event) {
  const int count = int(group_->buttons().size());
  int step = 0;
  if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) step = 1;
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) step = -1;
  if (step == 0 || count == 0) return QWidget::keyPressEvent(event);
  if (layoutDirection() == Qt::RightToLeft && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left))
    step = -step;
  setCurrentIndex((currentIndex() + step + count) % count);
}

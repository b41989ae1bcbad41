/*
 * Shows a few options as buttons of an exclusive group whose ids are the option indexes, so the
 * group itself holds the current choice. The two looks split in the constructor. Chips refuse the
 * focus, and the row takes it, handles the arrow keys and paints the ring; segments keep their own
 * focus and keys. A click reaches `chosen` through the group's idClicked, while setCurrentIndex
 * emits it directly.
 */
#include "ui/kit/choice_chips.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

ChoiceChips::ChoiceChips(const QStringList& options, QWidget* parent) : ChoiceChips(options, Look::chips, parent) {}

ChoiceChips::ChoiceChips(const QStringList& options, Look look, QWidget* parent)
    : QWidget(parent), look_(look), group_(new QButtonGroup(this)) {
  auto* row = new QHBoxLayout(this);
  if (look == Look::chips) {
    // Room around the chips for the focus ring.
    const int ring = theme_metrics::kFocusRingWidth + 1;
    row->setContentsMargins(ring, ring, ring, ring);
    row->setSpacing(theme_metrics::kSpaceMedium);
  } else {
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
  }
  group_->setExclusive(true);
  for (int i = 0; i < options.size(); ++i) {
    auto* chip = new QPushButton(options[i], this);
    chip->setCheckable(true);
    // The id is the option's index, which chip(), currentIndex() and setCurrentIndex() rely on.
    group_->addButton(chip, i);
    row->addWidget(chip);
    if (look == Look::segments) {
      pressOnEnter(chip);
      continue;
    }
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCursor(Qt::PointingHandCursor);
    setButtonRole(chip, ButtonRole::choiceChip);
  }
  if (look == Look::segments) {
    // The holder's sheet styles the chosen segment by its property, and the others by its
    // absence, from the start; a segment is polished again as it turns.
    for (QAbstractButton* chip : group_->buttons()) chip->setProperty(kChosen, false);
    // The signal comes for the segment turned off as well as the one turned on, so both get their
    // property updated.
    connect(group_, &QButtonGroup::idToggled, this,
            [this](int id, bool checked) { ThemeStyle::setLookProperty(group_->button(id), kChosen, checked); });
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit chosen(group_->button(id)->text()); });
    return;
  }
  row->addStretch(1);
  // Chips start with the first option chosen, without a `chosen` signal; segments start with none.
  if (!options.isEmpty()) group_->button(0)->setChecked(true);
  // The row is one Tab stop; its focus ring is drawn around the chosen chip.
  setFocusPolicy(Qt::StrongFocus);
  // The chips take no focus themselves, so a click has to bring it to the row for the arrow keys
  // to work afterwards. Clicking the chip already chosen signals `chosen` again.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    setFocus(Qt::MouseFocusReason);
    emit chosen(group_->button(id)->text());
  });
}

QString ChoiceChips::current() const {
  QAbstractButton* checked = group_->checkedButton();
  return checked ? checked->text() : QString();
}

// -1 while nothing is chosen.
int ChoiceChips::currentIndex() const { return group_->checkedId(); }

void ChoiceChips::setCurrentIndex(int index) {
  QAbstractButton* chip = group_->button(index);
  if (!chip || chip->isChecked()) return;
  // Checking a button from code raises no idClicked, so `chosen` is emitted by hand below.
  chip->setChecked(true);
  update();
  emit chosen(chip->text());
}

QPushButton* ChoiceChips::chip(int index) const { return static_cast<QPushButton*>(group_->button(index)); }

void ChoiceChips::paintEvent(QPaintEvent*) {
  QAbstractButton* checked = group_->checkedButton();
  if (!hasFocus() || !checked) return;
  QPainter painter(this);
  // The same width as the layout's margins, so the ring around the first chip still fits inside
  // the widget.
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
  // A segment's keys are its own: what it leaves goes on to the holder.
  if (look_ == Look::segments) return QWidget::keyPressEvent(event);
  const int count = int(group_->buttons().size());
  int step = 0;
  if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) step = 1;
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) step = -1;
  if (step == 0 || count == 0) return QWidget::keyPressEvent(event);
  // Left and Right follow the screen, so they swap in a right-to-left layout; Up and Down do not.
  if (layoutDirection() == Qt::RightToLeft && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left))
    step = -step;
  // Wraps at both ends: with three chips, Left from index 0 gives (0 - 1 + 3) % 3 = 2. Adding
  // count keeps the sum from going negative.
  setCurrentIndex((currentIndex() + step + count) % count);
}

/*
 * Builds a folding card with one label and choice box per key, and keeps the boxes by key. Choices
 * travel two ways: setChoice puts one into a box without any signal from the section, and a pick
 * by the user leaves as choicePicked. A box knows only positions, which kOfferedChoices translates
 * to and from OverrideChoice. The header's checked state is the only record of whether the section
 * is unfolded.
 */
#include "ui/users/override_group_section.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/users/users_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The choices in the order the boxes offer them.
const QList<OverrideChoice> kOfferedChoices{OverrideChoice::inherit, OverrideChoice::grant, OverrideChoice::deny};

// The texts must stand in the order of kOfferedChoices, since picks are translated by position: 0
// is inherit, 1 grant, 2 deny. Reordering one list alone would report the wrong choice.
QComboBox* choiceBoxFor(const QString& key, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(key);
  box->setAccessibleName(key);
  box->addItems({UsersTexts::kFollowRole, UsersTexts::kGrant, UsersTexts::kDeny});
  setFieldRole(box, FieldRole::bareChoice);
  return box;
}

}  // namespace

OverrideGroupSection::OverrideGroupSection(const OverrideGroup& group, QWidget* parent)
    : QWidget(parent), header_(new QToolButton(this)), rows_(new QWidget(this)) {
  setObjectName(QStringLiteral("group") + group.title);
  setSurfaceRole(this, SurfaceRole::card);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme_metrics::kSpaceMedium, theme_metrics::kSpaceSmall, theme_metrics::kSpaceMedium,
                             theme_metrics::kSpaceSmall);
  column->setSpacing(0);
  header_->setObjectName(QStringLiteral("groupHeader"));
  header_->setText(group.title);
  header_->setAccessibleName(group.title);
  header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  header_->setCheckable(true);
  header_->setFocusPolicy(Qt::StrongFocus);
  pressOnEnter(header_);
  setButtonRole(header_, ButtonRole::sectionToggle);
  QFont headerFont = header_->font();
  headerFont.setPixelSize(theme_metrics::kTextSubtitle);
  header_->setFont(headerFont);
  column->addWidget(header_);

  auto* rows = new QVBoxLayout(rows_);
  rows->setContentsMargins(theme_metrics::kSpaceXLarge, 0, 0, theme_metrics::kSpaceSmall);
  rows->setSpacing(0);
  for (const QString& key : group.keys) {
    auto* row = new QHBoxLayout;
    auto* name = new QLabel(key, rows_);
    setTextRole(name, TextRole::body);
    QComboBox* box = choiceBoxFor(key, rows_);
    name->setBuddy(box);
    row->addWidget(name, 1);
    row->addWidget(box);
    rows->addLayout(row);
    boxes_.insert(key, box);
    // `activated` comes only from the user's action, not from setCurrentIndex, so a choice set
    // through setChoice is not reported back as a pick. It also comes when the user picks the
    // entry already shown.
    connect(box, &QComboBox::activated, this,
            [this, key](int index) { emit choicePicked(key, kOfferedChoices.value(index, OverrideChoice::inherit)); });
  }
  column->addWidget(rows_);
  connect(header_, &QToolButton::toggled, this, &OverrideGroupSection::setExpanded);
  // A new tool button is unchecked, so no toggled signal would come; the direct call hides the
  // rows and sets the first arrow.
  setExpanded(false);
}

// A key this group does not hold is ignored, so a caller may offer the same key to every section.
void OverrideGroupSection::setChoice(const QString& key, OverrideChoice choice) {
  if (QComboBox* box = boxes_.value(key)) box->setCurrentIndex(int(kOfferedChoices.indexOf(choice)));
}

// Serves both calls from code and clicks on the header. When setChecked changes the state, toggled
// calls this method again with the same value; that inner setChecked changes nothing, so the
// recursion ends there.
void OverrideGroupSection::setExpanded(bool expanded) {
  header_->setChecked(expanded);
  header_->setIcon(Icons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                               QColor::fromRgb(theme_colors::kText), 22));
  rows_->setVisible(expanded);
}

bool OverrideGroupSection::isExpanded() const { return header_->isChecked(); }

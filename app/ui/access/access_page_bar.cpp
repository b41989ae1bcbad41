/*
 * Lays out one fixed-height row from left to right: the back arrow if asked for, then the title,
 * which takes the remaining width. A click on the arrow just leaves as backClicked(); what going
 * back means is up to whoever holds the bar.
 */
#include "ui/access/access_page_bar.h"

#include "ui/kit/bar_roles.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

AccessPageBar::AccessPageBar(const QString& title, bool withBackArrow, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("accessPageBar"));
  setBarRole(this, BarRole::headBar);
  setFixedHeight(56);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 0, 16, 0);
  layout->setSpacing(8);
  if (withBackArrow) {
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(Icons::icon(QStringLiteral("arrow_back"), QColor(theme_colors::kText)));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setToolTip(tr("Back"));
    back->setAccessibleName(tr("Back"));
    takeTabFocus(back);
    connect(back, &QToolButton::clicked, this, &AccessPageBar::backClicked);
    layout->addWidget(back);
  } else {
    // Adds to the left margin of 8, so a title without an arrow starts 16 pixels in, as far as the
    // right margin.
    layout->addSpacing(8);
  }
  auto* label = new QLabel(title, this);
  label->setObjectName(QStringLiteral("pageTitle"));
  QFont font = scaledFont(label->font(), 1.4);
  font.setWeight(QFont::Medium);
  label->setFont(font);
  layout->addWidget(label, 1);
}

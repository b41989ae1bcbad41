/*
 * Builds a fixed page in its constructor: a title bar without a back arrow on top, and under it a
 * column of symbol, texts and button centred in the space left. The widgets are not changed again
 * after that. The one way out offered is the button, whose click leaves as goBackRequested(); the
 * page does not close itself.
 */
#include "ui/access/access_denied_page.h"

#include "ui/access/access_page_bar.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/icons.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* centredText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

}  // namespace

AccessDeniedPage::AccessDeniedPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("accessDeniedPage"));
  setAutoFillBackground(true);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(new AccessPageBar(tr("Access Denied"), false, this));

  auto* column = new QVBoxLayout;
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  // This stretch and the equal one after the button share the spare height, so the content sits in
  // the middle; with 200 pixels to spare each takes 100.
  column->addStretch(1);

  auto* symbol = new QLabel(this);
  symbol->setObjectName(QStringLiteral("blockedSymbol"));
  // Drawn for the screen's pixel ratio: at ratio 2 the 80 x 80 symbol gets 160 x 160 real pixels
  // and stays sharp.
  symbol->setPixmap(
      Icons::icon(QStringLiteral("block"), QColor(theme_colors::kErrorText), 80).pixmap(QSize(80, 80), devicePixelRatioF()));
  symbol->setAlignment(Qt::AlignCenter);
  column->addWidget(symbol);

  QLabel* heading = centredText(tr("Access Denied"), this);
  heading->setObjectName(QStringLiteral("heading"));
  QFont headingFont = scaledFont(heading->font(), 1.8);
  headingFont.setBold(true);
  heading->setFont(headingFont);
  column->addWidget(heading);

  QLabel* text = centredText(tr("You do not have permission to access this resource."), this);
  text->setObjectName(QStringLiteral("explanation"));
  column->addWidget(text);

  QLabel* hint = centredText(tr("Contact your administrator if you believe this is an error."), this);
  hint->setObjectName(QStringLiteral("hint"));
  setTextRole(hint, TextRole::hintText);
  column->addWidget(hint);

  auto* goBack = new QPushButton(tr("Go Back"), this);
  goBack->setObjectName(QStringLiteral("goBackButton"));
  goBack->setMinimumWidth(140);
  pressOnEnter(goBack);
  setStartingFocus(this, goBack);
  connect(goBack, &QPushButton::clicked, this, &AccessDeniedPage::goBackRequested);
  column->addSpacing(8);
  column->addWidget(goBack, 0, Qt::AlignHCenter);
  column->addStretch(1);
  page->addLayout(column, 1);
}

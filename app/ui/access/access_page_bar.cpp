#include "ui/access/access_page_bar.h"

#include "ui/access/access_look.h"
#include "ui/access/access_symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

AccessPageBar::AccessPageBar(const QString& title, bool withBackArrow, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("accessPageBar"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#accessPageBar { background: #FFFFFF; border-bottom: 1px solid #E0E0E0; }"));
  setFixedHeight(56);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 0, 16, 0);
  layout->setSpacing(8);
  if (withBackArrow) {
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(AccessSymbols::arrowBack(access_look::kTitleText));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setToolTip(tr("Back"));
    connect(back, &QToolButton::clicked, this, &AccessPageBar::backClicked);
    layout->addWidget(back);
  } else {
    layout->addSpacing(8);
  }
  auto* label = new QLabel(title, this);
  label->setObjectName(QStringLiteral("pageTitle"));
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 1.4);
  font.setWeight(QFont::Medium);
  label->setFont(font);
  layout->addWidget(label, 1);
}

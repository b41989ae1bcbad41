#pragma once

// The white rounded panel the home body's lists sit on.

#include <QFrame>

inline QFrame* homeCard(QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("homeCard"));
  card->setStyleSheet(
      QStringLiteral("#homeCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
  return card;
}
